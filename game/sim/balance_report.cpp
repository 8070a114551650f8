/*
 * Builds the balance pages as strings of HTML with inline SVG; nothing here reads or writes a
 * file. Callers' figures become Series or counts per slot, and LinePlot and StackPlot scale them
 * into one fixed drawing area with axis steps chosen by NiceTicks. The page functions join plots
 * and tables into a body, and Page wraps it with the style and title. Bot names and titles go
 * through Escape on their way into markup. A plot with nothing to show is an empty string, so a
 * page without data still comes out whole.
 */
#include "game/sim/balance_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/core/log.h"

namespace {

// Attributes in these pages stand in single quotes, so the single quote is escaped along with the
// markup characters. A double quote passes unchanged, so escaped text must not be put inside a
// double-quoted attribute.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

// Values within 1e-9 of zero print as 0, which hides rounding residue and the sign of a negative
// zero. %g keeps six significant digits, so 1234567 would print as 1.23457e+06.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// Takes a rate from 0 to 1 and rounds to whole percent: 0.456 gives 46%.
std::string Percent(double rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * rate);
    return text;
}

// Colours apart for a reader with red-green colour blindness; dashes tell lines apart where
// they lie on each other.
const char* Colour(std::size_t i) {
    static const char* kColours[] = {"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                     "#e69f00", "#56b4e9", "#000000", "#999999"};
    // Colours repeat after eight lines and dashes after four. The fifth line is solid like the
    // first but has another colour; the ninth repeats both, and only its width differs.
    return kColours[i % std::size(kColours)];
}
const char* Dash(std::size_t i) {
    static const char* kDashes[] = {"", "8 4", "2 3", "12 3 2 3"};
    return kDashes[i % std::size(kDashes)];
}

// points are in the units of the y axis, while the two ends of band are rates from 0 to 1 that
// LinePlot multiplies by 100. A band therefore fits only a plot in percent.
struct Series {
    std::string name;
    std::vector<std::array<double, 2>> points;  // x, y
    std::vector<std::array<double, 3>> band;    // x, low, high (may be empty)
    std::string colour;
    std::string dash;
    double width = 2.0;
};

// yMax is a floor for the top of the axis, not a limit: 100 keeps a pass-rate plot on the full
// scale when the best rate is 60, and a higher point still raises it.
struct Axes {
    std::string title = "", xTitle = "", yTitle = "";
    double yMax = 0.0;       // at least this high
    std::string yUnit = "";  // after each y tick
};

// Full size, then the left, right, top and bottom margins. They leave a drawing area of 816 by
// 212, from x 64 to 880 and from y 40 to 252.
constexpr double kW = 900, kH = 300, kL = 64, kR = 20, kT = 40, kB = 48;

std::string Header(const Axes& a) {
    std::ostringstream svg;
    svg << "<h2>" << Escape(a.title) << "</h2>\n<svg xmlns='http://www.w3.org/2000/svg' width='"
        << kW << "' height='" << kH << "' font-family='sans-serif' font-size='11'>\n";
    return svg.str();
}

std::string AxisTitles(const Axes& a) {
    std::ostringstream svg;
    svg << "<text x='" << (kL + kW - kR) / 2 << "' y='" << kH - 8
        << "' text-anchor='middle' font-size='12'>" << Escape(a.xTitle)
        << "</text>\n<text x='14' y='" << (kT + kH - kB) / 2
        << "' text-anchor='middle' font-size='12' transform='rotate(-90 14 " << (kT + kH - kB) / 2
        << ")'>" << Escape(a.yTitle) << "</text>\n";
    return svg.str();
}

std::string LinePlot(const Axes& axes, const std::vector<Series>& series) {
    // The bounds start inside out, so a plot without points leaves xlo above xhi and returns
    // nothing. Only points widen the scale; a caller that passes bands has to set yMax high enough
    // for them.
    double xlo = 1e300, xhi = -1e300, top = axes.yMax;
    for (const Series& s : series)
        for (const auto& p : s.points) {
            xlo = std::min(xlo, p[0]);
            xhi = std::max(xhi, p[0]);
            top = std::max(top, p[1]);
        }
    if (xlo > xhi || top <= 0.0) return "";
    const auto xt = NiceTicks(xlo, xhi, 10);
    const auto yt = NiceTicks(0.0, top, 5);
    // The axes stretch to the outer ticks so that each tick lies inside the frame. Levels 1 to 100
    // get ticks 0, 10 and so on to 100, and the left edge moves to 0.
    xlo = std::min(xlo, xt.front());
    xhi = std::max(xhi, xt.back());
    top = std::max(top, yt.back());
    auto x = [&](double v) {
        // A single x value makes the range zero, so it is placed in the middle instead of being
        // divided by zero.
        return kL + (kW - kL - kR) * (xhi == xlo ? 0.5 : (v - xlo) / (xhi - xlo));
    };
    // SVG's y grows downwards, so the value is turned over: 0 lands at y 252 and top at y 40.
    auto y = [&](double v) { return kT + (kH - kT - kB) * (1.0 - v / top); };
    std::ostringstream svg;
    svg << Header(axes);
    svg << "<rect x='" << kL << "' y='" << kT << "' width='" << kW - kL - kR << "' height='"
        << kH - kT - kB << "' fill='#fafafa' stroke='#bbb'/>\n";
    for (double v : yt)
        svg << "<line x1='" << kL << "' x2='" << kW - kR << "' y1='" << y(v) << "' y2='" << y(v)
            << "' stroke='#e4e4e4'/><text x='" << kL - 5 << "' y='" << y(v) + 4
            << "' text-anchor='end'>" << Number(v) << Escape(axes.yUnit) << "</text>\n";
    for (double v : xt)
        svg << "<line x1='" << x(v) << "' x2='" << x(v) << "' y1='" << kH - kB << "' y2='"
            << kH - kB + 4 << "' stroke='#888'/><text x='" << x(v) << "' y='" << kH - kB + 16
            << "' text-anchor='middle'>" << Number(v) << "</text>\n";
    svg << AxisTitles(axes);
    // Bands are drawn in a loop of their own before any line, so no band covers another bot's
    // line.
    for (const Series& s : series) {
        if (s.band.empty()) continue;
        svg << "<polygon fill='" << s.colour << "' fill-opacity='0.12' stroke='none' points='";
        // The outline follows the high ends from left to right and then the low ends back from
        // right to left. Without the reversal the polygon would cross itself.
        for (const auto& b : s.band) svg << x(b[0]) << "," << y(100.0 * b[2]) << " ";
        for (auto it = s.band.rbegin(); it != s.band.rend(); ++it)
            svg << x((*it)[0]) << "," << y(100.0 * (*it)[1]) << " ";
        svg << "'/>\n";
    }
    // The x where the next legend entry starts. The width of text cannot be measured here, so it
    // is estimated at 7 units a character: "perfect" moves the next entry on by 40 + 49 = 89.
    double legend = kL + 4;
    for (const Series& s : series) {
        svg << "<polyline fill='none' stroke-linejoin='round' stroke-width='" << s.width
            << "' stroke='" << s.colour << "'";
        if (!s.dash.empty()) svg << " stroke-dasharray='" << s.dash << "'";
        svg << " points='";
        for (const auto& p : s.points) svg << x(p[0]) << "," << y(p[1]) << " ";
        svg << "'/>\n";
        // Short runs of one value show as dots too, so a line hidden under another still shows.
        for (const auto& p : s.points)
            svg << "<circle cx='" << x(p[0]) << "' cy='" << y(p[1]) << "' r='"
                << 1.0 + 0.5 * s.width << "' fill='" << s.colour << "'/>\n";
        svg << "<line x1='" << legend << "' x2='" << legend + 22 << "' y1='" << kT - 14 << "' y2='"
            << kT - 14 << "' stroke-width='" << s.width << "' stroke='" << s.colour << "'";
        if (!s.dash.empty()) svg << " stroke-dasharray='" << s.dash << "'";
        svg << "/><text x='" << legend + 26 << "' y='" << kT - 10 << "'>" << Escape(s.name)
            << "</text>\n";
        legend += 40 + 7.0 * static_cast<double>(s.name.size());
    }
    svg << "</svg>\n";
    return svg.str();
}

// Lines of one value per level, a line per bot; the first drawn widest so later ones on top
// leave it showing.
std::vector<Series> PerBot(const std::vector<BalanceLevel>& levels,
                           double (*value)(const BalanceLevel&), bool bands,
                           const std::string& suffix = "", std::size_t style = 0) {
    const auto bots = BalanceBots(levels);
    std::vector<Series> out;
    for (std::size_t b = 0; b < bots.size(); ++b) {
        Series s;
        s.name = bots[b] + suffix;
        s.colour = Colour(b);
        s.dash = Dash(b + style);
        // Widths fall from 4.0 through 3.4, 2.8, 2.2 and 1.6 and then stay at 1.5.
        s.width = std::max(1.5, 4.0 - 0.6 * static_cast<double>(b));
        // Points keep the order of levels, and the line and the band's outline join them in that
        // order, so the rows of a bot have to come in ascending level.
        for (const auto& l : levels)
            if (l.bot == bots[b]) {
                s.points.push_back({static_cast<double>(l.level), value(l)});
                if (bands) s.band.push_back({static_cast<double>(l.level), l.passLow, l.passHigh});
            }
        out.push_back(std::move(s));
    }
    return out;
}

// The fill colours, the four counts of a slot and the result of CauseIndex all follow this order.
// A new cause has to be added to each of them at the same place.
constexpr std::array<const char*, 4> kCauses = {"passed", "fell", "thorns", "timeout"};
constexpr std::array<const char*, 4> kCauseFill = {"#009e73", "#8c564b", "#cc79a7", "#7f7f7f"};

// Stacked bars: for each slot on x, a count per cause.
std::string StackPlot(const Axes& axes, const std::map<int, std::array<int, 4>>& slots) {
    if (slots.empty()) return "";
    int most = 0;
    for (const auto& [at, e] : slots) most = std::max(most, e[0] + e[1] + e[2] + e[3]);
    // Slots that hold only zeros would make the top of the axis 0, and every height below is
    // divided by it.
    if (most == 0) return "";
    const auto yt = NiceTicks(0.0, most, 5);
    const double top = std::max<double>(most, yt.back());
    // The axis covers each whole number between the lowest and highest key, so a key without an
    // entry leaves a gap. Levels 1 to 100 get 816 / 100 = 8.16 units each.
    const int lo = slots.begin()->first, hi = slots.rbegin()->first;
    const double slot = (kW - kL - kR) / static_cast<double>(hi - lo + 1);
    auto y = [&](double v) { return kT + (kH - kT - kB) * (1.0 - v / top); };
    std::ostringstream svg;
    svg << Header(axes);
    for (std::size_t c = 0; c < kCauses.size(); ++c)
        svg << "<rect x='" << kL + 4 + 80 * c << "' y='" << kT - 24
            << "' width='10' height='10' fill='" << kCauseFill[c] << "'/><text x='"
            << kL + 18 + 80 * c << "' y='" << kT - 15 << "'>" << kCauses[c] << "</text>\n";
    for (double v : yt)
        svg << "<line x1='" << kL << "' x2='" << kW - kR << "' y1='" << y(v) << "' y2='" << y(v)
            << "' stroke='#e4e4e4'/><text x='" << kL - 5 << "' y='" << y(v) + 4
            << "' text-anchor='end'>" << Number(v) << "</text>\n";
    // NiceTicks can start below lo and end above hi, where there is no slot to label, so those
    // ticks are dropped. Adding 0.5 centres a label under its bar.
    for (double v : NiceTicks(lo, hi, 10))
        if (v >= lo && v <= hi)
            svg << "<text x='" << kL + slot * (v - lo + 0.5) << "' y='" << kH - kB + 16
                << "' text-anchor='middle'>" << Number(v) << "</text>\n";
    svg << AxisTitles(axes);
    for (const auto& [at, e] : slots) {
        // base is the upper edge of what is stacked so far. With top at 10, six passes are 212 * 6
        // / 10 = 127.2 high, and the next cause starts at y 252 - 127.2 = 124.8.
        double base = kH - kB;
        for (std::size_t c = 0; c < kCauses.size(); ++c) {
            const double h = (kH - kT - kB) * e[c] / top;
            if (h <= 0) continue;
            // One unit is kept free between neighbouring bars, but a bar is never drawn thinner
            // than 1, so very narrow slots still show.
            svg << "<rect x='" << kL + slot * (at - lo) << "' y='" << base - h << "' width='"
                << std::max(1.0, slot - 1) << "' height='" << h << "' fill='" << kCauseFill[c]
                << "'><title>" << at << ": " << e[c] << " " << kCauses[c] << "</title></rect>\n";
            base -= h;
        }
    }
    svg << "</svg>\n";
    return svg.str();
}

std::size_t CauseIndex(const std::string& result) {
    for (std::size_t c = 0; c < kCauses.size(); ++c)
        if (result == kCauses[c]) return c;
    // A result that is not in the list is counted as "fell", so the bars still add up to the
    // number of runs.
    return 1;
}

const char* kStyle =
    "<style>body{font-family:sans-serif;margin:24px;color:#222;max-width:960px}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:3px 8px;"
    "text-align:right}th{background:#f0f0f0}code{font-size:11px}p.note{color:#555}</style>";

// Only the title is escaped. The body goes in as markup, so its builder has to have escaped any
// text in it.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>" + Escape(title) +
           "</title>\n" + kStyle + "</head><body>\n<h1>" + Escape(title) + "</h1>\n" + body +
           "</body></html>\n";
}

}  // namespace

