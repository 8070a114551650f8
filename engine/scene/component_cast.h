#pragma once
// Component -> T casts without RTTI on the hot path. A component keeps its own type's
// type_info (taken once, when it is attached); whether that type is a T, and where the T sits
// in it, is asked of dynamic_cast once per pair of types and remembered. GetComponent and the
// UI's handler lookups run every frame over every node they pass, so this is their cost.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/scene/component.h"

namespace eng {

namespace cast_detail {

inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

struct Entry {
    const std::type_info* from;
    const std::type_info* to;
    std::ptrdiff_t offset;  // of the T inside the object, from the Component; kNotA: not a T
};

// Per thread, so a scene built on a second thread needs no lock; a full table only means
// uncached answers.
inline constexpr std::size_t kSlots = 512;
inline constexpr std::size_t kProbes = 8;
constinit inline thread_local Entry gTable[kSlots] = {};

inline std::size_t Slot(const std::type_info* from, const std::type_info* to) {
    const auto a = reinterpret_cast<std::uintptr_t>(from);
    const auto b = reinterpret_cast<std::uintptr_t>(to);
    return static_cast<std::size_t>((a >> 4) * 31u ^ (b >> 4)) & (kSlots - 1);
}

template <class T>
std::ptrdiff_t Offset(Component* c) {
    const std::type_info* from = c->dynamicType();
    const std::type_info* to = &typeid(T);
    const std::size_t home = Slot(from, to);
    for (std::size_t k = 0; k < kProbes; ++k) {
        Entry& e = gTable[(home + k) & (kSlots - 1)];
        if (e.from == from && e.to == to) return e.offset;
        if (!e.from) {
            T* t = dynamic_cast<T*>(c);
            e.offset =
                t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotA;
            e.from = from;
            e.to = to;
            return e.offset;
        }
    }
    T* t = dynamic_cast<T*>(c);
    return t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotA;
}

}  // namespace cast_detail

// dynamic_cast<T*>(c), answered from the component's type: null when c is null or not a T.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if (!c->dynamicType()) return dynamic_cast<T*>(c);  // not attached yet
    const std::ptrdiff_t offset = cast_detail::Offset<T>(c);
    if (offset == cast_detail::kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace eng
