/*
 * Moves node properties and arbitrary values over time, either on their own or as children on a
 * sequence's timeline. Start calls fill a slot and return an id, and the settings reach that slot
 * through Live, which turns a stale id into a no-op. Update walks the top-level tweens and steps
 * them with Goto, which calls Startup on first play and then Apply, or DriveSequence, which sends
 * the children through Goto again. Dying takes two steps: MarkDead ends the handles at once, while
 * Recycle resets slots only when the outermost Busy scope closes, so callbacks may kill tweens in
 * the middle of a walk.
 */
#include "engine/tween/tween_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "engine/scene/node.h"

namespace eng {

namespace {
// Gives each service its own number, so a handle kept from an earlier service fails the check in
// Live even when its index and generation happen to match.
std::uint32_t gNextServiceId = 1;

// Most loop wraps one Update may play one by one; beyond that whole loop pairs are skipped.
constexpr int kMaxWrapsPerStep = 4;
// Bounds bad shake settings so a typo cannot eat memory.
constexpr int kMaxShakePoints = 1000;

// NaN fails the first comparison, so it becomes 0 with a warning, just as negative and infinite
// input does.
float Seconds(float s, const char* what) {
    if (s >= 0 && std::isfinite(s)) return s;
    Log::Warning(Cat(what, ": seconds must be finite and not negative (got ", s, "); using 0"));
    return 0;
}

// Read and Write must cover the same properties in the same space, because Apply reads a value,
// replaces some of its axes and writes it back.
glm::vec3 Read(const Node& n, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return n.position();
        case TweenProperty::LocalPosition:
            return n.localPosition();
        case TweenProperty::Scale:
            return n.localScale();
        case TweenProperty::Rotation:
            return n.eulerAngles();
        case TweenProperty::LocalRotation:
            return n.localEulerAngles();
    }
    return {};
}

void Write(Node& n, TweenProperty p, glm::vec3 v) {
    switch (p) {
        case TweenProperty::Position:
            n.SetPosition(v);
            break;
        case TweenProperty::LocalPosition:
            n.SetLocalPosition(v);
            break;
        case TweenProperty::Scale:
            n.SetLocalScale(v);
            break;
        case TweenProperty::Rotation:
            n.SetEulerAngles(v);
            break;
        case TweenProperty::LocalRotation:
            n.SetLocalEulerAngles(v);
            break;
    }
}

bool IsRotation(TweenProperty p) {
    return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}
}  // namespace

// Scopes nest, for example when a callback inside Update calls Kill. Only the last one out
// recycles, so slots and mOrder positions stay put for the walks still running further up the
// stack.
TweenService::Busy::~Busy() {
    if (--service.mDepth == 0) service.Recycle();
}

// As slot 0 is never live, a parent of 0 can mean "not placed in a sequence" throughout this code.
TweenService::TweenService(std::uint32_t seed) : mServiceId(gNextServiceId++), mRandom(seed) {
    mSlots.emplace_back();  // slot 0 is never live
}

// --- slots -----------------------------------------------------------------------------------

namespace {
// Room a new sequence's child list starts with: sequences hold a few tweens, so it rarely
// grows in play.
constexpr std::size_t kChildrenAtFirst = 4;
}  // namespace

void TweenService::Reserve(std::size_t tweens) {
    mOrder.reserve(tweens);
    mDead.reserve(tweens);
    mSpareChildren.reserve(tweens);
    mIds.Reserve(static_cast<std::uint32_t>(tweens));
    if (mSlots.size() < mIds.size()) mSlots.resize(mIds.size());
    // About one sequence in four tweens.
    while (mSpareChildren.size() < tweens / 4)
        mSpareChildren.emplace_back().reserve(kChildrenAtFirst);
}