// Picks the smallest step of 1, 2, 5 or 10 times a power of ten that needs no more than count
// steps for the range. For 0 to 7 and count 5 the raw step is 1.4, so the step is 2 and the ticks
// are 0, 2, 4, 6, 8. An empty or reversed range gives lo alone, so the result is never empty.
std::vector<double> NiceTicks(double lo, double hi, int count) {
    if (!(hi > lo)) return {lo};
    const double raw = (hi - lo) / std::max(1, count);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    std::vector<double> ticks;
    const double first = std::floor(lo / step) * step;
    // The loop runs on until a tick reaches hi, without adding one more when hi is itself a tick.
    // A hi less than a thousandth of a step past a tick gets no further one, so callers take the
    // larger of hi and the last tick.
    for (double v = first; v < hi + step * 0.999; v += step)
        ticks.push_back(std::round(v / step) * step);
    return ticks;
}

std::string BalancePlotHtml(const std::string& title, const std::string& xTitle,
                            const std::string& yTitle, const std::vector<PlotLine>& lines) {
    std::vector<Series> series;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Series s;
        s.name = lines[i].name;
        s.points = lines[i].points;
        s.colour = Colour(i);
        s.dash = Dash(i);
        s.width = std::max(1.5, 4.0 - 0.6 * static_cast<double>(i));
        series.push_back(std::move(s));
    }
    // A yMax of 1 keeps lines that are zero throughout on the page; with a top of 0 LinePlot would
    // return nothing.
    return LinePlot({.title = title, .xTitle = xTitle, .yTitle = yTitle, .yMax = 1.0}, series);
}

