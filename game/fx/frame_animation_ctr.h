#pragma once
// Plays the "new record" picture sequence on its node's image once, at 24 pictures a second,
// then hides the node. Every enabling plays it again from the first picture.
#include <memory>
#include <vector>

#include "engine/resources/sprite.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"

class FrameAnimationCtr : public eng::Component {
public:
    static constexpr int FPS = 24;

    std::vector<std::shared_ptr<eng::Sprite>> sprites;  // loaded at creation, in resource order
    eng::Ref<eng::Image> img;                           // the image of this node
    eng::RoutineHandle AnimationPlay;                   // the running play routine

    // Loads the pictures of "Texture2D/UIMain/FrameNewrecord001" then "...002".
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine Play(int fps);
};
