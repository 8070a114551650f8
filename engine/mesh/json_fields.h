#pragma once
// Checked reads of the optional values in pattern and material descriptions: a missing key
// keeps the default; a bad one is logged naming the description and keeps it too.
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/core/json.h"

namespace eng::mesh_json {

struct Reader {
    const Json& obj;
    std::string what;  // "Mesh/Ball: material" — starts every log line

    void Bad(std::string_view key, std::string_view expected) const;
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
    void Color(const char* key, glm::vec4& out) const;
    void Number(const char* key, float& out, float least, float most) const;
    void Integer(const char* key, int& out, int least, int most) const;
    void Bool(const char* key, bool& out) const;
    // One of `choices` (a null-terminated list); gives its index or leaves `out`.
    void Choice(const char* key, int& out, const char* const* choices) const;
    void Text(const char* key, std::string& out) const;
};

// Numbers as doubles, so 1 and 1.0 make one cache key; objects keep sorted keys.
Json Canonical(const Json& j);

}  // namespace eng::mesh_json