std::string BalanceItemTableHtml(
    const std::vector<PricedItem>& items, const std::vector<std::string>& bots,
    const std::function<std::string(const PricedItem&, const std::string&)>& cell) {
    std::ostringstream html;
    html << "<table><tr><th>item</th><th>kind</th><th>price</th>";
    for (const auto& b : bots) html << "<th>" << Escape(b) << "</th>";
    html << "</tr>\n";
    for (const PricedItem& item : items) {
        html << "<tr><td>" << item.id << "</td><td>" << Escape(item.what) << "</td><td>"
             << item.price << "</td>";
        // The answer of cell is escaped, so it has to be plain text; markup in it would show as
        // written.
        for (const auto& b : bots) html << "<td>" << Escape(cell(item, b)) << "</td>";
        html << "</tr>\n";
    }
    html << "</table>\n";
    return html.str();
}

std::string BalancePageHtml(const std::string& title, const std::string& body) {
    return Page(title, body);
}

std::string BalanceLevelPageName(int level) { return eng::Cat("level-", level, ".html"); }

// The equals sign of a bot such as skill=0.3 is replaced, giving
// level-5-skill-0.3-seed-2-run-1.tape. The links on the level pages are built from this name, so a
// saved tape has to carry exactly the same one.
std::string BalanceTapeName(const BalanceRun& r) {
    std::string bot = r.bot;
    std::replace(bot.begin(), bot.end(), '=', '-');
    return eng::Cat("level-", r.level, "-", bot, "-seed-", r.seed, "-run-", r.run, ".tape");
}

