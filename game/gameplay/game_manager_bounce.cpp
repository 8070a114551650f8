// GameManager: one bounce, steering, the camera's z follow and the model's spin.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/gameplay/game_manager.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"

namespace {

// Without a time service the step is 0, so OnUpdate adds no spin and no steering that frame.
float DeltaTime() { return eng::svc().time ? eng::svc().time->deltaTime() : 0.0f; }

}  // namespace

// One call plays one bounce. It first judges the landing the ball has just made, then starts the
// height and forward tweens; the forward tween's completion calls PlayerMove again, so the run is
// a chain that stops as soon as a call returns early.
void GameManager::PlayerMove() {
    CheckStepsAsFog(mSteps);
    CheckIfPlayerIsGrounded();
    // The ground check above can set isGameOver. Returning before any tween starts is what breaks
    // the chain.
    if (isGameOver) {
        if (eng::Node* b = bonusText.get()) b->SetLocalScale(glm::vec3(0.0f));
        return;
    }
    eng::Node* carrier = playerParent.get();
    eng::Node* ball = playerSphere.get();
    if (!carrier || !ball) {
        eng::Log::Error(
            "GameManager.PlayerMove: the scene has no playerParent or playerSphere; no bounce");
        return;
    }

    // d is the time of half a bounce. The flag is read after the landing was judged, so a speed
    // buff picked up on this landing already sets the pace of this bounce.
    const float d = GameHelper::GetRoleSpeed(mSpeedFlag);
    speedBounceInSeconds = d;

    // Two yoyo loops are one rise and one fall of d seconds each. With d = 0.25 the ball is down
    // again after 0.5 s, just when the forward tween of 2 * d ends.
    eng::Tween::MoveY(ball, kBounceHeight, d)
        .SetEase(playerAnimEase)
        .SetLoops(2, eng::LoopType::Yoyo);

    // On the last auto-jump flight next stays null, which sends the carrier to x = 0. EndAutoJump
    // leaves the counter at 1; AddSteps takes it to 0 when the flight completes.
    if (mAutoJumpSteps > 0) {
        Platform* next = nullptr;
        if (mAutoJumpSteps == 1)
            EndAutoJump();
        else
            next = GetNextPlatform();
        StartAutoJumpDrop(*carrier, next, 2.0f * d);
    }

    // Here posZTarget is still the row just landed on. Setting z to it exactly keeps tween
    // rounding from adding up over a run. With posZTarget 8 and zDistance 4, the carrier is put at
    // 8 and flies to 12.
    glm::vec3 p = carrier->position();
    p.z = posZTarget;
    carrier->SetPosition(p);
    posZTarget += zDistance;

    // The order on completion matters: AddSteps counts the bounce and runs down the buffs before
    // PlayerMove judges the landing with those values. OnUpdate uses this handle to tell whether a
    // bounce is in flight.
    mForwardTween = eng::Tween::MoveZ(carrier, posZTarget, 2.0f * d)
                        .SetEase(eng::Ease::Linear)
                        .OnUpdate([this] { UpdateCamPosZ(); })
                        .OnComplete([this] {
                            AddSteps();
                            ScalePlatforms();
                            PlayerMove();
                        });
}

void GameManager::StartAutoJumpDrop(eng::Node& carrier, Platform* target, float seconds) {
    // The drop point is read again every frame: a moving platform slides on during the
    // flight, and a drop point taken at take-off would be off the pad by landing.
    const eng::NodeRef carrierRef = &carrier;
    // Both nodes are held as references that are looked up each frame, since either may be gone
    // before the tween ends. If the platform goes, the last drop x read still serves.
    const eng::Ref<Platform> targetRef(target);
    const float fromX = carrier.position().x;
    float lastX = target ? target->GetAutoJumpDropX() : 0.0f;
    eng::Tween::To([] { return 0.0f; },
                   [carrierRef, targetRef, fromX, lastX](float progress) mutable {
                       eng::Node* c = carrierRef.get();
                       if (!c) return;
                       if (const Platform* p = targetRef.get()) lastX = p->GetAutoJumpDropX();
                       glm::vec3 pos = c->position();
                       // Blends from the take-off x to the newest drop x, so at progress 1 the
                       // carrier is on the drop point wherever it has moved. From 2 to -1,
                       // progress 0.5 gives 0.5. Only x changes, leaving z to the forward tween.
                       pos.x = fromX + (lastX - fromX) * progress;
                       c->SetPosition(pos);
                   },
                   1.0f, seconds)
        .SetTarget(&carrier);
}

