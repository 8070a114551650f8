#pragma once
// JSON helpers over nlohmann/json: parsing that logs instead of throwing, checked field reads.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses text; on failure logs "<what>: <reason>" and returns nullopt.
std::optional<Json> ParseJson(std::string_view text, std::string_view what);
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, std::string_view what);

// Field reads with a fallback: a missing key or a value of another type gives `fallback`.
// Numbers stored as strings ("12") are read as numbers; anything else non-numeric is logged.
float JsonFloat(const Json& obj, std::string_view key, float fallback = 0.0f,
                std::string_view what = {});
int JsonInt(const Json& obj, std::string_view key, int fallback = 0, std::string_view what = {});
bool JsonBool(const Json& obj, std::string_view key, bool fallback = false);
std::string JsonString(const Json& obj, std::string_view key, std::string fallback = {});

}  // namespace eng