std::string BalanceReportHtml(const std::vector<BalanceLevel>& levels,
                              const std::vector<PricedItem>& items, const ReportOptions& options) {
    const auto bots = BalanceBots(levels);
    int runs = 0, revives = 0;
    // Each row is one pair of level and bot, so 100 levels with 3 bots make 300 cells in the
    // summary line.
    for (const auto& l : levels) {
        runs += l.runs;
        revives += l.revives;
    }
    std::ostringstream html;
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "<p>%d runs over %zu level-and-bot cells, %d revives; swept in %.1f s wall. "
                  "Bands are 95%% intervals (Wilson): where two bands overlap the sweep cannot "
                  "tell the two apart.</p>\n",
                  runs, levels.size(), revives, options.wallSeconds);
    html << summary;
    html << LinePlot({.title = "Pass rate per level",
                      .xTitle = "level",
                      .yTitle = "runs that pass the level (%)",
                      .yMax = 100.0,
                      .yUnit = "%"},
                     PerBot(
                         levels, [](const BalanceLevel& l) { return 100.0 * l.passRate; }, true));
    for (std::size_t b = 0; b < bots.size(); ++b) {
        std::map<int, std::array<int, 4>> slots;
        for (const auto& l : levels)
            if (l.bot == bots[b]) slots[l.level] = {l.passed, l.fell, l.thorns, l.timeouts};
        html << StackPlot(
            {.title = "How runs end per level: " + bots[b], .xTitle = "level", .yTitle = "runs"},
            slots);
    }
    html << LinePlot({.title = "Median bounces before the end",
                      .xTitle = "level",
                      .yTitle = "bounces (median over runs)",
                      .yMax = 1.0},
                     PerBot(
                         levels, [](const BalanceLevel& l) { return l.medianBounces; }, false));
    html << LinePlot({.title = "Diamonds earned per run",
                      .xTitle = "level",
                      .yTitle = "diamonds (mean per run)",
                      .yMax = 1.0},
                     PerBot(
                         levels, [](const BalanceLevel& l) { return l.meanDiamonds; }, false));
    html << "<h2>Runs to afford each item from a fresh store</h2>\n<p class='note'>Run income "
            "only: the lobby's gifts and calendar come on top (see <code>balance economy"
            "</code>).</p>\n";
    html << BalanceItemTableHtml(items, bots, [&](const PricedItem& item, const std::string& b) {
        // No value means that the bot's run income does not reach the price, and the cell says
        // "never".
        const auto n = RunsToAfford(levels, b, item.price);
        return n ? std::to_string(*n) : std::string("never");
    });
    html << "<h2>Levels</h2>\n<table><tr><th>level</th><th>bot</th><th>runs</th>"
            "<th>pass</th><th>95% interval</th><th>median bounces</th><th>fell</th><th>thorns"
            "</th><th>timeout</th><th>revives</th><th>diamonds</th></tr>\n";
    for (const auto& l : levels) {
        char d[32];
        std::snprintf(d, sizeof d, "%.1f", l.meanDiamonds);
        html << "<tr><td>";
        // The link is relative to the folder of the report, and the level pages link back through
        // ../report.html, so they have to lie in a levels folder beside it.
        if (options.levelPages)
            html << "<a href='levels/" << BalanceLevelPageName(l.level) << "'>" << l.level
                 << "</a>";
        else
            html << l.level;
        html << "</td><td>" << Escape(l.bot) << "</td><td>" << l.runs << "</td><td>"
             << Percent(l.passRate) << "</td><td>" << Percent(l.passLow) << "-"
             << Percent(l.passHigh) << "</td><td>" << l.medianBounces << "</td><td>" << l.fell
             << "</td><td>" << l.thorns << "</td><td>" << l.timeouts << "</td><td>" << l.revives
             << "</td><td>" << d << "</td></tr>\n";
    }
    html << "</table>\n";
    return Page("Skyhop balance", html.str());
}