// Relies on the slot being at its defaults, as Recycle leaves it, and sets only what differs. The
// serial only grows, which lets Update and the kill loops tell tweens started during their walk
// from older ones.
std::uint32_t TweenService::Allocate(Kind kind, float seconds) {
    const std::uint32_t index = mIds.Acquire().index;
    if (index == mSlots.size()) mSlots.emplace_back();
    Slot& s = mSlots[index];
    s.kind = kind;
    s.duration = seconds;
    s.serial = mNextSerial++;
    mOrder.push_back(index);
    return index;
}

TweenId TweenService::IdOf(std::uint32_t index) const {
    return {index, mIds.generation(index), mServiceId};
}

const TweenService::Slot* TweenService::Live(TweenId id) const {
    if (id.service != mServiceId || !mIds.Live(id.index, id.generation)) return nullptr;
    return &mSlots[id.index];
}

TweenService::Slot* TweenService::Live(TweenId id) {
    return const_cast<Slot*>(std::as_const(*this).Live(id));
}

// A second call does nothing, because a retired index is no longer held. The slot's contents stay
// readable until Recycle, which Finish depends on, and placed tweens die along with their
// sequence.
void TweenService::MarkDead(std::uint32_t index) {
    if (!mIds.Held(index)) return;
    mIds.Retire(index);  // every handle to it reads dead from here on
    mDead.push_back(index);
    const Slot& s = mSlots[index];
    for (const Child& c : s.children)
        if (ChildAlive(c)) MarkDead(c.index);
}

void TweenService::Recycle() {
    if (mDead.empty()) return;
    // Placed tweens leave the order too: their sequence drives them.
    std::erase_if(mOrder,
                  [this](std::uint32_t i) { return !mIds.Held(i) || mSlots[i].parent != 0; });
    // Resetting runs capture destructors, which may in principle start tweens: loop until quiet.
    while (!mDead.empty()) {
        // Taken off the list before the reset, since a capture destructor may kill other tweens
        // and so change mDead.
        const std::uint32_t index = mDead.back();
        mDead.pop_back();
        Slot& s = mSlots[index];
        // Keep the vectors' capacity; everything else back to defaults.
        Slot fresh;
        fresh.points = std::move(s.points);
        fresh.points.clear();
        // Child lists go to a shared pool instead of staying with the slot, because the next tween
        // to use this slot may not be a sequence.
        if (s.children.capacity() > 0) {
            s.children.clear();
            mSpareChildren.push_back(std::move(s.children));
        }
        s = std::move(fresh);
        // The index is given back last, once the slot is back at its defaults.
        mIds.Recycle(index);
    }
}

bool TweenService::ChildAlive(const Child& c) const { return mIds.Live(c.index, c.generation); }

float TweenService::Length(const Slot& s) const {
    // Delay counts once, not per loop: delay 0.5, duration 1 and 2 loops give 2.5. An endless
    // tween counts as one loop here.
    return s.delay + s.duration * static_cast<float>(std::max(s.loops, 1));
}

// --- starting --------------------------------------------------------------------------------

TweenId TweenService::StartNode(Node& node, TweenProperty property, std::uint8_t axes, glm::vec3 to,
                                float seconds) {
    const std::uint32_t i = Allocate(Kind::Node, Seconds(seconds, "node tween"));
    Slot& s = mSlots[i];
    s.property = property;
    // Bits 0, 1 and 2 stand for x, y and z, so 4 drives z alone and 7 drives the whole vector.
    s.axes = axes & 7;
    s.to = glm::vec4(to, 0);
    s.target = NodeRef(&node);
    s.hasTarget = true;
    return IdOf(i);
}

// Both functions must be callable: Startup calls `get` and Apply calls `set` without a check. No
// target is set, so the tween is not tied to the life of a node.
TweenId TweenService::StartValue(Getter get, Setter set, glm::vec4 to, float seconds) {
    const std::uint32_t i = Allocate(Kind::Value, Seconds(seconds, "Tween::To"));
    Slot& s = mSlots[i];
    s.get = std::move(get);
    s.set = std::move(set);
    s.to = to;
    return IdOf(i);
}

