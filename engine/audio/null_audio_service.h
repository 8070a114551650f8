#pragma once
// The audio service of headless runs and tests: plays nothing, records every request.
// Voices and tracks run on the clock that Update advances, so "has this one-shot finished"
// answers the same as on a device: a 0.5 s clip plays for 0.5 s of Update time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_service.h"

namespace eng {

class NullAudioService final : public AudioService {
public:
    struct Play {
        std::string_view path;  // the clip's resource path ("Sounds/Jump"); lives with the service
        float volume;
        Voice voice;
    };

    const char* name() const override { return "null"; }
    bool isOpen() const override { return true; }
    bool IsPlaying(Voice voice) const override;
    void Update(double realSeconds) override;

    // Every one-shot played, in order.
    // The most recent requests only: a long headless session would otherwise grow without end.
    // Recording a play allocates nothing once a path has been seen: the record is reserved at
    // its cap on the first play and each path is kept once.
    static constexpr std::size_t kMaxRecords = 4096;
    const std::vector<Play>& plays() const { return mPlays; }
    // Every music request that reached the player, in order: "play Sounds/BGM_Outside",
    // "stop", "pause", "resume".
    const std::vector<std::string>& musicLog() const { return mMusicLog; }
    void ClearRecords();
    // One-shots still sounding.
    std::size_t playingCount() const { return mVoices.size(); }
    // Seconds into the current track (wrapped for a looping one).
    double musicPosition() const { return mMusicPos; }

protected:
    bool DoPlayOneShot(Voice voice, const std::shared_ptr<const SoundClip>& clip,
                       float volume) override;
    void DoStopAllEffects() override;
    void DoPlayMusic(const std::shared_ptr<const SoundClip>& clip, bool loop,
                     float volume) override;
    void DoStopMusic() override;
    void DoPauseMusic() override;
    void DoResumeMusic() override;
    void DoSetMusicVolume(float) override {}
    void DoSetMuted(bool) override {}
    void DoSetPausedAll(bool) override {}

private:
    struct Sounding {
        Voice voice;
        double end;  // on mNow
    };

    std::string_view KeepPath(const std::string& path);

    std::vector<Play> mPlays;
    std::vector<std::unique_ptr<const std::string>> mPaths;  // each played path once
    std::vector<std::string> mMusicLog;
    std::vector<Sounding> mVoices;
    double mNow = 0.0;
    double mMusicPos = 0.0;
    bool mMusicLooping = true;
};

}  // namespace eng
