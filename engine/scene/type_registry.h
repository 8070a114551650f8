#pragma once
// Component types by name, with the fields a template may set ("editor-set" values).
//
//   TypeRegistry::Get().Register<Mover>("Mover").Field("mSpeed", &Mover::mSpeed)
//                                               .Field("mTarget", &Mover::mTarget);
//
// A field's JSON value is read by FieldCodec<T>; node and component references are written
// as {"ref": "Path/From/Template/Root"} and resolved once the whole template is built.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/json.h"
#include "engine/resources/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"

namespace eng {

// Collects reference fields while a template is built; resolves them at the end.
class TemplateContext {
public:
    explicit TemplateContext(std::string what) : mWhat(std::move(what)) {}
    const std::string& what() const { return mWhat; }
    void SetRoot(Node* root) { mRoot = root; }
    void Defer(std::string path, std::function<void(Node*)> assign) {
        mPending.push_back({std::move(path), std::move(assign)});
    }
    // Resolves every deferred reference against the template root; logs the ones not found.
    void ResolveAll();

private:
    struct Pending {
        std::string path;
        std::function<void(Node*)> assign;
    };
    std::string mWhat;
    Node* mRoot = nullptr;
    std::vector<Pending> mPending;
};

std::shared_ptr<Sprite> LoadSpriteForField(std::string_view path);

// Reads one JSON value into a field. Returns false when the value has the wrong shape
// (the field then keeps its default). Specialise for new field types next to the type.
template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool Read(bool& out, const Json& v, TemplateContext&) {
        if (v.is_boolean())
            out = v.get<bool>();
        else if (v.is_number_integer())
            out = v.get<long long>() != 0;
        else
            return false;
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& out, const Json& v, TemplateContext&) {
        if (!v.is_number()) return false;
        if constexpr (std::is_integral_v<T>) {
            if (!v.is_number_integer()) return false;
        }
        out = v.get<T>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(T& out, const Json& v, TemplateContext&) {
        if (!v.is_number_integer()) return false;
        out = static_cast<T>(v.get<long long>());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(std::string& out, const Json& v, TemplateContext&) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
};

// "#RRGGBB" or "#RRGGBBAA" into 0..1 components.
bool ParseHexColor(std::string_view text, glm::vec4& out);

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    static bool Read(glm::vec<N, float, glm::defaultp>& out, const Json& v, TemplateContext&) {
        if constexpr (N == 4) {
            if (v.is_string()) return ParseHexColor(v.get<std::string>(), out);  // colours
        }
        if (!v.is_array() || v.size() != N) return false;
        for (const auto& e : v)
            if (!e.is_number()) return false;
        for (int i = 0; i < N; ++i) out[i] = v[i].get<float>();
        return true;
    }
};

inline bool ReadRefPath(const Json& v, std::string& path) {
    if (v.is_null()) return true;  // explicit "no reference"
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) return false;
    path = v["ref"].get<std::string>();
    return true;
}

template <>
struct FieldCodec<NodeRef> {
    static bool Read(NodeRef& out, const Json& v, TemplateContext& ctx) {
        std::string path;
        if (!ReadRefPath(v, path)) return false;
        if (!v.is_null()) ctx.Defer(path, [&out](Node* n) { out = n; });
        return true;
    }
};

template <>
struct FieldCodec<Node*> {
    static bool Read(Node*& out, const Json& v, TemplateContext& ctx) {
        std::string path;
        if (!ReadRefPath(v, path)) return false;
        if (!v.is_null()) ctx.Defer(path, [&out](Node* n) { out = n; });
        return true;
    }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(T*& out, const Json& v, TemplateContext& ctx) {
        std::string path;
        if (!ReadRefPath(v, path)) return false;
        if (!v.is_null()) ctx.Defer(path, [&out](Node* n) { out = n->GetComponent<T>(); });
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(Ref<T>& out, const Json& v, TemplateContext& ctx) {
        std::string path;
        if (!ReadRefPath(v, path)) return false;
        if (!v.is_null()) ctx.Defer(path, [&out](Node* n) { out = n->GetComponent<T>(); });
        return true;
    }
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static bool Read(std::shared_ptr<Sprite>& out, const Json& v, TemplateContext&) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) return false;
        out = LoadSpriteForField(v.get<std::string>());
        return true;
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(std::array<T, N>& out, const Json& v, TemplateContext& ctx) {
        if (!v.is_array() || v.size() > N) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FieldCodec<T>::Read(out[i], v[i], ctx)) return false;
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& out, const Json& v, TemplateContext& ctx) {
        if (!v.is_array()) return false;
        // Reserve first: deferred references point into the elements.
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FieldCodec<T>::Read(out[i], v[i], ctx)) return false;
        return true;
    }
};

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Setter = std::function<bool(Component&, const Json&, TemplateContext&)>;

    struct TypeInfo {
        std::string name;
        Factory make;
        std::map<std::string, Setter, std::less<>> fields;
    };

    template <class T>
    class Builder {
    public:
        explicit Builder(TypeInfo& info) : mInfo(info) {}
        template <class C, class F>
        Builder& Field(std::string name, F C::*member) {
            static_assert(std::is_base_of_v<C, T>);
            mInfo.fields[std::move(name)] = [member](Component& c, const Json& v,
                                                     TemplateContext& ctx) {
                return FieldCodec<F>::Read(static_cast<T&>(c).*member, v, ctx);
            };
            return *this;
        }
        // A value set through a member function (fill amount, interactable ...). Not for
        // references: the value passed is a temporary.
        template <class F, class Fn>
        Builder& Property(std::string name, Fn apply) {
            mInfo.fields[std::move(name)] = [apply](Component& c, const Json& v,
                                                    TemplateContext& ctx) {
                F value{};
                if (!FieldCodec<F>::Read(value, v, ctx)) return false;
                apply(static_cast<T&>(c), value);
                return true;
            };
            return *this;
        }
        // A field templates may still set that the type no longer keeps: read without a
        // warning and dropped.
        Builder& Ignored(std::string name) {
            mInfo.fields[std::move(name)] = [](Component&, const Json&, TemplateContext&) {
                return true;
            };
            return *this;
        }
        // Takes every field of an already registered base type.
        Builder& Inherit(std::string_view baseName);

    private:
        TypeInfo& mInfo;
    };

    static TypeRegistry& Get();

    template <class T>
    Builder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = mTypes[name];
        info.name = name;
        info.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        return Builder<T>(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    // New component of a registered type, its type name set. Null for unknown names.
    std::unique_ptr<Component> Create(std::string_view name) const;

private:
    std::map<std::string, TypeInfo, std::less<>> mTypes;
};

template <class T>
TypeRegistry::Builder<T>& TypeRegistry::Builder<T>::Inherit(std::string_view baseName) {
    if (const TypeInfo* base = TypeRegistry::Get().Find(baseName))
        for (const auto& [k, setter] : base->fields) mInfo.fields.emplace(k, setter);
    return *this;
}

}  // namespace eng
