#pragma once
// Sound output: overlapping one-shot effects and one music track at a time.
//
// The public calls keep the state every backend shares (music state, loop, volumes, mute,
// pause-all), so a request that makes no sense now — resume when nothing is paused — does
// nothing in the same way on every backend. Backends implement the Do* hooks only.
// Main thread only.
#include <cstdint>
#include <memory>

#include "engine/resources/sound_clip.h"

namespace eng {

// One playing one-shot; 0 stands for "nothing was played".
using Voice = std::uint32_t;

enum class MusicState { Stopped, Playing, Paused };

class AudioService {
public:
    AudioService() = default;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;
    virtual ~AudioService() = default;

    virtual const char* name() const = 0;
    // False when the sound device could not be opened: requests then only change state.
    virtual bool isOpen() const = 0;

    // Plays clip once over whatever already plays (the same clip twice sounds twice).
    // volume 0..1, clamped. Returns 0 for a null or empty clip.
    Voice PlayOneShot(const std::shared_ptr<const SoundClip>& clip, float volume = 1.0f);
    // True while the voice has not finished; a voice held by SetPausedAll counts as playing.
    virtual bool IsPlaying(Voice voice) const = 0;
    void StopAllEffects();

    // Gives the music player clip and starts it from the beginning (replacing any track).
    void PlayMusic(std::shared_ptr<const SoundClip> clip);
    // Stops the track; the player keeps the clip, so ResumeMusic does not restart it.
    void StopMusic();
    // Playing -> Paused, keeping the position; anything else: nothing.
    void PauseMusic();
    // Paused -> Playing from the kept position; anything else: nothing.
    void ResumeMusic();
    // Whether a track started by the next PlayMusic repeats. Default true.
    void SetMusicLoop(bool loop) { mMusicLoop = loop; }
    void SetMusicVolume(float volume);

    MusicState musicState() const { return mMusicState; }
    const std::shared_ptr<const SoundClip>& musicClip() const { return mMusicClip; }
    bool musicLoop() const { return mMusicLoop; }
    float musicVolume() const { return mMusicVolume; }

    // Master mute: everything keeps running, silently.
    void SetMuted(bool muted);
    bool muted() const { return mMuted; }
    // Holds every voice and the music where they are (the app went to the background).
    // Releasing it leaves music paused by PauseMusic paused.
    void SetPausedAll(bool paused);
    bool pausedAll() const { return mPausedAll; }

    // Once per frame with the real seconds that passed: finished voices and tracks retire.
    virtual void Update(double realSeconds) {}

protected:
    virtual bool DoPlayOneShot(Voice voice, const std::shared_ptr<const SoundClip>& clip,
                               float volume) = 0;
    virtual void DoStopAllEffects() = 0;
    virtual void DoPlayMusic(const std::shared_ptr<const SoundClip>& clip, bool loop,
                             float volume) = 0;
    virtual void DoStopMusic() = 0;
    virtual void DoPauseMusic() = 0;
    virtual void DoResumeMusic() = 0;
    virtual void DoSetMusicVolume(float volume) = 0;
    virtual void DoSetMuted(bool muted) = 0;
    virtual void DoSetPausedAll(bool paused) = 0;

    // A backend calls this when a track that does not loop has played to its end.
    void MusicEnded() { mMusicState = MusicState::Stopped; }

private:
    std::shared_ptr<const SoundClip> mMusicClip;
    MusicState mMusicState = MusicState::Stopped;
    bool mMusicLoop = true;
    float mMusicVolume = 1.0f;
    bool mMuted = false;
    bool mPausedAll = false;
    Voice mLastVoice = 0;
};

}  // namespace eng
