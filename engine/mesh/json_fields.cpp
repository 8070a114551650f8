/*
 * Reads optional, typed fields from a JSON object into variables that already hold their defaults.
 * Each reader returns quietly if the key is absent, writes the output if the value passes its
 * checks, and otherwise reports through Bad and leaves the output alone. Canonical stands apart
 * and rewrites a JSON tree so that its numbers share one type.
 */
#include "engine/mesh/json_fields.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/color.h"

namespace eng::mesh_json {

void Reader::Bad(std::string_view key, std::string_view expected) const {
    Log::Warning(Cat(what, ": \"", key, "\" ",
                     obj.contains(key) ? obj[std::string(key)].dump() : "", " must be ", expected,
                     "; keeping the default"));
}

void Reader::Color(const char* key, glm::vec4& out) const {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    if (v.is_string()) {
        if (auto c = eng::Color::FromHex(v.get<std::string>())) {
            out = c->vec4();
            return;
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so an array of three numbers gives an opaque colour. Parts gather in
        // c first, so a bad later element cannot leave out half changed.
        glm::vec4 c{1.0f};
        bool good = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            good = good && v[i].is_number() && std::isfinite(v[i].get<float>());
            if (good) c[static_cast<int>(i)] = v[i].get<float>();
        }
        if (good) {
            out = c;
            return;
        }
    }
    Bad(key, "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

void Reader::Number(const char* key, float& out, float least, float most) const {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    // Both limits are inclusive. The finite check also catches numbers too large for a float.
    if (v.is_number() && std::isfinite(v.get<float>()) && v.get<float>() >= least &&
        v.get<float>() <= most) {
        out = v.get<float>();
        return;
    }
    Bad(key, Cat("a number ", least, "..", most));
}

void Reader::Integer(const char* key, int& out, int least, int most) const {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    // Compared as long long before narrowing: 4294967301 would typically wrap to 5 as an int and
    // slip through the range. A value written as 5.0 is not an integer here and is refused.
    if (v.is_number_integer() && v.get<long long>() >= least && v.get<long long>() <= most) {
        out = v.get<int>();
        return;
    }
    Bad(key, Cat("an integer ", least, "..", most));
}

void Reader::Bool(const char* key, bool& out) const {
    if (!obj.contains(key)) return;
    if (obj[key].is_boolean()) {
        out = obj[key].get<bool>();
        return;
    }
    Bad(key, "true or false");
}

void Reader::Choice(const char* key, int& out, const char* const* choices) const {
    if (!obj.contains(key)) return;
    std::string list;
    if (obj[key].is_string()) {
        const std::string s = obj[key].get<std::string>();
        // The list must end with a null pointer, as that is what stops both loops. The result is
        // the position of an exact, case-sensitive match.
        for (int i = 0; choices[i]; ++i)
            if (s == choices[i]) {
                out = i;
                return;
            }
    }
    for (int i = 0; choices[i]; ++i) list += Cat(i ? ", " : "", "\"", choices[i], "\"");
    Bad(key, Cat("one of ", list));
}

void Reader::Text(const char* key, std::string& out) const {
    if (!obj.contains(key)) return;
    if (obj[key].is_string()) {
        out = obj[key].get<std::string>();
        return;
    }
    Bad(key, "a string");
}

Json Canonical(const Json& j) {
    // Integers become doubles, so 1 and 1.0 end up as the same value with the same text. Integers
    // beyond 2^53 may lose their last digits.
    if (j.is_number()) return j.get<double>();
    if (j.is_array()) {
        Json out = Json::array();
        for (const Json& e : j) out.push_back(Canonical(e));
        return out;
    }
    if (j.is_object()) {
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = Canonical(it.value());
        return out;
    }
    return j;
}

}  // namespace eng::mesh_json
