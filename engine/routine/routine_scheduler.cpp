/*
 * Keeps suspended coroutines in indexed entries and resumes them from a once-per-frame pass. Start
 * takes over the coroutine frame, links the entry to its owner node and runs it to its first wait;
 * the awaitables reach back through svc().routines to SuspendCurrent, which records what to resume
 * and when. Update counts those waits down and hands due entries to Run, while endings and stops
 * meet in Finish, which destroys the frame. Resuming or destroying a frame can re-enter the
 * scheduler, so entries are looked up again afterwards.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {

namespace {

// Free frames by size class (64-byte steps up to 2 KiB); larger frames go to the heap as usual.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameClasses = 32;

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::mutex mutex;
    FreeFrame* free[kFrameClasses] = {};
};

// Never destroyed: a routine held by a static may end after the pool's own static would.
FramePool& Frames() {
    static FramePool* pool = new FramePool;
    return *pool;
}

// Rounds up to whole steps, counting from 0: sizes 1 to 64 give class 0, 65 gives 1, 2048 gives
// 31. 2049 gives 32, which equals kFrameClasses and so goes to the heap.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    FramePool& pool = Frames();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeFrame* f = pool.free[c]) {
            pool.free[c] = f->next;
            return f;
        }
    }
    // Allocates the full class size, not `size`: a block freed by a 70-byte frame may next serve a
    // 128-byte one, both being class 1.
    return ::operator new((c + 1) * kFrameStep);
}

// The size alone tells a pooled block from a heap one, so it must give the same class as in
// operator new. Pooled blocks stay on their list and are not returned to the heap.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Frames();
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[c];
    pool.free[c] = f;
}

// After this returns the coroutine goes on to its final suspend, so a routine awaiting this one is
// resumed as after a normal end.
void Routine::promise_type::unhandled_exception() {
    Log::Error("routine threw an exception; it is stopped");
}

namespace {
// `kind` is the numeric value of RoutineScheduler::Kind, so the callers below depend on the order
// of that enum.
void Suspend(coroutine_handle<> h, int kind, float amount) {
    RoutineScheduler* s = svc().routines;
    if (SKY_CHECK(s, "a routine waited with no routine scheduler in svc(); it will never resume",
                  "the Application sets svc().routines; a test installs a RoutineScheduler"))
        s->SuspendCurrent(h, kind, amount);
}
}  // namespace

void WaitSeconds::await_suspend(coroutine_handle<> h) const { Suspend(h, 1, seconds); }
void WaitRealSeconds::await_suspend(coroutine_handle<> h) const { Suspend(h, 2, seconds); }
void WaitFrames::await_suspend(coroutine_handle<> h) const {
    Suspend(h, 3, static_cast<float>(frames < 1 ? 1 : frames));
}

RoutineScheduler::~RoutineScheduler() {
    // The hook's flag goes first, so a node deactivated by a destructor during StopEverything no
    // longer calls into this scheduler.
    mAlive.reset();
    StopEverything();
}

void RoutineScheduler::Attach(Scene& scene) {
    mScene = &scene;
    // The scene may outlive the scheduler; the hook goes quiet once the scheduler is gone.
    std::weak_ptr<bool> alive = mAlive;
    scene.onNodeDeactivated.push_back([this, alive](Node& n) {
        if (!alive.expired()) StopAll(&n);
    });
}

RoutineHandle RoutineScheduler::Start(Routine routine, const Node* owner) {
    if (!routine.valid()) return {};
    const PoolId id = mIds.Acquire();
    const std::uint32_t index = id.index;
    if (index == mEntries.size()) mEntries.emplace_back();
    Entry& e = mEntries[index];
    e.root = routine.Release();
    e.resumeAt = e.root;
    e.owner = NodeRef(owner);
    e.hasOwner = owner != nullptr;
    e.startedTick = mInPass ? mTick : 0;  // started inside a pass: wait for the next one
    e.kind = kNone;
    e.stopRequested = false;
    // Linked before it runs, so that deactivating the owner during the first stretch finds the
    // entry. `e` is not used after Run, which may grow mEntries.
    Link(index);
    const RoutineHandle handle{index, id.generation};
    Run(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

namespace {
// Rounding in summed time steps must not push a wait of exactly N frames' worth to N + 1.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// `h` is the innermost waiting frame, which differs from the entry's root when routines are
// nested; when it ends, its continuation resumes the outer one.
void RoutineScheduler::SuspendCurrent(coroutine_handle<> h, int kind, float amount) {
    if (mCurrent.empty()) {
        Log::Error("a routine waited outside the scheduler (was it started with StartRoutine?)");
        return;
    }
    Entry& e = mEntries[mCurrent.back()];
    e.resumeAt = h;
    e.kind = static_cast<Kind>(kind);
    e.remaining = amount;
}

void RoutineScheduler::Run(std::uint32_t index) {
    mCurrent.push_back(index);
    mEntries[index].running = true;
    mEntries[index].kind = kNone;
    // Copy: resuming may start routines and grow mEntries.
    coroutine_handle<> at = mEntries[index].resumeAt;
    at.resume();
    mCurrent.pop_back();
    Entry& e = mEntries[index];
    e.running = false;
    // kNone was set before the resume, so finding it still there means no wait was recorded and
    // nothing would wake the routine.
    if (e.root.done() || e.stopRequested || e.kind == kNone) Finish(index);
}

// The entry is emptied, unlinked and released before the frame is destroyed, because destructors
// may start routines that take this same index.
void RoutineScheduler::Finish(std::uint32_t index) {
    if (!mIds.Held(index)) return;
    Entry& e = mEntries[index];
    Routine::Handle root = e.root;
    e.root = {};
    e.resumeAt = {};
    e.stopRequested = false;
    Unlink(index);
    mIds.Release(index);
    // Destroying the frame runs destructors of its locals, nested routines included.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Entry& e = mEntries[handle.index];
    if (e.running) {
        e.stopRequested = true;  // it is on the stack right now; finish when it suspends
    } else {
        Finish(handle.index);
    }
}

bool RoutineScheduler::Matches(std::uint32_t index, const Node* owner) const {
    const Entry& e = mEntries[index];
    return mIds.Held(index) && e.hasOwner && owner && e.owner.handle() == owner->handle();
}

// Puts the entry at the head of its node's list: with 5 -> 2, linking 7 gives 7 -> 5 -> 2.
void RoutineScheduler::Link(std::uint32_t index) {
    Entry& e = mEntries[index];
    e.prevOfOwner = e.nextOfOwner = 0;
    if (!e.hasOwner) return;
    const std::uint32_t node = e.owner.handle().index;
    if (node >= mFirstOfOwner.size()) mFirstOfOwner.resize(node + 1, 0);
    e.nextOfOwner = mFirstOfOwner[node];
    if (e.nextOfOwner) mEntries[e.nextOfOwner].prevOfOwner = index;
    mFirstOfOwner[node] = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
    Entry& e = mEntries[index];
    if (!e.hasOwner) return;
    if (e.prevOfOwner)
        mEntries[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
    else
        mFirstOfOwner[e.owner.handle().index] = e.nextOfOwner;
    if (e.nextOfOwner) mEntries[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
    e.prevOfOwner = e.nextOfOwner = 0;
    e.hasOwner = false;
}

void RoutineScheduler::StopAll(const Node* owner) {
    if (!owner) return;
    const std::uint32_t node = owner->handle().index;
    if (node >= mFirstOfOwner.size() || mFirstOfOwner[node] == 0) return;
    // Stopped in index order, as a scan of every entry would: stopping runs destructors.
    const std::size_t base = mStopScratch.size();
    for (std::uint32_t i = mFirstOfOwner[node]; i; i = mEntries[i].nextOfOwner)
        if (Matches(i, owner)) mStopScratch.push_back(i);
    std::sort(mStopScratch.begin() + static_cast<std::ptrdiff_t>(base), mStopScratch.end());
    // Goes by position because a nested StopAll appends beyond these matches, possibly moving the
    // storage, and trims back to its own base.
    for (std::size_t k = base; k < mStopScratch.size(); ++k) {
        const std::uint32_t i = mStopScratch[k];
        // Checked again, as destructors run by an earlier stop may have ended this entry.
        if (Matches(i, owner)) Stop({i, mIds.generation(i)});
    }
    mStopScratch.resize(base);
}

void RoutineScheduler::StopEverything() {
    for (std::uint32_t i = 1; i < mEntries.size(); ++i)
        if (mIds.Held(i)) Stop({i, mIds.generation(i)});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return mIds.Live(handle.index, handle.generation);
}

std::size_t RoutineScheduler::runningCount() const {
    std::size_t n = 0;
    for (std::uint32_t i = 1; i < mIds.size(); ++i) n += mIds.Held(i) ? 1 : 0;
    return n;
}

void RoutineScheduler::Update(float deltaTime, float unscaledDeltaTime) {
    const std::uint64_t tick = ++mTick;
    mInPass = true;
    // Entries added during the pass lie beyond `count`, and reused lower indices are caught by
    // startedTick, so both begin counting in the next pass.
    const std::size_t count = mEntries.size();
    for (std::uint32_t i = 1; i < count; ++i) {
        Entry& e = mEntries[i];
        // A routine started during this pass already ran to its first wait.
        if (!mIds.Held(i) || e.running || e.startedTick == tick) continue;
        if (e.hasOwner && !e.owner) {  // node freed without a deactivation notice
            Finish(i);
            continue;
        }
        bool due = false;
        switch (e.kind) {
            case kScaled:
                // WaitSeconds(0.5) with steps of 0.25 leaves 0.25, then 0, and resumes in the
                // second pass. With steps of 0.3 it resumes after 0.6; the extra 0.1 is not
                // credited to the next wait.
                e.remaining -= deltaTime;
                due = e.remaining <= kTimeSlack;
                break;
            case kReal:
                e.remaining -= unscaledDeltaTime;
                due = e.remaining <= kTimeSlack;
                break;
            case kFrames:
                e.remaining -= 1;
                due = e.remaining <= 0;
                break;
            case kNone:
                due = true;
                break;
        }
        if (due) Run(i);
    }
    mInPass = false;
}

// Component's routine helpers live here so the scene library needs no routine knowledge.
RoutineHandle Component::StartRoutine(Routine routine) {
    RoutineScheduler* s = svc().routines;
    if (!SKY_CHECK(s, Cat("StartRoutine on ", typeName(), ": no routine scheduler in svc()"),
                   "the Application sets svc().routines; a test installs a RoutineScheduler"))
        return {};
    // When refused, `routine` is destroyed with its body never begun, since a Routine starts
    // suspended.
    if (!mNode || !mNode->activeInHierarchy()) {
        Log::Warning(Cat("StartRoutine on inactive node ", mNode ? mNode->Path() : std::string("?"),
                         ": the routine is not started (activate the node first)"));
        return {};
    }
    return s->Start(std::move(routine), mNode);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (RoutineScheduler* s = svc().routines) s->Stop(handle);
}

// Goes by node, so routines started by other components of the same node stop too.
void Component::StopAllRoutines() {
    if (RoutineScheduler* s = svc().routines) s->StopAll(mNode);
}

}  // namespace eng
