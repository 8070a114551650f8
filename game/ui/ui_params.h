#pragma once
// The loosely typed list a screen's Init reads: truth values, integers, enumerations and
// references to records (an ItemInfo row). Each screen documents the positions it reads and
// its opener fills them in that order.
#include <any>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

class UIParams {
public:
    UIParams() = default;
    template <class... Ts>
    explicit UIParams(Ts... values) {
        (Add(values), ...);
    }

    // bool, int and enumerations are kept as bool / int32; a pointer keeps its record type.
    template <class T>
    UIParams& Add(T value) {
        if constexpr (std::is_same_v<T, bool>)
            m_Params.emplace_back(value);
        else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            m_Params.emplace_back(static_cast<std::int32_t>(value));
        else if constexpr (std::is_pointer_v<T>)
            m_Params.emplace_back(static_cast<const std::remove_pointer_t<T>*>(value));
        else
            static_assert(sizeof(T) == 0,
                          "UIParams holds bool, integers, enumerations or record pointers");
        return *this;
    }

    // The value at idx as bool, an integer or an enumeration. A missing index or a value of
    // another kind is the opener's mistake: logged, and T{} is returned.
    template <class T>
    T Get(std::size_t idx) const {
        static_assert(std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_enum_v<T>);
        if (idx >= m_Params.size()) return Missing<T>(idx);
        const std::any& v = m_Params[idx];
        if (const auto* b = std::any_cast<bool>(&v)) return static_cast<T>(*b);
        if (const auto* i = std::any_cast<std::int32_t>(&v)) return static_cast<T>(*i);
        return Missing<T>(idx);
    }

    // The record at idx, or null (logged) when the index is missing or holds something else.
    template <class R>
    const R* GetRecord(std::size_t idx) const {
        if (idx < m_Params.size())
            if (const auto* p = std::any_cast<const R*>(&m_Params[idx])) return *p;
        eng::Log::Error(eng::Cat("UIParams: no record of the asked type at index ", idx, " (",
                                 m_Params.size(), " value(s) given); check the opener's Init"));
        return nullptr;
    }

    std::size_t GetCount() const { return m_Params.size(); }

private:
    template <class T>
    T Missing(std::size_t idx) const {
        eng::Log::Error(eng::Cat("UIParams: index ", idx, " read but the opener gave ",
                                 m_Params.size(), " value(s) or another kind; check its Init"));
        return T{};
    }

    std::vector<std::any> m_Params;
};
