#include "game/fx/frame_animation_ctr.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "game/fx/sprite_sheet.h"

void FrameAnimationCtr::OnAwake() {
    sprites = LoadAllSprites("Texture2D/UIMain/FrameNewrecord001");
    auto more = LoadAllSprites("Texture2D/UIMain/FrameNewrecord002");
    sprites.insert(sprites.end(), more.begin(), more.end());
    img = node().GetComponent<eng::Image>();
    if (!img)
        eng::Log::Warning(eng::Cat("FrameAnimationCtr on ", node().Path(),
                                   ": no Image on the node — the pictures are not shown"));
}

void FrameAnimationCtr::OnEnable() { AnimationPlay = StartRoutine(Play(FPS)); }

void FrameAnimationCtr::OnDisable() {
    StopRoutine(AnimationPlay);
    AnimationPlay = {};
}

void FrameAnimationCtr::OnDestroy() {
    StopRoutine(AnimationPlay);
    AnimationPlay = {};
}

namespace {
double Now() { return eng::svc().time ? eng::svc().time->time() : 0.0; }
}  // namespace

eng::Routine FrameAnimationCtr::Play(int fps) {
    // Each picture waits for its own due time rather than a fresh 1/fps: a wait ends on the
    // first frame past it, and at 60 frames a second the overshoot of plain waits would stretch
    // the 2 s sequence to 2.4 s.
    const double start = Now();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (eng::Image* image = img.get()) image->sprite = sprites[i];
        const double due = start + static_cast<double>(i + 1) / fps;
        co_await eng::WaitSeconds{static_cast<float>(due - Now())};
    }
    if (!sprites.empty()) node().SetActive(false);
}
