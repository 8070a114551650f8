#pragma once
// Lowers the render resolution once on weak phones: from each run start (the MonitorFPS event)
// it samples the frame rate every 0.5 s; when the last 12 samples average under 24 it draws at
// a 720 x 1280 design size (kept to the screen's aspect) and stops listening for good.
#include <array>

#include "engine/scene/component.h"
#include "game/core/event_params.h"

class ScaleResolution : public eng::Component {
public:
    static constexpr int FPS_ARRAY_LEN = 12;
    static constexpr int STANDARD_FPS = 24;

    float mUpdateInterval = 0.5f;                  // seconds per sample
    float mLastInterval = 0.0f;                    // real time of the last sample
    int mFrames = 0;                               // frames counted in the current sample
    float mFps = 0.0f;                             // the last sample
    std::array<float, FPS_ARRAY_LEN> mFpsArray{};  // ring of the last samples
    int mFpsIndex = 0;                             // next slot of the ring
    bool mIsMonitorFPS = false;                    // measuring is on
    int mMonitorCounts = 0;                        // samples taken so far, never reset
    int scaleWidth = 0;                            // the lowered resolution, once chosen
    int scaleHeight = 0;

    // Registers the MonitorFPS listener (first frame).
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // MonitorFPS listener (no payload): switches measuring on.
    void OnMonitorFPS(const EventParams* param);
    // The 12 ring slots average at least STANDARD_FPS.
    bool IsStandFPS() const;
    // Draws at the design size widened or heightened to the screen's aspect, if that is below
    // the screen width; a screen no wider than the design size keeps its resolution.
    void setDesignContentScale(int designWidth, int designHeight);

private:
    void StopListening();
    bool mListening = false;
};
