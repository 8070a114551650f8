#pragma once
// The sound centre: effects loaded once by name and played by id as overlapping one-shots,
// and one looping music track at a time, switched between the lobby and the in-game track.
// Both obey the sound switch (Util::CanSound). The ad policy pauses the music while an
// advertisement is on screen. One per scene; every operation is static and acts on instance.
//
// The effect player and the music player are the two sides of the engine's audio service
// (svc().audio): its one-shots and its music track. With no service every call is silent.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "engine/resources/sound_clip.h"
#include "engine/scene/component.h"
#include "game/core/scene_instance.h"

namespace eng {
class AudioService;
}

class AudioCenter : public eng::Component {
public:
    // The first sound centre awoken; a second one removes itself. One that is being destroyed
    // (the scene reload) no longer counts, so the new scene's centre takes over.
    static inline AudioCenter* instance = nullptr;

    // Ids of the loaded effects, filled by the controller's AudioInit.
    static inline int SoundDiamond = 0;
    static inline int SoundPerfect = 0;
    static inline int SoundResize = 0;
    static inline int SoundJump = 0;
    static inline int SoundRelive = 0;
    static inline int SoundAutoJump = 0;
    static inline int SoundBigSize = 0;
    static inline int SoundShield = 0;
    static inline int SoundShieldOver = 0;
    static inline int SoundSpeed = 0;
    static inline int SoundSlow = 0;
    static inline int SoundNewRecrod = 0;
    static inline int SoundGetGift = 0;
    static inline int SoundOpenGift = 0;
    static inline int SoundCountDown = 0;

    // Scene content (set by the template).
    std::shared_ptr<const eng::SoundClip> BGM_Inside;   // in-game track
    std::shared_ptr<const eng::SoundClip> BGM_Outside;  // lobby track
    bool mBgmLoop = true;
    float mBgmVolume = 1.0f;    // 0..1
    float mSoundVolume = 1.0f;  // 0..1, every effect

    std::map<int, std::shared_ptr<const eng::SoundClip>> audioDic;  // loaded effects by id
    std::shared_ptr<const eng::SoundClip> mCurBGM;  // the track that should be playing
    bool mIsBgmPause = false;                       // paused for an advertisement

    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // The effect and music player: the current audio service, or null. Looked up on every use
    // rather than kept, so a service replaced under a living centre is never used stale.
    static eng::AudioService* audioSource();

    // The id of a sound name: a 32-bit FNV-1a hash of the name, the same in every run.
    static int SoundId(std::string_view soundName);

    // Loads "Sounds/" + soundName into audioDic under its id (replacing a clip loaded before)
    // and returns the id. A missing, unreadable or empty file is logged and leaves audioDic as
    // it was; the id is returned all the same, and playing it stays silent.
    static int loadSound(std::string_view soundName);
    // Once, over whatever plays, when sound is on (at mSoundVolume). An id with nothing loaded
    // is logged once and skipped.
    static void playSound(int soundId);

    // Make the in-game / lobby track current and start it from the beginning; with sound off
    // the choice is only remembered. During an advertisement the track waits, paused, for
    // BGM_Continue.
    static void PlayBGMInside();
    static void PlayBGMOutside();
    // Follows a flip of the sound switch: the current track starts over, or the music stops.
    static void ChangeBGMState();
    // Pauses the music while an advertisement is on screen; a second pause does nothing.
    static void BGM_Pause();
    // After the advertisement: resumes where it paused, when sound is on. Without a pause:
    // nothing.
    static void BGM_Continue();

private:
    SceneInstance<AudioCenter> mSlot{instance, this};
    void PlayBGM(const std::shared_ptr<const eng::SoundClip>& track, const char* what);
    void StartCurrent(eng::AudioService& player);

    std::set<int> mWarnedIds;  // ids already reported as not loaded
};
