#pragma once
// A simulated player's steering. `Perfect` aims each bounce at the next platform's drop point;
// `Sloppy` steers like a person (reacts late, overshoots, corrects); `Idle` never touches;
// `Skill` is a person of a given skill from 0 (a beginner) to 1 (an expert), limited by what
// limits a person: reaction, aim, drag speed, late corrections, hesitation.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

class GameManager;
class Platform;
namespace eng {
class RaySnapshot;
}

enum class BotKind { Perfect, Sloppy, Idle, Skill };

// A bot as a command line and runs.csv name it: "perfect", "sloppy", "idle" or "skill=0.5".
struct BotChoice {
    BotKind kind = BotKind::Perfect;
    float skill = 1.0f;  // 0 < skill <= 1; only the skill bot reads it
    bool operator==(const BotChoice&) const = default;
};

// "perfect", "sloppy", "idle"; nullopt for anything else.
std::optional<BotKind> ParseBotKind(std::string_view text);
std::string_view BotKindName(BotKind kind);
// Also "skill=S" for 0 < S <= 1 (at most two decimals are kept).
std::optional<BotChoice> ParseBotChoice(std::string_view text);
std::string BotChoiceName(const BotChoice& choice);

// What limits a person of skill S, each a straight line from S = 0 to S = 1 (README: "Bots").
struct SkillModel {
    float reactionSeconds;    // from a new bounce to the first move of the finger
    float hesitationSeconds;  // more of it when the next row has thorns or moves
    float aimSigma;           // spread of the first aim, in scene units
    float dragSpeed;          // fastest the finger slides, scene units per second
    float correctAt;          // share of the flight after which the player looks again
    float correctionKeep;     // share of the first aim's error left after that look
    float leadSigma;          // relative error in judging a moving row's speed
    static SkillModel For(float skill);
};

class Bot {
public:
    Bot(BotKind kind, std::uint32_t seed);
    Bot(BotChoice choice, std::uint32_t seed);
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
    static std::optional<float> DropPoint(const GameManager& gm, const eng::RaySnapshot* rays);
    // Where to hold the pointer now for the ball to come down at `drop`, allowing for the
    // steering's lag and a moving platform (whose speed is judged `speedScale` times right),
    // `miss` beside it.
    float Lead(const GameManager& gm, float drop, const eng::RaySnapshot* rays,
               float speedScale = 1.0f, float miss = 0.0f);
    std::optional<float> SteerSkill(const GameManager& gm);
    // The next row has thorns or a platform that moves.
    static bool RowLooksHard(const GameManager& gm);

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
    // The skill bot's plan for the bounce in flight.
    SkillModel mModel{};
    int mCorrectFrame = 0;       // the frame of the second look
    float mCorrected = 0.0f;     // the error after it
    float mSpeedScale = 1.0f;    // how right the player judges a moving row's speed
    std::optional<float> mHand;  // where the finger is, as a world x
};
