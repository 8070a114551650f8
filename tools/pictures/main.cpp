// skyhop-pictures: draws the game's generated pictures (icons, countdown, UI sprites ...) and
// writes each as a PNG under --out, mirroring its resource path, so they can be looked at.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/image/png_codec.h"
#include "engine/platform/engine_registration.h"
#include "engine/resources/resources.h"
#include "engine/text/font_library.h"
#include "game/art/game_pictures.h"
#include "game/art/picture_painter.h"

namespace {

// Writes to stderr even for --help, which keeps stdout for picture names and file paths.
void Usage() {
    std::fprintf(stderr,
                 "usage: skyhop-pictures --out DIR [--assets DIR] [--list] [--sheet] [--quiet] "
                 "[names...]\n"
                 "  --out DIR     where the PNG files go (DIR/Texture2D/UIMain/Star.png ...)\n"
                 "  --assets DIR  asset root holding Mesh/*.json (default: the build's)\n"
                 "  --list        print the picture names and exit\n"
                 "  --sheet       also write DIR/sheet.png: every picture on a checkerboard\n"
                 "  --quiet       print only failures (the build paints the icons this way)\n"
                 "  names         picture paths (Texture2D/UIIcon/Ball01) or short names\n"
                 "                (Ball01, Star); none: every picture\n");
}

// "Star" finds "Texture2D/UIMain/Star"; a full path must match exactly.
std::vector<std::string> Select(const std::vector<std::string>& all, std::string_view want) {
    std::vector<std::string> found;
    for (const auto& name : all) {
        // For a name without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name
        // is compared.
        const auto slash = name.rfind('/');
        // A short name can match pictures in several folders; all of them are returned, in the
        // order of the full list.
        if (name == want || std::string_view(name).substr(slash + 1) == want) found.push_back(name);
    }
    return found;
}

// All pictures side by side, each shrunk into a square cell over a checkerboard, so
// transparent edges and soft shadows show in any viewer.
eng::ImageRgba ContactSheet(const std::vector<std::shared_ptr<eng::Texture>>& pictures) {
    constexpr int kCell = 160, kColumns = 6;
    const int count = static_cast<int>(pictures.size());
    // Rounds up: 7 pictures give (7 + 5) / 6 = 2 rows, a sheet of 960x320. An empty list still
    // gets one row.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    eng::ImageRgba sheet{kCell * kColumns, kCell * rows, {}};
    sheet.rgba.resize(static_cast<std::size_t>(sheet.width) * sheet.height * 4);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            // Squares of 16 pixels in two greys. The board must be complete before the pictures
            // are blended, since they mix with what is already there.
            const std::uint8_t v = ((x / 16 + y / 16) % 2) ? 200 : 150;
            std::uint8_t* d = &sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4];
            d[0] = d[1] = d[2] = v;
            d[3] = 255;
        }
    }
    for (int i = 0; i < count; ++i) {
        const eng::Texture& t = *pictures[i];
        // Leaves at least 4 pixels free on every side and never enlarges. A 512x256 picture gets
        // 152 / 512, about 0.297, and becomes 152x76.
        const float scale = std::min(1.0f, (kCell - 8.0f) / std::max(t.width, t.height));
        // A long thin picture could round down to nothing: 1000x2 is scaled by 0.152, so its
        // height would be 0 without the lower limit of 1.
        const int w = std::max(1, static_cast<int>(t.width * scale));
        const int h = std::max(1, static_cast<int>(t.height * scale));
        const int ox = (i % kColumns) * kCell + (kCell - w) / 2;
        const int oy = (i / kColumns) * kCell + (kCell - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Box filter over the source pixels this one covers.
                const int sx0 = static_cast<int>(x / scale),
                          sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / scale));
                // At scale 0.5, row 3 covers source rows 6 and 7; at full size a row covers
                // itself. The lower limit of sy0 + 1 keeps rounding from leaving the box empty.
                const int sy0 = static_cast<int>(y / scale),
                          sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / scale));
                glm::vec4 sum(0.0f);
                int n = 0;
                for (int sy = sy0; sy < sy1; ++sy) {
                    for (int sx = sx0; sx < sx1; ++sx, ++n) {
                        const glm::vec4 c = TexturePixel(t, sx, sy);
                        // Colour is weighted by alpha before averaging, so the hidden colour of
                        // transparent pixels doesn't bleed into the edges.
                        sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                    }
                }
                sum /= static_cast<float>(std::max(n, 1));
                std::uint8_t* d =
                    &sheet.rgba[(static_cast<std::size_t>(oy + y) * sheet.width + ox + x) * 4];
                // The sum is already multiplied by alpha, so it is added as it is and just the
                // background is scaled. An opaque white and a clear pixel average to 0.5, which
                // over grey 150 gives 127.5 + 75, stored as 202. The sheet's own alpha stays 255.
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<std::uint8_t>(
                        std::clamp(sum[k] * 255.0f + d[k] * (1.0f - sum.a), 0.0f, 255.0f));
            }
        }
    }
    return sheet;
}

}  // namespace

