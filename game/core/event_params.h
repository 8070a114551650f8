#pragma once
// The payload of one send: an ordered list of truth values and 32-bit integers (enumerations
// are stored as their integer). The sender fills one per send; listeners only read it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/log.h"

class EventParams {
public:
    using Value = std::variant<bool, std::int32_t>;

    // Accepts bool, int and enumerations; anything else would silently turn into a bool.
    template <class T>
    void Add(T value) {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_enum_v<T>,
                      "EventParams holds bool, int or an enumeration");
        if constexpr (std::is_same_v<T, bool>)
            m_Params.emplace_back(value);
        else
            m_Params.emplace_back(static_cast<std::int32_t>(value));
    }

    // The value at idx, or nullopt (the absent value) past the end.
    std::optional<Value> Get(std::size_t idx) const {
        if (idx >= m_Params.size()) return std::nullopt;
        return m_Params[idx];
    }

    // The value at idx read as bool, int or an enumeration. Reading an index the sender did not
    // fill is a caller error: it is logged and yields T{} (false, 0, the enum's zero value).
    template <class T>
    T Get(std::size_t idx) const {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_enum_v<T>,
                      "EventParams holds bool, int or an enumeration");
        if (idx >= m_Params.size()) {
            eng::Log::Error(eng::Cat("EventParams: index ", idx, " read but the sender filled ",
                                     m_Params.size(), " value(s); check the event's payload"));
            return T{};
        }
        const std::int32_t raw =
            std::visit([](auto v) { return static_cast<std::int32_t>(v); }, m_Params[idx]);
        if constexpr (std::is_same_v<T, bool>)
            return raw != 0;
        else
            return static_cast<T>(raw);
    }

    std::size_t GetCount() const { return m_Params.size(); }
    void Clear() { m_Params.clear(); }

private:
    std::vector<Value> m_Params;
};