TweenId TweenService::StartShake(Node& node, float seconds, glm::vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    const std::uint32_t i = Allocate(Kind::Shake, Seconds(seconds, "Tween::ShakePosition"));
    Slot& s = mSlots[i];
    s.property = TweenProperty::LocalPosition;
    s.target = NodeRef(&node);
    s.hasTarget = true;
    s.ease = Ease::Linear;  // the offsets already fade; an eased clock would bunch them up
    // For a shake, `to` holds the strength per axis and not an end value; Startup scales the
    // random directions by it.
    s.to = glm::vec4(strength, 0);
    s.vibrato = std::max(vibrato, 1);
    s.randomness = std::clamp(std::isfinite(randomness) ? randomness : 90.0f, 0.0f, 180.0f);
    s.fadeOut = fadeOut;
    return IdOf(i);
}

TweenId TweenService::StartDelayedCall(float seconds, TweenCallback fn) {
    const std::uint32_t i = Allocate(Kind::Call, Seconds(seconds, "Tween::DelayedCall"));
    // The function is stored as the completion callback, so a later SetOnComplete on the same id
    // replaces it.
    mSlots[i].onComplete = std::move(fn);
    return IdOf(i);
}

TweenId TweenService::StartSequence() {
    const std::uint32_t i = Allocate(Kind::Sequence, 0);
    mSlots[i].ease = Ease::Linear;  // a sequence's clock is its timeline, not a curve
    if (mSlots[i].children.capacity() == 0) {
        if (mSpareChildren.empty()) {
            mSlots[i].children.reserve(kChildrenAtFirst);
        } else {
            mSlots[i].children = std::move(mSpareChildren.back());
            mSpareChildren.pop_back();
        }
    }
    return IdOf(i);
}

// --- sequences -------------------------------------------------------------------------------

TweenService::Slot* TweenService::LiveSequence(TweenId id, const char* what) {
    Slot* s = Live(id);
    if (!s || s->kind != Kind::Sequence) {
        Log::Warning(
            Cat("Sequence::", what, " on a finished, killed or non-sequence handle: ignored"));
        return nullptr;
    }
    // Both tests are needed: during its delay a sequence already has elapsed time but has not
    // started.
    if (s->started || s->elapsed > 0) {
        Log::Warning(Cat("Sequence::", what,
                         " after the sequence started playing: ignored (build it in one go)"));
        return nullptr;
    }
    return s;
}

void TweenService::Place(TweenId sequence, float at, bool append, TweenId tween) {
    const char* what = append ? "Append" : "Insert";
    Slot* seq = LiveSequence(sequence, what);
    if (!seq) return;
    Slot* t = Live(tween);
    if (!t) {
        Log::Warning(Cat("Sequence::", what, " of a finished or killed tween: ignored"));
        return;
    }
    if (tween == sequence || t->parent != 0 || t->started || t->elapsed > 0) {
        Log::Warning(Cat("Sequence::", what,
                         " of a tween that already plays or sits in a sequence: ignored"));
        return;
    }
    // This has to come before Length is taken. The sequence needs a finite span for each child, or
    // nothing could follow it.
    if (t->loops < 0) {
        Log::Warning("a tween with endless loops placed in a sequence plays one loop");
        t->loops = 1;
    }
    t->parent = sequence.index;
    // Start and length are copied now and not updated later, so set a tween's delay and loops, and
    // fill a nested sequence, before placing it. With a sequence of duration 1, appending a tween
    // of length 2.5 starts it at 1 and makes the duration 3.5; inserting one of length 0.5 at 0.2
    // then leaves 3.5 unchanged.
    const float start = append ? seq->duration : Seconds(at, "Sequence::Insert");
    const float length = Length(*t);
    seq->children.push_back({tween.index, tween.generation, start, length});
    seq->duration = std::max(seq->duration, start + length);
}