std::string BalanceLevelHtml(int level, const std::vector<BalanceRun>& runs,
                             const ReportOptions& options) {
    std::ostringstream html;
    html << "<p><a href='../report.html'>all levels</a></p>\n";
    std::map<int, std::array<int, 4>> byBounce;
    int most = 0;
    for (const auto& r : runs) {
        if (r.level != level) continue;
        most = std::max(most, r.bounces);
    }
    // Every bounce count from 0 up gets a slot first, so the axis starts at 0 even when no run
    // ended early. If all runs of a level ended on bounces 7 to 9, slots 0 to 6 stay visibly
    // empty.
    for (int b = 0; b <= most; ++b) byBounce[b] = {0, 0, 0, 0};
    for (const auto& r : runs)
        if (r.level == level) ++byBounce[r.bounces][CauseIndex(r.result)];
    html << StackPlot(
        {.title = "Where runs end", .xTitle = "bounce the run ended on", .yTitle = "runs"},
        byBounce);
    html << "<h2>Runs</h2>\n<p class='note'>Each command plays the run again on a fresh store"
            " and prints its hash.</p>\n<table><tr><th>bot</th><th>seed</th><th>run</th>"
            "<th>result</th><th>bounces</th><th>points</th><th>diamonds</th><th>revives</th>"
            "<th>hash</th><th>again</th></tr>\n";
    for (const auto& r : runs) {
        if (r.level != level) continue;
        html << "<tr><td>" << Escape(r.bot) << "</td><td>" << r.seed << "</td><td>" << r.run
             << "</td><td>" << Escape(r.result) << "</td><td>" << r.bounces << "</td><td>"
             << r.points << "</td><td>" << r.diamonds << "</td><td>" << r.revives << "</td><td>"
             << Escape(r.hash) << "</td><td style='text-align:left'>";
        // A tape is preferred because it does not depend on the sweep's settings being repeated by
        // hand. The play command is offered only for a plain sweep and takes gameSeed, not the
        // seed number shown in the table. Both need a first run, since later runs carry on with
        // what the earlier ones left in the store.
        if (options.tapes && r.run == 1)
            html << "<code>skyhop-sim replay tapes/" << Escape(BalanceTapeName(r))
                 << "</code> (<a href='../tapes/" << Escape(BalanceTapeName(r)) << "'>tape</a>)";
        else if (r.run == 1 && options.plainPlay)
            html << "<code>skyhop-sim play --level " << r.level << " --bot " << Escape(r.bot)
                 << " --seed " << r.gameSeed << "</code>";
        else if (r.run == 1)
            html << "sweep again with <code>--keep-tapes</code> for its tape";
        else
            html << "a later run of the case: only a first run starts a fresh game";
        html << "</td></tr>\n";
    }
    html << "</table>\n";
    return Page(eng::Cat("Skyhop balance: level ", level), html.str());
}

