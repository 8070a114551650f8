#pragma once
// Frame time: scaled and unscaled delta, time scale, frame count.

namespace eng {

class Time {
public:
    // The largest delta a frame may report, so a stall never teleports the game.
    static constexpr float kMaxDelta = 1.0f / 12.0f;

    // Called once per frame by the application loop with the real elapsed seconds.
    void Advance(double realSeconds);
    void Reset();

    float deltaTime() const { return mDelta; }
    float unscaledDeltaTime() const { return mUnscaledDelta; }
    float timeScale() const { return mTimeScale; }
    void SetTimeScale(float scale) { mTimeScale = scale < 0.0f ? 0.0f : scale; }
    // Scaled seconds since start.
    double time() const { return mTime; }
    double unscaledTime() const { return mUnscaledTime; }
    // Real seconds since start (not capped), the clock ads and timers use.
    double realtimeSinceStartup() const { return mRealtime; }
    long frameCount() const { return mFrameCount; }

private:
    float mDelta = 0.0f;
    float mUnscaledDelta = 0.0f;
    float mTimeScale = 1.0f;
    double mTime = 0.0;
    double mUnscaledTime = 0.0;
    double mRealtime = 0.0;
    long mFrameCount = 0;
};

}  // namespace eng
