/*
 * Simulates playback without a device: requests go into logs, and a clock that Update moves
 * forward decides when sounds end. DoPlayOneShot stamps each voice with its end time on mNow.
 * Update then drops the voices whose time has come, moves the music position and calls MusicEnded
 * when a track runs out without looping. Nothing advances while everything is paused.
 */
#include "engine/audio/null_audio_service.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool NullAudioService::IsPlaying(Voice voice) const {
    return std::any_of(mVoices.begin(), mVoices.end(),
                       [voice](const Sounding& s) { return s.voice == voice; });
}

void NullAudioService::Update(double realSeconds) {
    // Written as a negated test so that NaN is turned away too; added to mNow, it would stay
    // there.
    if (pausedAll() || !(realSeconds > 0.0)) return;
    mNow += realSeconds;
    std::erase_if(mVoices, [this](const Sounding& s) { return s.end <= mNow; });
    if (musicState() != MusicState::Playing || !musicClip()) return;
    const double length = musicClip()->lengthSeconds();
    mMusicPos += realSeconds;
    if (mMusicPos < length) return;
    if (mMusicLooping && length > 0.0) {
        // Keeps the overshoot: on a 2 s track, 1.9 plus a step of 0.3 gives 2.2, which wraps to
        // 0.2. A zero length goes to the other branch, as fmod by zero is NaN.
        mMusicPos = std::fmod(mMusicPos, length);
    } else {
        mMusicPos = 0.0;
        MusicEnded();
    }
}

void NullAudioService::ClearRecords() {
    mPlays.clear();
    mMusicLog.clear();
}

namespace {

// Past the cap the older half goes, so recording stays cheap on average.
template <class List>
void KeepRecent(List& list) {
    if (list.size() < NullAudioService::kMaxRecords) return;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() / 2));
}

}  // namespace

std::string_view NullAudioService::KeepPath(const std::string& path) {
    // A game has a few dozen sounds: a scan is cheaper than a hash of the path.
    for (const auto& kept : mPaths)
        if (*kept == path) return *kept;
    // Each string has its own heap allocation, so views held in mPlays stay valid when mPaths
    // grows.
    return *mPaths.emplace_back(std::make_unique<const std::string>(path));
}

bool NullAudioService::DoPlayOneShot(Voice voice, const std::shared_ptr<const SoundClip>& clip,
                                     float volume) {
    if (mPlays.capacity() < kMaxRecords) mPlays.reserve(kMaxRecords);
    KeepRecent(mPlays);
    mPlays.push_back({KeepPath(clip->path), volume, voice});
    mVoices.push_back({voice, mNow + clip->lengthSeconds()});
    return true;
}

void NullAudioService::DoStopAllEffects() { mVoices.clear(); }

void NullAudioService::DoPlayMusic(const std::shared_ptr<const SoundClip>& clip, bool loop, float) {
    KeepRecent(mMusicLog);
    mMusicLog.push_back("play " + clip->path);
    mMusicPos = 0.0;
    mMusicLooping = loop;
}

void NullAudioService::DoStopMusic() {
    mMusicLog.push_back("stop");
    mMusicPos = 0.0;
}

void NullAudioService::DoPauseMusic() { mMusicLog.push_back("pause"); }
void NullAudioService::DoResumeMusic() { mMusicLog.push_back("resume"); }

}  // namespace eng