std::string BalanceDiffHtml(const std::vector<BalanceLevel>& before,
                            const std::vector<BalanceLevel>& after, const std::string& diffText) {
    auto series = PerBot(
        before, [](const BalanceLevel& l) { return 100.0 * l.passRate; }, false, " before", 1);
    // Evens out the widths PerBot tapers, so that the earlier sweep's lines stay thin beneath the
    // later ones.
    for (Series& s : series) s.width = 1.5;
    auto now = PerBot(
        after, [](const BalanceLevel& l) { return 100.0 * l.passRate; }, true, " after");
    // The later sweep's lines become solid and keep PerBot's widths. They are appended after the
    // earlier ones, so they are drawn on top.
    for (Series& s : now) s.dash.clear();
    series.insert(series.end(), now.begin(), now.end());
    std::ostringstream html;
    html << LinePlot({.title = "Pass rate per level, before (dashed) and after",
                      .xTitle = "level",
                      .yTitle = "runs that pass the level (%)",
                      .yMax = 100.0,
                      .yUnit = "%"},
                     series);
    // The text goes inside pre, which keeps its line breaks and columns as the command printed
    // them.
    html << "<h2>What changed</h2>\n<pre>" << Escape(diffText) << "</pre>\n";
    return Page("Skyhop balance: before and after", html.str());
}