// Returns 2 for a bad command line or an unknown picture name, 1 if some file could not be
// written, and 0 otherwise.
int main(int argc, char** argv) {
    std::filesystem::path out, assets = SKYHOP_ASSET_DIR;
    bool list = false, sheet = false, quiet = false;
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // If the value is missing because the option comes last, this test fails and the argument
        // ends up in the unknown-option branch.
        if ((arg == "--out" || arg == "--assets") && i + 1 < argc) {
            (arg == "--out" ? out : assets) = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--sheet") {
            sheet = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "skyhop-pictures: unknown option \"%s\"\n", argv[i]);
            Usage();
            return 2;
        } else {
            wanted.emplace_back(arg);
        }
    }
    // Listing writes no files, so it is the one mode that works without a folder.
    if (out.empty() && !list) {
        std::fprintf(stderr, "skyhop-pictures: --out DIR is required\n");
        Usage();
        return 2;
    }

    eng::RegisterEngineTypes();
    eng::Resources resources(assets);
    eng::FontLibrary fonts;
    // Must come before the names are read, since GamePictureNames asks these resources for them.
    RegisterGamePictures(resources, fonts);
    const std::vector<std::string> all = GamePictureNames(resources);
    if (list) {
        for (const auto& name : all) std::printf("%s\n", name.c_str());
        return 0;
    }

    std::vector<std::string> names;
    if (wanted.empty()) names = all;
    // Every name is resolved before anything is drawn, so a misspelt one stops the run with no
    // file written. A picture asked for twice is written twice, to the same path.
    for (const auto& w : wanted) {
        auto found = Select(all, w);
        if (found.empty()) {
            std::fprintf(stderr, "skyhop-pictures: no picture named \"%s\" (see --list)\n",
                         w.c_str());
            return 2;
        }
        names.insert(names.end(), found.begin(), found.end());
    }

    int failed = 0;
    std::vector<std::shared_ptr<eng::Texture>> drawn;
    for (const auto& name : names) {
        auto texture = resources.LoadTexture(name);
        const auto file = out / (name + ".png");
        std::error_code ec;
        // The error code isn't looked at: if the folder could not be made, writing the file fails
        // and is reported there.
        std::filesystem::create_directories(file.parent_path(), ec);
        // Has to come before painted() is asked, because the picture's pixels are requested here
        // and not by LoadTexture alone.
        if (texture) texture->Pixels();
        if (!texture || !texture->painted() ||
            !eng::PngCodec::WritePngFile(file, TextureToImage(*texture),
                                         eng::PngPacking::ForArchive)) {
            std::fprintf(stderr, "skyhop-pictures: %s not written\n", name.c_str());
            // One failure doesn't stop the run; the remaining pictures are still written and the
            // exit code reports it at the end.
            ++failed;
            continue;
        }
        if (!quiet)
            std::printf("%s  %dx%d\n", file.string().c_str(), texture->width, texture->height);
        // Keeps the texture alive for the contact sheet, which therefore shows just the pictures
        // whose files were written.
        drawn.push_back(texture);
    }
    if (sheet && !drawn.empty()) {
        const auto file = out / "sheet.png";
        if (!eng::PngCodec::WritePngFile(file, ContactSheet(drawn)))
            ++failed;
        else
            std::printf("%s\n", file.string().c_str());
    }
    return failed ? 1 : 0;
}
