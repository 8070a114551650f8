/*
 * Loads effect clips into a map keyed by a hash of their name, plays them as one-shots, and drives
 * one music track through the same audio service. The static calls first find the centre through
 * Centre, then the player through audioSource, and give up when either is absent. mCurBGM and
 * mIsBgmPause record the wanted music state even while nothing sounds, and StartCurrent rebuilds
 * playback from them. An effect has to go through loadSound before playSound can find it.
 */
#include "game/audio/audio_center.h"

#include <string>

#include "engine/audio/audio_service.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/data/util.h"
#include "game/level/lane_controller.h"

namespace {

AudioCenter* Centre(const char* op) {
    if (!AudioCenter::instance)
        eng::Log::Error(
            eng::Cat("### AudioCenter.", op, ": no sound centre in the scene; skipped"));
    return AudioCenter::instance;
}

const char* PathOf(const std::shared_ptr<const eng::SoundClip>& clip) {
    return clip ? clip->path.c_str() : "(no clip)";
}

}  // namespace

void AudioCenter::OnAwake() {
    if (mSlot.Claim()) return;
    eng::Log::Warning(eng::Cat("AudioCenter: a sound centre already exists; the one on \"",
                               node().name(), "\" removes itself"));
    node().scene().Destroy(this);
}

void AudioCenter::OnStart() {
    // A centre whose Claim failed may still reach its start before it is destroyed; this keeps it
    // from running AudioInit again.
    if (instance != this) return;
    // A controller that starts after this centre loads the effects itself on its first frame.
    if (LaneController::current) LaneController::current->AudioInit();
}

// Release clears the pointer only if it names this centre, so a rejected duplicate leaves the
// holder in place.
void AudioCenter::OnDestroy() { mSlot.Release(); }

eng::AudioService* AudioCenter::audioSource() {
    eng::AudioService* audio = eng::svc().audio;
    static bool warned = false;  // said once: every sound would say it again
    if (!audio && !warned) {
        warned = true;
        SKY_CHECK(
            false, "AudioCenter: no audio service in svc(); sounds are skipped",
            "the Application sets svc().audio; a test installs a NullAudioService or a recorder");
    }
    return audio;
}

// Unsigned arithmetic makes the product wrap modulo 2^32, and the final cast may give a negative
// id: "a" hashes to 3826002220, returned as -468965076. Reading bytes as unsigned char keeps those
// above 127 from being sign-extended into the upper bits.
int AudioCenter::SoundId(std::string_view soundName) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : soundName) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

int AudioCenter::loadSound(std::string_view soundName) {
    const int id = SoundId(soundName);
    AudioCenter* self = Centre("loadSound");
    if (!self) return id;
    const std::string path = "Sounds/" + std::string(soundName);
    eng::Resources* res = eng::svc().resources;
    std::shared_ptr<const eng::SoundClip> clip = res ? res->LoadSound(path) : nullptr;
    if (!clip || clip->empty()) {
        eng::Log::Error(eng::Cat(
            "### AudioCenter.loadSound: \"", path,
            clip
                ? "\" holds no samples"
                : "\" not found or unreadable under assets/ (did the build run the sounds target?)",
            "; it stays silent"));
        return id;
    }
    // try_emplace leaves an existing entry untouched, so the old clip is still there to compare.
    // The same path again is a plain reload; a different path means two names share one hash.
    auto [it, added] = self->audioDic.try_emplace(id, clip);
    if (!added) {
        if (it->second && it->second->path != clip->path)
            eng::Log::Warning(eng::Cat("AudioCenter.loadSound: \"", path,
                                       "\" has the same id as \"", it->second->path,
                                       "\", which it replaces; rename one of them"));
        it->second = clip;
    }
    return id;
}

void AudioCenter::playSound(int soundId) {
    // Tested before the lookup, so a muted game neither reports missing ids nor uses up their
    // single warning.
    if (!Util::CanSound) return;
    AudioCenter* self = Centre("playSound");
    if (!self) return;
    auto it = self->audioDic.find(soundId);
    if (it == self->audioDic.end()) {
        // Effects play every bounce: say it once, not sixty times a minute.
        if (self->mWarnedIds.insert(soundId).second)
            eng::Log::Warning(eng::Cat("AudioCenter.playSound: nothing loaded under id ", soundId,
                                       "; was AudioInit run, and did its file load?"));
        return;
    }
    if (eng::AudioService* player = audioSource())
        player->PlayOneShot(it->second, self->mSoundVolume);
}

// Loop and volume are set before the track starts, and the pause has to follow PlayMusic because
// it acts on the track just started.
void AudioCenter::StartCurrent(eng::AudioService& player) {
    player.SetMusicLoop(mBgmLoop);
    player.SetMusicVolume(mBgmVolume);
    player.PlayMusic(mCurBGM);
    // A track chosen while an advertisement is up waits for BGM_Continue instead of sounding
    // under the advertisement.
    if (mIsBgmPause) player.PauseMusic();
}

void AudioCenter::PlayBGM(const std::shared_ptr<const eng::SoundClip>& track, const char* what) {
    // Stored ahead of the sound check, so ChangeBGMState can start this choice once sound is
    // switched on.
    mCurBGM = track;
    if (!Util::CanSound) return;
    eng::AudioService* player = audioSource();
    if (!player) return;
    player->StopMusic();
    StartCurrent(*player);
    eng::Log::Info(eng::Cat("AudioCenter.", what, ": ", PathOf(mCurBGM)));
}

void AudioCenter::PlayBGMInside() {
    if (AudioCenter* self = Centre("PlayBGMInside"))
        self->PlayBGM(self->BGM_Inside, "PlayBGMInside");
}

void AudioCenter::PlayBGMOutside() {
    if (AudioCenter* self = Centre("PlayBGMOutside"))
        self->PlayBGM(self->BGM_Outside, "PlayBGMOutside");
}

void AudioCenter::ChangeBGMState() {
    AudioCenter* self = Centre("ChangeBGMState");
    eng::AudioService* player = self ? audioSource() : nullptr;
    if (!player) return;
    if (Util::CanSound)
        self->StartCurrent(*player);
    else
        player->StopMusic();
    eng::Log::Info(eng::Cat("AudioCenter.ChangeBGMState: sound ", Util::CanSound ? "on, " : "off, ",
                            PathOf(self->mCurBGM)));
}

void AudioCenter::BGM_Pause() {
    AudioCenter* self = Centre("BGM_Pause");
    if (!self || self->mIsBgmPause) return;
    // Set even when sound is off or no service exists: if the switch is turned on before
    // BGM_Continue, StartCurrent still holds the track.
    self->mIsBgmPause = true;
    if (eng::AudioService* player = audioSource()) player->PauseMusic();
}

void AudioCenter::BGM_Continue() {
    AudioCenter* self = Centre("BGM_Continue");
    if (!self || !self->mIsBgmPause) return;
    // Cleared before the sound check; otherwise a track started by a later ChangeBGMState would
    // stay paused.
    self->mIsBgmPause = false;
    if (!Util::CanSound) return;
    eng::AudioService* player = audioSource();
    if (!player) return;
    if (player->musicState() == eng::MusicState::Paused)
        player->ResumeMusic();
    else if (player->musicState() == eng::MusicState::Stopped)
        self->StartCurrent(*player);  // nothing was sounding to hold (a track that had ended)
}