void TweenService::Append(TweenId sequence, TweenId tween) { Place(sequence, 0, true, tween); }

void TweenService::Insert(TweenId sequence, float atSeconds, TweenId tween) {
    Place(sequence, atSeconds, false, tween);
}

void TweenService::AppendInterval(TweenId sequence, float seconds) {
    // An interval is no child, just a later end: the next Append starts there.
    if (Slot* seq = LiveSequence(sequence, "AppendInterval"))
        seq->duration += Seconds(seconds, "Sequence::AppendInterval");
}

void TweenService::AppendCallback(TweenId sequence, TweenCallback fn) {
    // Checked before the call is created. Otherwise a refused sequence would leave a delayed call
    // with no parent, and Update would run it on its own.
    if (!LiveSequence(sequence, "AppendCallback")) return;
    Append(sequence, StartDelayedCall(0, std::move(fn)));
}

void TweenService::InsertCallback(TweenId sequence, float atSeconds, TweenCallback fn) {
    if (!LiveSequence(sequence, "InsertCallback")) return;
    Insert(sequence, atSeconds, StartDelayedCall(0, std::move(fn)));
}

// --- settings --------------------------------------------------------------------------------

void TweenService::SetEase(TweenId id, Ease ease) {
    if (Slot* s = Live(id)) s->ease = ease;
}