void GameManager::OnUpdate() {
    // The lobby builds the spare child platforms and the effects, one of each a frame: play then
    // never builds them. Two children a row at most; after the first lane the pool already
    // holds that many.
    if (gameState == GameState::lobby && !gameIsStarted) {
        if (SmallPool* pool = SmallPool::Instance)
            pool->KeepSpares(platformTemplate, 2 * kMostRowsWithChildren, 1);
        WarmEffectPool();
    }
    // Spin and steering belong to a bounce in flight: nothing in the lobby, the countdown or
    // after the run has ended.
    if (!mForwardTween.IsActive() || isGameOver) return;
    const float dt = DeltaTime();

    if (eng::Node* inner = playerInner.get()) {
        if (mIsRotateLeft) {
            // Degrees per second scaled by the frame time: Direction 1 and dt 0.02 give 12 degrees
            // here, and 20 in the branch below. Multiplying on the right turns the model about its
            // own axes.
            const float deg = static_cast<float>(Direction) * 600.0f * dt;
            inner->SetLocalRotation(
                inner->localRotation() *
                eng::pm::AngleAxis(glm::radians(deg), glm::vec3(-1.0f, 0.0f, 0.0f)));
        } else if (mIsRotate) {
            const float deg = static_cast<float>(Direction) * 1000.0f * dt;
            inner->SetLocalRotation(
                inner->localRotation() *
                eng::pm::AngleAxis(glm::radians(deg), glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }

    // StartAutoJumpDrop writes the carrier's x during auto-jump, so steering must stay out. The
    // spin above still runs.
    if (mAutoJumpSteps > 0) return;

    eng::Input* input = eng::svc().input;
    const bool held = input && input->GetMouseButton(0);
    if (!held) {
        mLastTouchX = 0.0f;
        return;
    }
    // Zero means no press recorded yet. The first frame of a press only stores its position;
    // steering begins on a later frame.
    if (mLastTouchX == 0.0f) {
        mLastTouchX = GetPositionTouchX();
        return;
    }
    eng::Node* carrier = playerParent.get();
    if (!carrier) return;
    float t = GetPositionTouchX();
    if (GameHelper::ENDLESS_LEVEL() <= GlobalForm::MultiplePlatformLevel)
        t = std::clamp(t, -3.5f, 3.5f);
    // Closes a share of the gap each frame: dt 0.02 gives k = 0.2, so from x 0 towards 2 the
    // carrier moves 0.4. The cap at 1 keeps a frame longer than 0.1 s from overshooting.
    const float k = std::clamp(10.0f * dt, 0.0f, 1.0f);
    glm::vec3 p = carrier->position();
    p.x += (t - p.x) * k;
    carrier->SetPosition(p);
}

// Turns the pointer's place across the screen into a target x, with the middle as 0. At pixel 750
// of 1000, u is 0.25, and a mSwipeSensibility of 8 gives 2. Without input or screen the result is
// 0.
float GameManager::GetPositionTouchX() const {
    const eng::Input* input = eng::svc().input;
    const eng::Screen* screen = eng::svc().screen;
    float u = 0.0f;
    if (input && screen) {
        // The mouse stands in for the first touch on a desktop, so touch 0 serves both.
        const float width = static_cast<float>(std::max(1, screen->width()));
        if (input->touchCount() > 0)
            u = input->GetTouch(0).position.x / width - 0.5f;
        else
            u = input->mousePosition().x / width - 0.5f;
    }
    // A pointer outside the window would otherwise give a target beyond the range of half the
    // sensibility on either side.
    u = std::clamp(u, -0.5f, 0.5f);
    return mSwipeSensibility * u;
}

// Runs on each update of the forward tween and changes only z. AddSteps switches it off during
// auto-jump through jumpMode and AutoCamera.
void GameManager::UpdateCamPosZ() {
    if (jumpMode != JumpMode::NormalJump || !AutoCamera) return;
    eng::Node* cam = mMainCamera.get();
    eng::Node* carrier = playerParent.get();
    if (!cam || !carrier) return;
    glm::vec3 p = cam->position();
    p.z = carrier->position().z - kCameraTrailZ;
    cam->SetPosition(p);
}

void GameManager::PlayerStartRotate(PropType propType) {
    int draw = 0;
    if (eng::Random* r = eng::svc().random) draw = r->Range(0, 2);
    // Without a random source draw stays 0 and the spin direction is 1.
    Direction = draw == 0 ? 1 : -1;
    if (propType == PropType::ReSize) {
        mIsRotate = false;
        PlayerEndRotate();
        mIsRotateLeft = true;
    } else {
        mIsRotateLeft = false;
        // PlayerEndRotate clears whichever spin flag is set, so the new flag has to be raised
        // after this call.
        PlayerEndRotate();
        mIsRotate = true;
    }
}

// The model is turned upright only if a spin was on, so calling this on a landing without a spin
// changes nothing.
void GameManager::PlayerEndRotate() {
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (mIsRotate) {
        mIsRotate = false;
        if (eng::Node* inner = playerInner.get()) inner->SetLocalRotation(identity);
    }
    if (mIsRotateLeft) {
        mIsRotateLeft = false;
        if (eng::Node* inner = playerInner.get()) inner->SetLocalRotation(identity);
    }
}
