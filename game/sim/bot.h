#pragma once
// A simulated player's steering. `Perfect` aims each bounce at the next platform's drop point;
// `Sloppy` steers like a person (reacts late, overshoots, corrects); `Idle` never touches.
#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

class GameManager;
class Platform;

enum class BotKind { Perfect, Sloppy, Idle };

// "perfect", "sloppy", "idle"; nullopt for anything else.
std::optional<BotKind> ParseBotKind(std::string_view text);
std::string_view BotKindName(BotKind kind);

class Bot {
public:
    Bot(BotKind kind, std::uint32_t seed);
    virtual ~Bot() = default;
    BotKind kind() const { return mKind; }

    // Where to hold the pointer this frame, as a world x the steering should aim at; nullopt
    // lets go. Call once per frame while a bounce is in flight.
    virtual std::optional<float> Steer(const GameManager& gm);
    // On a passed level's reward: "HIT" (a video for the dial's count) rather than "NO THANKS".
    virtual bool WantsBonusVideo() const { return mKind == BotKind::Perfect; }
    // The world x the ball should come down at on the bounce now in flight; nullopt when no
    // platform stands there.
    static std::optional<float> DropPoint(const GameManager& gm);

private:
    // Where to hold the pointer now for the ball to come down at `drop`, allowing for the
    // steering's lag and a moving platform.
    float Lead(const GameManager& gm, float drop);

    BotKind mKind;
    std::mt19937 mRandom;
    float mLastTarget = -1e9f;           // posZTarget of the bounce the plan below is for
    int mFrame = 0;                      // frames into that bounce
    int mReaction = 0;                   // frames before a sloppy player reacts
    float mError = 0.0f;                 // where a sloppy player ends up beside the drop point
    const Platform* mTracked = nullptr;  // the platform under the last aim, and its x then
    float mTrackedX = 0.0f;
    static constexpr int kLookFrames = 4;
    float mLookTarget = -1e9f;  // posZTarget of the last look across the row
    int mLookAge = 0;           // frames since it
    float mLookOffset = 0.0f;   // where it found the drop point, from mTracked's x
};