void TweenService::SetLoops(TweenId id, int count, LoopType type) {
    if (Slot* s = Live(id)) {
        // Leaves either -1 or a count of at least 1: -5 becomes -1 and 0 becomes 1. Goto and
        // Elapsed tell endless from counted loops by the sign.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
}

void TweenService::SetDelay(TweenId id, float seconds) {
    if (Slot* s = Live(id)) s->delay = Seconds(seconds, "SetDelay");
}

void TweenService::SetUnscaled(TweenId id, bool unscaled) {
    if (Slot* s = Live(id)) s->unscaled = unscaled;
}

void TweenService::SetRelative(TweenId id, bool relative) {
    // Read only in Startup, so changing it has no effect once the tween has started playing.
    if (Slot* s = Live(id)) s->relative = relative;
}

void TweenService::SetTarget(TweenId id, const Node* node) {
    if (Slot* s = Live(id)) {
        s->target = NodeRef(node);
        // Kept apart from the reference itself, so that Update can tell a tween that never had a
        // target from one whose target was destroyed.
        s->hasTarget = node != nullptr;
    }
}

void TweenService::SetOnUpdate(TweenId id, TweenCallback fn) {
    if (Slot* s = Live(id)) s->onUpdate = std::move(fn);
}

void TweenService::SetOnComplete(TweenId id, TweenCallback fn) {
    if (Slot* s = Live(id)) s->onComplete = std::move(fn);
}

void TweenService::SetPaused(TweenId id, bool paused) {
    if (Slot* s = Live(id)) s->paused = paused;
}

bool TweenService::IsActive(TweenId id) const { return Live(id) != nullptr; }

bool TweenService::IsPaused(TweenId id) const {
    const Slot* s = Live(id);
    return s && s->paused;
}

float TweenService::Elapsed(TweenId id, bool includeLoops) const {
    const Slot* s = Live(id);
    if (!s) return 0;
    const float played = std::max(s->elapsed - s->delay, 0.0f);
    if (includeLoops || s->duration <= 0) return played;
    // With duration 2 and 3 loops, 5 seconds played reads as 1 second into the current loop. At
    // exactly 6 the remainder would be 0, so the finished case returns the full duration instead.
    return played >= Length(*s) - s->delay && s->loops > 0 ? s->duration
                                                           : std::fmod(played, s->duration);
}

float TweenService::Duration(TweenId id, bool includeLoops) const {
    const Slot* s = Live(id);
    if (!s) return 0;
    if (!includeLoops) return s->duration;
    if (s->loops < 0) return std::numeric_limits<float>::infinity();
    return s->duration * static_cast<float>(s->loops);
}

// --- playing ---------------------------------------------------------------------------------

void TweenService::Startup(Slot& s) {
    s.started = true;
    switch (s.kind) {
        case Kind::Node: {
            Node* node = s.target.get();
            if (!node) return;
            s.from = glm::vec4(Read(*node, s.property), 0);
            // `from` and `change` are fixed here and reused by all loops. For rotations the change
            // is brought into -180..180: from 350 to 10 gives -340, which becomes 20, so the angle
            // runs on to 370 instead of turning back.
            s.change = s.relative ? s.to : s.to - s.from;
            if (IsRotation(s.property) && !s.relative)  // the short way round
                for (int c = 0; c < 3; ++c) s.change[c] = std::remainder(s.change[c], 360.0f);
            return;
        }
        case Kind::Value:
            s.from = s.get();
            s.change = s.relative ? s.to : s.to - s.from;
            return;
        case Kind::Shake: {
            Node* node = s.target.get();
            if (!node) return;
            s.from = glm::vec4(node->localPosition(), 0);
            // Each point heads back across the centre, turned by up to `randomness` degrees.
            const int n = std::clamp(
                static_cast<int>(std::lround(static_cast<float>(s.vibrato) * s.duration)), 2,
                kMaxShakePoints);
            const float r = s.randomness;
            const glm::vec3 strength(s.to);
            // The path is a list of offsets from `from`, with zero at both ends. Vibrato 10 over
            // 0.5 seconds gives n = 5: four random points with fades 0.8, 0.6, 0.4 and 0.2, six
            // points in all and five moves between them.
            s.points.clear();
            s.points.emplace_back(0.0f);
            float yaw = mRandom.Range(0.0f, 360.0f);
            for (int k = 1; k < n; ++k) {
                // The first direction is fully random. Later ones add half a turn plus or minus
                // the randomness, so 0 swings straight back and forth in one line.
                if (k > 1) yaw += 180.0f + mRandom.Range(-r, r);
                const float pitch = glm::radians(mRandom.Range(-r, r) * 0.5f);
                const float y = glm::radians(yaw);
                const glm::vec3 dir(pm::Cos(pitch) * pm::Cos(y), pm::Cos(pitch) * pm::Sin(y),
                                    pm::Sin(pitch));
                const float fade = s.fadeOut ? 1.0f - static_cast<float>(k) / n : 1.0f;
                s.points.push_back(dir * strength * fade);
            }
            s.points.emplace_back(0.0f);
            return;
        }
        case Kind::Sequence:
            s.seqLoop = 0;
            s.seqPos = 0;
            return;
        case Kind::Call:
            return;
    }
}

void TweenService::Apply(Slot& s, float fraction) {
    const float e = Evaluate(s.ease, fraction);
    switch (s.kind) {
        case Kind::Node: {
            Node* node = s.target.get();
            if (!node) return;
            const glm::vec3 v = glm::vec3(s.from + s.change * e);
            if (s.axes == 7) {
                Write(*node, s.property, v);
            } else {
                // The other axes are read afresh on each step, so separate tweens on x and z of
                // one node can run together without undoing each other.
                glm::vec3 now = Read(*node, s.property);
                for (int c = 0; c < 3; ++c)
                    if (s.axes & (1 << c)) now[c] = v[c];
                Write(*node, s.property, now);
            }
            return;
        }
        case Kind::Value:
            s.set(s.from + s.change * e);
            return;
        case Kind::Shake: {
            Node* node = s.target.get();
            if (!node || s.points.size() < 2) return;
            // Maps progress onto the path: with six points, 0.5 gives x = 2.5, halfway between
            // points 2 and 3. At 1, x is 5 but k is held at 4, so the mix lands exactly on the
            // last point and k + 1 stays in range.
            const float x = e * static_cast<float>(s.points.size() - 1);
            const std::size_t k = std::min(static_cast<std::size_t>(x), s.points.size() - 2);
            const glm::vec3 offset =
                glm::mix(s.points[k], s.points[k + 1], x - static_cast<float>(k));
            node->SetLocalPosition(glm::vec3(s.from) + offset);
            return;
        }
        case Kind::Call:
        case Kind::Sequence:
            return;
    }
}

// Moves tween `index` to `total` seconds of its timeline (delay included) and applies it.
// True when that is its end. Callbacks may kill it: callers re-check the generation.
bool TweenService::Goto(std::uint32_t index, float total, bool fireUpdate) {
    Slot& s = mSlots[index];
    const std::uint32_t generation = mIds.generation(index);
    s.elapsed = total;
    float local = total - s.delay;
    // Before the start, time only accumulates: no start value is read and no update callback runs.
    if (local < 0) {
        if (!s.started) return false;
        local = 0;  // rewound into the delay inside a sequence: sit at the start
    }
    if (!s.started) Startup(s);

    // The defaults describe a finished tween at its end, which is what a duration of 0 gets: it
    // jumps to its final value on its first step past the delay.
    Position p{0, 0, 1, true};
    const int loops = s.loops < 0 ? -1 : s.loops;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    // With delay 1, duration 2 and 3 loops, a total of 6 gives local 5, so loop 2, t = 1 and
    // fraction 0.5. From a local time of 6 on, it is done and held at the end of the last loop.
    if (s.duration > 0) {
        const double n = std::floor(static_cast<double>(local) / s.duration);
        if (loops > 0 && n >= loops) {
            p = {loops - 1, s.duration, 1, true};
        } else {
            // The cap keeps the conversion to int in range.
            p.loop = static_cast<int>(std::min(n, 1e9));
            p.t = std::clamp(local - static_cast<float>(n) * s.duration, 0.0f, s.duration);
            p.fraction = p.t / s.duration;
            p.done = false;
        }
    } else {
        p.loop = std::max(loops, 1) - 1;
    }
    // Loops count from 0, so the odd ones run backwards. A yoyo with 2 loops therefore ends on its
    // start value.
    if (yoyo && (p.loop & 1)) p.fraction = 1 - p.fraction;

    if (s.kind == Kind::Sequence) {
        DriveSequence(index, p);
        if (mIds.generation(index) != generation) return false;
    } else {
        Apply(s, p.fraction);
    }
    if (fireUpdate && s.onUpdate) {
        s.onUpdate();
        if (mIds.generation(index) != generation) return false;
    }
    return p.done;
}

void TweenService::DriveSequence(std::uint32_t index, const Position& p) {
    Slot& s = mSlots[index];
    const std::uint32_t generation = mIds.generation(index);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const float d = s.duration;
    // Skips an even number of loops, so a yoyo keeps its direction. Going from loop 0 to 10 adds 8
    // and plays only loops 8 and 9 to their ends before the current one; children's callbacks in
    // the skipped loops do not run.
    if (p.loop - s.seqLoop > kMaxWrapsPerStep) s.seqLoop += (p.loop - s.seqLoop - 2) & ~1;
    while (s.seqLoop < p.loop) {
        // Each passed loop is first played to its own end, so children that finish late in it
        // still get there. A backward yoyo loop ends at 0.
        const float end = yoyo && (s.seqLoop & 1) ? 0.0f : d;
        DriveChildren(index, s.seqPos, end);
        if (mIds.generation(index) != generation) return;
        ++s.seqLoop;
        if (yoyo) {
            // A yoyo turns round where it stands, so nothing is rewound.
            s.seqPos = end;
        } else {
            Rewind(index);
            s.seqPos = 0;
        }
    }
    // The ease maps the sequence's clock onto its timeline.
    const float pos = Evaluate(s.ease, p.fraction) * d;
    DriveChildren(index, s.seqPos, pos);
    if (mIds.generation(index) != generation) return;
    s.seqPos = pos;
}

// Plays the placed tweens between timeline positions `a` and `b` in playing order.
// Callbacks fire going forward only.
void TweenService::DriveChildren(std::uint32_t index, float a, float b) {
    Slot& s = mSlots[index];
    const std::uint32_t generation = mIds.generation(index);
    const std::size_t count = s.children.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Going backwards takes the last placed child first, so where several children drive the
        // same property the earliest one has the last word.
        const Child c = s.children[b >= a ? k : count - 1 - k];
        if (!ChildAlive(c)) continue;
        Slot& child = mSlots[c.index];
        // With a child starting at 1 and of length 2, position 2.5 puts it at 1.5 and position 9
        // at its end, 2. A large step thus still brings a child to its exact final value.
        const float target = std::clamp(b - c.start, 0.0f, c.length);
        if (b >= a) {
            if (b < c.start || (child.done && target >= c.length)) continue;
            const bool end = Goto(c.index, target, true);
            if (mIds.generation(index) != generation) return;
            // A child that ends stays alive, so another loop can play it again; it dies with its
            // sequence. `done` is set before the callback and keeps it from running again on later
            // steps.
            if (end && ChildAlive(c) && !child.done) {
                child.done = true;
                if (child.onComplete) child.onComplete();
                if (mIds.generation(index) != generation) return;
            }
        } else {
            // Skips children the timeline had not reached yet, and those that lie wholly before
            // `b` and already sit at their end.
            if (a < c.start || (b >= c.start + c.length && child.elapsed >= c.length)) continue;
            // Cleared so that the child's completion callback can run again when the timeline next
            // moves forward. The Goto below still passes true, so update callbacks also run on the
            // way back.
            child.done = false;
            if (!child.started) continue;
            Goto(c.index, target, true);
            if (mIds.generation(index) != generation) return;
        }
    }
}

