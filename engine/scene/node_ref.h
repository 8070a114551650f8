#pragma once
// Handles to nodes and components that outlive a frame. Null once the target is destroyed.
#include "engine/scene/handle.h"

namespace eng {

class Node;
class Component;

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(const Node* node);  // NOLINT: implicit so a Node* can be stored directly
    Node* get() const;
    Node* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return mHandle == o.mHandle; }
    Handle handle() const { return mHandle; }

private:
    Handle mHandle;
};

Component* ResolveComponent(Handle h);
Handle ComponentHandleOf(const Component* c);

// Handle to a component of type T.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* c) : mHandle(ComponentHandleOf(c)) {}  // NOLINT
    T* get() const { return static_cast<T*>(ResolveComponent(mHandle)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return mHandle == o.mHandle; }

private:
    Handle mHandle;
};

}  // namespace eng
