/*
 * Filters requests through the shared playback state and passes those that change something to the
 * backend's Do* hooks.
 */
#include "engine/audio/audio_service.h"

#include <algorithm>

namespace eng {

namespace {
float Clamp01(float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }  // NaN -> 0
}  // namespace

Voice AudioService::PlayOneShot(const std::shared_ptr<const SoundClip>& clip, float volume) {
    if (!clip || clip->empty()) return 0;
    Voice voice = ++mLastVoice;
    // After 4294967295 the counter returns to 0, so one more step makes the next voice 1.
    if (voice == 0) voice = ++mLastVoice;  // wrapped: 0 means none
    // A number the backend turns down is still used up, so it is not handed out again straight
    // away.
    return DoPlayOneShot(voice, clip, Clamp01(volume)) ? voice : 0;
}

void AudioService::StopAllEffects() { DoStopAllEffects(); }

void AudioService::PlayMusic(std::shared_ptr<const SoundClip> clip) {
    // Runs before the clip is replaced, so the old sound is still held while the backend stops it.
    if (mMusicState != MusicState::Stopped) DoStopMusic();
    mMusicClip = std::move(clip);
    if (!mMusicClip || mMusicClip->empty()) {
        mMusicState = MusicState::Stopped;
        return;
    }
    // Set before the hook, so a backend that calls MusicEnded from inside it leaves the state
    // Stopped.
    mMusicState = MusicState::Playing;
    DoPlayMusic(mMusicClip, mMusicLoop, mMusicVolume);
}

void AudioService::StopMusic() {
    if (mMusicState == MusicState::Stopped) return;
    mMusicState = MusicState::Stopped;
    DoStopMusic();
}

void AudioService::PauseMusic() {
    if (mMusicState != MusicState::Playing) return;
    mMusicState = MusicState::Paused;
    DoPauseMusic();
}

void AudioService::ResumeMusic() {
    if (mMusicState != MusicState::Paused) return;
    mMusicState = MusicState::Playing;
    DoResumeMusic();
}

void AudioService::SetMusicVolume(float volume) {
    mMusicVolume = Clamp01(volume);
    DoSetMusicVolume(mMusicVolume);
}

void AudioService::SetMuted(bool muted) {
    if (muted == mMuted) return;
    mMuted = muted;
    DoSetMuted(muted);
}

void AudioService::SetPausedAll(bool paused) {
    if (paused == mPausedAll) return;
    mPausedAll = paused;
    DoSetPausedAll(paused);
}

}  // namespace eng
