#pragma once
// The sound centre: effects loaded once by name and played by id as overlapping one-shots,
// and one looping music track at a time, switched between the lobby and the in-game track.
// Both obey the sound switch (Util::CanSound). The ad policy pauses the music while an
// advertisement is on screen. One per scene; every operation is static and acts on instance.
//
// The effect player and the music player are the engine's audio service (svc().audio).
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/resources/sound_clip.h"
#include "engine/scene/component.h"

namespace eng {
class AudioService;
}

class AudioCenter : public eng::Component {
public:
    // The first sound centre awoken; a second one removes itself.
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
    bool mIsBgmPause = false;                        // paused for an advertisement
    eng::AudioService* audioSource = nullptr;       // the effect player, taken on the first frame

    ~AudioCenter() override;
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // The id of a sound name: a 32-bit FNV-1a hash of the name, the same in every run.
    static int SoundId(std::string_view soundName);

    // Loads "Sounds/" + soundName into audioDic under its id (replacing a clip loaded before)
    // and returns the id. A missing file is logged and leaves audioDic as it was.
    static int loadSound(std::string_view soundName);
    // Once, over whatever plays, when sound is on.
    static void playSound(int soundId);

    static void PlayBGMInside();
    static void PlayBGMOutside();
    // Follows a flip of the sound switch: the current track starts, or the music stops.
    static void ChangeBGMState();
    static void BGM_Pause();
    static void BGM_Continue();

private:
    void PlayBGM(const std::shared_ptr<const eng::SoundClip>& track, const char* what);
    void StartCurrent(eng::AudioService& player);
};