// A restart loop puts every placed tween back at its start, last first, without callbacks.
void TweenService::Rewind(std::uint32_t index) {
    Slot& s = mSlots[index];
    for (std::size_t k = s.children.size(); k-- > 0;) {
        const Child c = s.children[k];
        if (!ChildAlive(c)) continue;
        Slot& child = mSlots[c.index];
        child.done = false;
        // `started` is left set, so the next loop reuses the first start value instead of reading
        // a new one. A child that never started has nothing to put back.
        if (child.started) {
            if (child.kind == Kind::Sequence) {
                Rewind(c.index);
                child.seqLoop = 0;
                child.seqPos = 0;
            } else {
                Apply(child, 0);
            }
        }
        child.elapsed = 0;
    }
}

void TweenService::Finish(std::uint32_t index) {
    // Marked dead first, so inside the callback the handle already reads dead and killing it again
    // does nothing. Callers must hold a Busy scope, or the slot could be reset while its callback
    // runs.
    MarkDead(index);
    Slot& s = mSlots[index];
    if (s.onComplete) s.onComplete();  // safe: the slot is recycled only after the walk
}

void TweenService::Update(float deltaTime, float unscaledDeltaTime) {
    Busy busy(*this);
    const std::uint64_t limit = mNextSerial;  // tweens started from here on wait a frame
    const std::size_t count = mOrder.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = mOrder[k];
        Slot& s = mSlots[i];
        if (!mIds.Held(i) || s.parent != 0 || s.paused || s.serial >= limit) continue;
        if (s.hasTarget && !s.target) {  // its node is gone: drop without callbacks
            MarkDead(i);
            continue;
        }
        const float step = s.unscaled ? unscaledDeltaTime : deltaTime;
        // With no time passing, nothing is applied and no callback runs, not even for a tween of
        // zero length.
        if (!(step > 0)) continue;
        const std::uint32_t generation = mIds.generation(i);
        const bool end = Goto(i, s.elapsed + step, true);
        // A changed generation means a callback killed this tween during Goto. Going on to Finish
        // would run its completion callback regardless.
        if (mIds.generation(i) != generation) continue;
        if (end) {
            Finish(i);
        } else if (s.loops < 0 && s.duration > 0) {
            // Endless: drop whole loop pairs so the clock keeps its precision.
            const float pair = 2 * s.duration;
            const float local = s.elapsed - s.delay;
            if (local >= pair) {
                const float k = std::floor(local / pair);
                s.elapsed -= k * pair;
                // The sequence's loop counter moves back by the same number of loops as the clock,
                // or DriveSequence would see the two out of step. With duration 0.5 and 3.2
                // seconds played, k is 3: the clock loses 3 seconds and the counter 6 loops. Whole
                // pairs keep a yoyo's direction.
                s.seqLoop -= 2 * static_cast<int>(k);
            }
        }
    }
}

