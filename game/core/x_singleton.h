#pragma once
// A lazily created process-wide instance of a plain class with a parameterless constructor
// (the event bus, the screen stack, the millisecond clock).
//
// Destroy() deletes the instance now and forgets it; the next Instance() makes a fresh one.
// A reference taken before Destroy() dangles afterwards, so keep none across it: read
// Instance() each time. What is left at exit is destroyed with the other statics.
#include <memory>

template <class T>
class XSingleton {
public:
    static T& Instance() {
        if (!sInstance) sInstance = std::make_unique<T>();
        return *sInstance;
    }
    static void Destroy() { sInstance.reset(); }

private:
    static inline std::unique_ptr<T> sInstance;
};
