#pragma once
// The tween service: one per application (eng::svc().tweens). Tweens live in a pool of slots
// reused after completion, so starting and completing tweens in steady play allocates nothing.
// Game code uses the Tween facade (engine/tween/tween.h); this is the id-level interface below it.
//
// Callbacks may start and kill tweens (themselves included) while Update runs: kills take
// effect at once (the handle reads dead), slots are recycled after the walk, and tweens
// started during Update first advance on the next Update.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/id_pool.h"
#include "engine/core/random.h"
#include "engine/scene/node_ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_types.h"

namespace eng {

class Node;

class TweenService {
public:
    using Getter = SmallFunction<glm::vec4(), 64>;
    using Setter = SmallFunction<void(const glm::vec4&), 64>;

    // `seed` drives shakes only: they never draw from the game's random source, so a shake
    // cannot change what the game generates.
    explicit TweenService(std::uint32_t seed = 1);
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // Advances every running tween by the scaled or unscaled delta (per tween); update and
    // completion callbacks run here. Called once per frame, after routines.
    void Update(float deltaTime, float unscaledDeltaTime);

    // --- starting; seconds below 0 (or NaN) are logged and read as 0 ---
    // `axes`: bit 0 x, bit 1 y, bit 2 z: the components driven; the others keep their values.
    TweenId StartNode(Node& node, TweenProperty property, std::uint8_t axes, glm::vec3 to,
                      float seconds);
    TweenId StartValue(Getter get, Setter set, glm::vec4 to, float seconds);
    // Shakes the local position around where it was when the shake started, and returns there.
    TweenId StartShake(Node& node, float seconds, glm::vec3 strength, int vibrato, float randomness,
                       bool fadeOut);
    TweenId StartDelayedCall(float seconds, TweenCallback fn);
    TweenId StartSequence();

    // --- sequences: build before the sequence first advances; set a tween's duration, delay
    // and loops before placing it. Placed tweens are driven by the sequence only. ---
    void Append(TweenId sequence, TweenId tween);
    void Insert(TweenId sequence, float atSeconds, TweenId tween);
    void AppendInterval(TweenId sequence, float seconds);
    void AppendCallback(TweenId sequence, TweenCallback fn);
    void InsertCallback(TweenId sequence, float atSeconds, TweenCallback fn);

    // --- settings; a stale id is ignored ---
    void SetEase(TweenId id, Ease ease);
    // count: loops in all (1 = play once); -1 (any negative) = forever.
    void SetLoops(TweenId id, int count, LoopType type);
    void SetDelay(TweenId id, float seconds);
    void SetUnscaled(TweenId id, bool unscaled);
    // The end value is an offset from the start value.
    void SetRelative(TweenId id, bool relative);
    // Kill(node) finds the tween by this node; it stops silently once the node is destroyed.
    void SetTarget(TweenId id, const Node* node);
    void SetOnUpdate(TweenId id, TweenCallback fn);
    void SetOnComplete(TweenId id, TweenCallback fn);
    void SetPaused(TweenId id, bool paused);

    bool IsActive(TweenId id) const;
    bool IsPaused(TweenId id) const;
    // Seconds played, delay excluded. includeLoops false: within the current loop.
    float Elapsed(TweenId id, bool includeLoops) const;
    // Seconds of one loop, or of all loops (infinity when endless). 0 for a stale id.
    float Duration(TweenId id, bool includeLoops) const;

    // complete: first jump to the end (an endless tween: the end of one loop) and run
    // OnComplete. Killing a sequence kills the tweens placed in it.
    void Kill(TweenId id, bool complete = false);
    // Tweens whose target is `node`, and sequences holding one. Returns how many were killed.
    int Kill(const Node* node, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Node* node) const;
    // Live tweens, those placed in sequences included.
    std::size_t activeCount() const;
    // Makes room for `tweens` live at once (placed ones included) and child lists for the
    // sequences among them, so that starting tweens allocates nothing until more than that run
    // together. Handles and the order tweens update in are as without it.
    void Reserve(std::size_t tweens);
    // Slots made so far, live or free (slot 0, never live, not counted).
    std::size_t slotCount() const { return mSlots.size() - 1; }
    void SetSeed(std::uint32_t seed) { mRandom.Seed(seed); }

private:
    enum class Kind : std::uint8_t { Node, Value, Shake, Call, Sequence };
    struct Child {
        std::uint32_t index;
        std::uint32_t generation;
        float start;
        float length;
    };
    struct Slot {
        Kind kind = Kind::Call;
        TweenProperty property = TweenProperty::Position;
        std::uint8_t axes = 7;
        bool hasTarget = false;
        bool relative = false;
        bool unscaled = false;
        bool paused = false;
        bool started = false;
        bool done = false;  // reached its end inside a sequence
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        int loops = 1;  // < 0: endless
        float delay = 0;
        float duration = 0;
        float elapsed = 0;  // delay included
        std::uint32_t parent = 0;
        std::uint64_t serial = 0;
        NodeRef target;
        glm::vec4 from{0}, to{0}, change{0};
        // shake settings
        int vibrato = 10;
        float randomness = 90;
        bool fadeOut = true;
        // sequence playback: loop index and timeline position last driven
        int seqLoop = 0;
        float seqPos = 0;
        Getter get;
        Setter set;
        TweenCallback onUpdate, onComplete;
        std::vector<glm::vec3> points;  // shake offsets
        std::vector<Child> children;
    };
    struct Position {
        int loop;
        float t;         // within the loop
        float fraction;  // linear progress along the curve, yoyo applied
        bool done;
    };
    // Holds slot recycling off while user code may be on the stack.
    struct Busy {
        explicit Busy(TweenService& s) : service(s) { ++s.mDepth; }
        ~Busy();
        TweenService& service;
    };

    std::uint32_t Allocate(Kind kind, float seconds);
    TweenId IdOf(std::uint32_t index) const;
    Slot* Live(TweenId id);
    const Slot* Live(TweenId id) const;
    Slot* LiveSequence(TweenId id, const char* what);
    void Place(TweenId sequence, float at, bool append, TweenId tween);
    bool Goto(std::uint32_t index, float total, bool fireUpdate);
    void Startup(Slot& s);
    void Apply(Slot& s, float fraction);
    void DriveSequence(std::uint32_t index, const Position& p);
    void DriveChildren(std::uint32_t index, float from, float to);
    void Rewind(std::uint32_t index);
    void Finish(std::uint32_t index);
    void MarkDead(std::uint32_t index);
    void Recycle();
    bool Targets(const Slot& s, Handle node) const;
    float Length(const Slot& s) const;
    bool ChildAlive(const Child& c) const;

    std::deque<Slot> mSlots;  // deque: callbacks may add slots while a slot's callback runs
    std::vector<std::uint32_t> mOrder;  // live slots in start order: the order they update in
    IdPool mIds;                        // a slot is live while its index is held
    std::vector<std::uint32_t> mDead;   // retired, waiting for the walk to end before reuse
    // Child lists of recycled sequences, capacity kept: a new sequence takes one, so starting
    // sequences in steady play allocates nothing whichever slot it lands on.
    std::vector<std::vector<Child>> mSpareChildren;
    std::uint64_t mNextSerial = 1;
    std::uint32_t mServiceId;
    int mDepth = 0;
    Random mRandom;
};

}  // namespace eng