// --- killing ---------------------------------------------------------------------------------

void TweenService::Kill(TweenId id, bool complete) {
    if (!Live(id)) return;
    Busy busy(*this);
    if (!complete) {
        // Killing a placed tween leaves a gap: its sequence skips it from now on but keeps its
        // duration and the other children's times.
        MarkDead(id.index);
        return;
    }
    Slot& s = mSlots[id.index];
    const float end = s.loops < 0 ? s.delay + s.duration : Length(s);
    Goto(id.index, end, false);
    if (Live(id)) Finish(id.index);
}

bool TweenService::Targets(const Slot& s, Handle node) const {
    // A sequence matches through its own target or through a living child at any depth.
    if (s.hasTarget && s.target.handle() == node) return true;
    for (const Child& c : s.children)
        if (ChildAlive(c) && Targets(mSlots[c.index], node)) return true;
    return false;
}

int TweenService::Kill(const Node* node, bool complete) {
    if (!node) return 0;
    // Held across the whole loop, since each inner Kill opens its own scope and would otherwise
    // recycle and shorten mOrder under the index `k`.
    Busy busy(*this);
    const Handle h = node->handle();
    const std::uint64_t limit = mNextSerial;  // not what completion callbacks start
    int killed = 0;
    for (std::size_t k = 0; k < mOrder.size(); ++k) {
        const std::uint32_t i = mOrder[k];
        const Slot& s = mSlots[i];
        // Only top-level tweens are matched, so a sequence with three tweens on the node is killed
        // whole and counts as one.
        if (!mIds.Held(i) || s.parent != 0 || s.serial >= limit || !Targets(s, h)) continue;
        Kill(IdOf(i), complete);
        ++killed;
    }
    return killed;
}

int TweenService::KillAll(bool complete) {
    Busy busy(*this);
    const std::uint64_t limit = mNextSerial;
    int killed = 0;
    for (std::size_t k = 0; k < mOrder.size(); ++k) {
        const std::uint32_t i = mOrder[k];
        const Slot& s = mSlots[i];
        if (!mIds.Held(i) || s.parent != 0 || s.serial >= limit) continue;
        Kill(IdOf(i), complete);
        ++killed;
    }
    return killed;
}

bool TweenService::IsTweening(const Node* node) const {
    if (!node) return false;
    const Handle h = node->handle();
    for (const std::uint32_t i : mOrder) {
        const Slot& s = mSlots[i];
        // Paused tweens and those still in their delay count as well.
        if (mIds.Held(i) && s.parent == 0 && Targets(s, h)) return true;
    }
    return false;
}

std::size_t TweenService::activeCount() const {
    std::size_t n = 0;
    // Unlike the kill counts, this includes tweens placed in sequences, each in addition to the
    // sequence itself.
    for (std::uint32_t i = 1; i < mIds.size(); ++i) n += mIds.Held(i) ? 1 : 0;
    return n;
}

}  // namespace eng
