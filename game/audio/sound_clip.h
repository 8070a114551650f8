#pragma once
// On templates that carry their own sound: plays the clip each time the node is enabled and,
// once it has finished, hands the node back to the effect pool under Key. With sound off the
// clip runs silently, so the node is recycled at the same moment either way.
#include <memory>
#include <string>

#include "engine/audio/audio_service.h"
#include "engine/resources/sound_clip.h"
#include "engine/scene/component.h"

class SoundClip : public eng::Component {
public:
    std::shared_ptr<const eng::SoundClip> mAudioClip;  // set by the template
    std::string Key;  // the pool key: the template path the node was made from

    void OnEnable() override;
    void OnUpdate() override;

    eng::Voice voice() const { return mAudio; }

private:
    void Recycle();

    eng::Voice mAudio = 0;  // this node's play on the effect player
    bool mRecycled = false;
};
