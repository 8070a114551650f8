#pragma once
// Runs delayed routines. One per application (eng::svc().routines). Routines belong to a node:
// they stop when that node is deactivated or destroyed, by handle, or all of a node at once.
#include <memory>
#include <vector>

#include "engine/core/id_pool.h"
#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"

namespace eng {

class Scene;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Hooks node deactivation/destruction of `scene` so bound routines stop at once.
    void Attach(Scene& scene);

    // Runs `routine` up to its first wait. `owner` may be null (a routine of no node).
    // Returns an empty handle when the routine finished at once or was invalid.
    RoutineHandle Start(Routine routine, const Node* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Node* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // Advances the waits and resumes what is due. Called once per frame.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Used by the awaitables: the routine being run right now.
    void SuspendCurrent(coroutine_handle<> h, int kind, float amount);

private:
    enum Kind { kNone, kScaled, kReal, kFrames };
    struct Entry {
        Routine::Handle root;
        coroutine_handle<> resumeAt;
        NodeRef owner;
        bool hasOwner = false;
        std::uint64_t startedTick = 0;
        Kind kind = kNone;
        double remaining = 0;  // double: float residue would cost a whole extra frame
        bool running = false;
        bool stopRequested = false;
        // Links of the owner's list (entry indices, 0 = end): StopAll visits only its own.
        std::uint32_t prevOfOwner = 0, nextOfOwner = 0;
    };
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);
    void Run(std::uint32_t index);
    void Finish(std::uint32_t index);
    bool Matches(std::uint32_t index, const Node* owner) const;

    IdPool mIds;                          // an entry is live while its index is held
    std::vector<Entry> mEntries{1};       // by index; 0 unused
    std::vector<std::uint32_t> mCurrent;  // stack of running entries (a routine may start another)
    // First entry owned by each node, by the node's handle index. A list may hold entries of an
    // earlier node of the same index (freed without a deactivation); handles tell them apart.
    std::vector<std::uint32_t> mFirstOfOwner;
    std::vector<std::uint32_t> mStopScratch;  // StopAll's matches; a stack, as stops may nest
    std::uint64_t mTick = 1;
    bool mInPass = false;
    Scene* mScene = nullptr;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace eng
