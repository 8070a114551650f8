/*
 * Parses JSON text into nlohmann values and reads single fields out of them. The parsers switch
 * exceptions off, so bad text comes back as a discarded value, which is logged and turned into
 * nullopt. The readers share one lookup, and the two numeric ones also share one conversion; what
 * they cannot use ends in the caller's fallback.
 */
#include "engine/core/json.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace eng {

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Error(Cat(what, ": not valid JSON"));
        return std::nullopt;
    }
    return j;
}

std::optional<OrderedJson> ParseOrderedJson(std::string_view text, std::string_view what) {
    OrderedJson j = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        Log::Error(Cat(what, ": not valid JSON"));
        return std::nullopt;
    }
    return j;
}

namespace {

// Booleans count as 1 and 0. A string may start with spaces, but the rest must be one finite
// number: " 12" gives 12, while "12 ", "12px" and "inf" give nullopt.
std::optional<double> NumberOf(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        double out = 0.0;
        const char* begin = s.data();
        const char* end = s.data() + s.size();
        while (begin < end && *begin == ' ') ++begin;
        auto [ptr, ec] = ParseDouble(begin, end, out);
        if (ec == std::errc() && ptr == end && std::isfinite(out)) return out;
    }
    return std::nullopt;
}

// The pointer leads into obj, so it must not outlive obj or a change to it. A non-object counts as
// having no fields.
const Json* Field(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

float JsonFloat(const Json& obj, std::string_view key, float fallback, std::string_view what) {
    const Json* v = Field(obj, key);
    // An explicit null counts as missing and is not logged.
    if (!v || v->is_null()) return fallback;
    if (auto n = NumberOf(*v)) return static_cast<float>(*n);
    Log::Error(
        Cat(what.empty() ? "json" : what, ": field ", key, " is not a number (", v->dump(), ")"));
    return fallback;
}

int JsonInt(const Json& obj, std::string_view key, int fallback, std::string_view what) {
    const Json* v = Field(obj, key);
    if (!v || v->is_null()) return fallback;
    if (auto n = NumberOf(*v)) {
        // Converting a double outside int's range is undefined, so the check comes before the
        // cast. Inside it the fraction is cut toward zero: 2.9 gives 2, -2.9 gives -2.
        if (*n > 2147483647.0 || *n < -2147483648.0) return fallback;
        return static_cast<int>(*n);
    }
    Log::Error(
        Cat(what.empty() ? "json" : what, ": field ", key, " is not a number (", v->dump(), ")"));
    return fallback;
}

bool JsonBool(const Json& obj, std::string_view key, bool fallback) {
    const Json* v = Field(obj, key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0.0;
    // Strings are not converted here: "true" or "1" gives the fallback.
    return fallback;
}

std::string JsonString(const Json& obj, std::string_view key, std::string fallback) {
    const Json* v = Field(obj, key);
    if (!v) return fallback;
    if (v->is_string()) return v->get<std::string>();
    // A number comes back as its JSON text, so 12 reads as "12".
    if (v->is_number()) return v->dump();
    return fallback;
}

}  // namespace eng
