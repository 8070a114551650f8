// GameManager: the landing judgement, step counting, points, combos, diamonds and colours.
#include <charconv>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/mesh/material.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/i18n/language_manager.h"
#include "game/level/game_helper.h"
#include "game/level/item_type.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/platform.h"

namespace {

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kPraiseColor{1.0f, 0xF7 / 255.0f, 0x1D / 255.0f, 1.0f};  // #FFF71D
constexpr glm::vec4 kPraiseOutline{1.0f, 0.6196f, 0.1059f, 1.0f};

// What one landing does besides its own actions.
struct Outcome {
    // These defaults describe a plain landing. A switch case that collects something overwrites
    // all four fields at once through collect.
    bool collected = false;
    EffectType effect = EffectType::Common;
    bool perfect = false;
    int vibration = 30;
};

// The floating text is a UI text (markup understood) or a 3D text (plain, coloured).
void WriteBonusText(eng::Node& node, const std::string& markup, const std::string& plain,
                    bool praise) {
    // A node may carry either kind of text or both, and each one found is written. Digits are
    // localised after the assignment because the call edits the stored string in place.
    if (auto* text = node.GetComponent<eng::Text>()) {
        text->text = markup;
        LanguageManager::LocalizeDigits(LanguageManager::Current(), text->text);
        // Praise gets its colour from the markup, so the text's own colour is set only for a plain
        // bonus. The 3D text below has no markup and takes its colour directly.
        if (!praise) text->color = kWhite;
        if (auto* outline = node.GetComponent<eng::Outline>())
            outline->effectColor = praise ? kPraiseOutline : kBlack;
    }
    if (auto* mesh = node.GetComponent<eng::TextMesh>()) {
        mesh->text = plain;
        LanguageManager::LocalizeDigits(LanguageManager::Current(), mesh->text);
        mesh->color = praise ? kPraiseColor : kWhite;
        mesh->outlineColor = praise ? kPraiseOutline : kBlack;
    }
}

}  // namespace

// PlayerMove calls this once per landing. A ray down from the ball finds what it stands on; the
// platform's item type and the tag of the node hit then decide the result, and points, effect,
// sound and vibration follow from it.
void GameManager::CheckIfPlayerIsGrounded() {
    if (isGameOver) return;
    eng::Node* carrier = playerParent.get();
    eng::Node* ball = playerSphere.get();
    if (!carrier || !ball) return;
    // The start platform of a fresh run is never judged.
    if (!(carrier->position().z > 0.0f)) return;

    eng::RaycastHit hit;
    const eng::Physics* physics = eng::svc().physics;
    // Without a physics service nothing counts as ground, so the landing is treated as a fall.
    const bool grounded =
        physics &&
        physics->Raycast(ball->position(), ball->TransformDirection({0.0f, -1.0f, 0.0f}), hit);
    if (!grounded || !hit.node) {
        // The cause is stored before GameOver is called, so it is already in place while that
        // runs.
        lastEndCause = RunEndCause::Fell;
        GameOver();
        mAutoJumpSteps = 0;
        return;
    }

    eng::Node* h = hit.node;
    // The platform is looked for on the parent of the node hit first, and the wider search runs
    // only if that fails. If neither finds one, the type is Non and the landing still scores as a
    // plain one.
    Platform* P = h->parent() ? h->parent()->GetComponent<Platform>() : nullptr;
    if (!P) {
        P = h->GetComponentInParent<Platform>();
        if (!P)
            eng::Log::Warning(
                eng::Cat("GameManager: the ball landed on \"", h->Path(),
                         "\", which belongs to no platform; counted as a plain landing"));
    }
    const ItemType type = P ? P->mItemType : ItemType::Non;
    // The type says what the platform offers, the tag which part was hit. On a Diamond platform
    // only a node tagged "diamond" collects; landing beside it is a plain landing.
    const std::string& tag = h->tag();
    Outcome out;
    auto collect = [&out](EffectType effect, bool perfect, int vibration) {
        out = {true, effect, perfect, vibration};
    };

    switch (type) {
        case ItemType::Resize:
            if (tag == "resize") {
                ResizePlatforms();
                PlayerStartRotate(PropType::ReSize);
                ChangeColor();
                collect(EffectType::GetRisize, false, 50);
            } else {
                PlayerEndRotate();
            }
            break;
        case ItemType::Perfect:
            if (tag == "perfect") {
                // Raised before AddPoint runs, so this landing already earns the higher value: a
                // streak at 2 becomes 3 and pays 3. Missing the centre of a Perfect platform puts
                // it back to 1, while other platforms leave the streak alone. The saturating add
                // stops at the limit instead of overflowing.
                pointIncreaseValue = Util::SaturatingAdd(pointIncreaseValue, 1);
                PlayerStartRotate(PropType::Normal);
                Add1Combo();
                collect(EffectType::GetPerfect, true, 50);
            } else {
                pointIncreaseValue = 1;
                PlayerEndRotate();
            }
            break;
        case ItemType::Thorns:
            // Thorns end the run only with neither a shield nor auto-jump. The early return skips
            // points, effect, sound and vibration.
            if (tag == "thorns" && mShieldSteps <= 0 && mAutoJumpSteps <= 0) {
                PlayerEndRotate();
                lastEndCause = RunEndCause::Thorns;
                GameOver();
                return;
            }
            // Reached by landing beside the thorns as well as by passing over them protected; both
            // count like a perfect landing.
            pointIncreaseValue = Util::SaturatingAdd(pointIncreaseValue, 1);
            Add1Combo();
            PlayerStartRotate(PropType::Normal);
            collect(EffectType::SkipThorns, true, 50);
            break;
        case ItemType::Diamond:
            if (tag == "diamond") {
                Add1Diamond();
                collect(EffectType::GetDiamond, false, 50);
            }
            PlayerEndRotate();
            break;
        case ItemType::SpeedUp:
            if (tag == "speedup") {
                StartSpeedUpBuff();
                collect(EffectType::Common, false, 30);
            }
            PlayerEndRotate();
            break;
        case ItemType::Slow:
            if (tag == "slow") {
                StartSlowBuff();
                collect(EffectType::Common, false, 30);
            }
            PlayerEndRotate();
            break;
        case ItemType::Shield:
            if (tag == "shield") {
                StartShieldBuff();
                collect(EffectType::Common, false, 30);
            }
            PlayerEndRotate();
            break;
        case ItemType::BigSize:
            if (tag == "bigsize") {
                AudioCenter::playSound(AudioCenter::SoundBigSize);
                PlatformLargen();
                collect(EffectType::GetBigsize, false, 50);
            }
            PlayerEndRotate();
            break;
        default:
            // Also takes landings on no platform, whose type is Non.
            PlayerEndRotate();
            break;
    }

    // The floating text stands over the hit point itself: pinned to z = 0 it would be left
    // behind the camera after the first bounce.
    if (eng::Node* b = bonusText.get())
        b->SetPosition({hit.point.x, hit.point.y + 0.8f, hit.point.z});
    if (P) P->OnPlayerBounce(out.collected);
    // Must come after the switch, which sets pointIncreaseValue, and after the bonus text was
    // placed, because showTexts starts the rise from the text's current y.
    AddPoint(out.perfect);
    PlayEffect(out.effect, hit.point + glm::vec3(0.0f, 0.16f, 0.0f), P);
    PlaySound(out.effect);
    Vibrate(out.vibration);
}

// Runs at the end of a flight, before the landing is judged, so a bounce that ends in a fall is
// counted too.
void GameManager::AddSteps() {
    ++mSteps;
    ++mBounceSteps;
    ++mStepsForScale;
    // One payload kept for the whole session: a bounce sends it without allocating.
    mStepsEvent.Clear();
    mStepsEvent.Add(mBounceSteps);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::UpdateSteps, mStepsEvent);

    // With 50 platforms this calls SuccessRace when mBounceSteps reaches 49.
    if (GameHelper::GetNumberOfPlatform() == mBounceSteps + 1) SuccessRace();

    if (mSpeedSteps > 0) {
        // The old value is compared, so the buff ends on the step that takes the counter from 1 to
        // 0. The flag is still needed to choose which effect to hide and is reset after that,
        // before PlayerMove reads the next bounce's speed.
        if (mSpeedSteps-- == 1) {
            ShowOrHideBuffEffect(mSpeedFlag == kSlowFlag ? BuffType::Slow : BuffType::SpeedUp,
                                 false);
            mSpeedFlag = kNormalFlag;
        }
    }
    if (mShieldSteps > 0) {
        // As this runs before the landing check, a shield of 3 steps guards the next two landings:
        // the counter is 2, then 1, and already 0 at the third.
        if (mShieldSteps-- == 1) ShowOrHideBuffEffect(BuffType::Shield, false);
    }

    // Back to normal jumping, which is one of the two conditions UpdateCamPosZ needs to follow the
    // ball.
    if (mAutoJumpSteps <= 0) {
        jumpMode = JumpMode::NormalJump;
        return;
    }
    AutoCamera = false;
    jumpMode = JumpMode::AutoJump;
    --mAutoJumpSteps;
    const int max = GameHelper::AutoJumpStepMax;
    // The gauge empties as the flights are used up: 3 left of 10 shows 0.3 with the caption "3".
    // At zero the combo caption returns. A maximum of 0 gives an empty gauge instead of a division
    // by zero.
    SetGauge(max > 0 ? static_cast<float>(mAutoJumpSteps) / static_cast<float>(max) : 0.0f,
             mAutoJumpSteps > 0 ? std::to_string(mAutoJumpSteps) : ComboCaption());
}

void GameManager::AddPoint(bool isperfect) {
    if (isGameOver) return;
    point = Util::SaturatingAdd(point, pointIncreaseValue);
    SetPointText();
    showTexts(isperfect);
    // Landed on the platform before the finish: a closing bonus and the end camera.
    if (GameHelper::GetNumberOfPlatform() == mSteps + 2) {
        // Reached with mSteps at 48 on a run of 50 platforms.
        jumpMode = JumpMode::NormalJump;
        cameraMode = CameraMode::End;
        // The increase is added twice more, so an increase of 3 pays 9 in all on this landing.
        point =
            Util::SaturatingAdd(Util::SaturatingAdd(point, pointIncreaseValue), pointIncreaseValue);
        SetPointText();
        showTexts(isperfect);
    }
}

// Any bonus still on show is stopped and hidden first, so its old tweens cannot work against the
// new ones. This also lets AddPoint call it twice in one landing.
void GameManager::showTexts(bool perfect) {
    hideTexts(false);
    eng::Node* b = bonusText.get();
    if (!b) return;
    // Written into kept buffers: a bounce shows its bonus without allocating.
    char digits[16];
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    // Sixteen characters are enough for any 32-bit integer, which needs 11 at most.
    const std::string_view plus(
        digits,
        static_cast<std::size_t>(
            std::to_chars(digits, digits + sizeof digits, pointIncreaseValue).ptr - digits));
    eng::TweenRef grow;
    if (perfect) {
        const std::string word = GameHelper::GetPerfectMessage();
        // With the word "Great" and an increase of 3 the plain text is "Great", a line break and
        // "+3". The markup version is the same text wrapped in a colour tag.
        mBonusPlain.assign(word).append("\n+").append(plus);
        mBonusMarkup.assign("<color=#FFF71DFF>").append(mBonusPlain).append("</color>");
        WriteBonusText(*b, mBonusMarkup, mBonusPlain, true);
        grow = eng::Tween::Scale(b, 1.2f, 0.1f).SetEase(eng::Ease::OutSine);
    } else {
        mBonusPlain.assign("+").append(plus);
        WriteBonusText(*b, mBonusPlain, mBonusPlain, false);
        grow = eng::Tween::Scale(b, 1.0f, 0.1f).SetEase(eng::Ease::OutSine);
    }
    const float y = b->position().y;
    // The steps play one after another: grow for 0.1 s, rise by 0.7 for 0.35 s, shrink for 0.1 s,
    // about 0.55 s in total.
    eng::Tween::Sequence()
        .Append(grow)
        .Append(eng::Tween::MoveY(b, y + 0.7f, 0.35f))
        .Append(eng::Tween::Scale(b, 0.0f, 0.1f));
}

void GameManager::hideTexts(bool withAnim) {
    eng::Node* b = bonusText.get();
    if (!b) return;
    // Running tweens are killed first; a scale tween left alive would overwrite the new scale on
    // its next update.
    eng::Tween::Kill(b);
    if (withAnim)
        eng::Tween::Scale(b, 0.0f, 0.1f);
    else
        b->SetLocalScale(glm::vec3(0.0f));
}

// Combos are not gathered during auto-jump, so the gauge then shows only the remaining flights.
void GameManager::Add1Combo() {
    if (mAutoJumpSteps > 0) return;
    FlyPickupIcon();
    ++mCombos;
    const int max = GameHelper::ComboMax;
    // A ComboMax of 0 shows a full gauge instead of dividing by zero, and the test below then
    // starts auto-jump on the first combo.
    SetGauge(max > 0 ? static_cast<float>(mCombos) / static_cast<float>(max) : 1.0f,
             ComboCaption());
    if (mCombos >= max) {
        // StartAutoJump has to come first because it sets the step count that the new caption
        // shows.
        StartAutoJump();
        mCombos = 0;
        SetGauge(0.0f, std::to_string(mAutoJumpSteps));
    }
}

// Sends an icon from the ball to the clock in the HUD, then parks it in the pool for the next
// combo. It is decoration only: Add1Combo counts the same whether or not an icon can be shown.
void GameManager::FlyPickupIcon() {
    eng::Node* root = mUIRoot.get();
    if (!root) return;  // no HUD canvas: the gauge alone tells the combo
    ObjEffectManager* pool = ObjEffectManager::Instance;
    eng::Node* icon = pool ? pool->Get(kPickupIcon) : nullptr;
    if (!icon) icon = MakePickupIcon();
    if (!icon) return;
    icon->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    icon->SetParent(root, true);
    icon->SetLocalScale(glm::vec3(1.0f));

    const eng::NodeRef iconRef = icon;
    // Runs after the flight, when the icon may already be gone, so it is looked up again. With no
    // pool to take it, the icon is destroyed rather than left on the canvas.
    auto park = [iconRef] {
        eng::Node* n = iconRef.get();
        if (!n) return;
        if (ObjEffectManager* p = ObjEffectManager::Instance)
            p->Recovery(kPickupIcon, n);
        else
            n->scene().Destroy(n);
    };

    eng::Ref<eng::RectTransform> rt = icon->GetComponent<eng::RectTransform>();
    eng::Camera* cam = MainCamera();
    eng::Node* carrier = playerParent.get();
    eng::RectTransform* clock = mClockUI ? mClockUI->GetComponent<eng::RectTransform>() : nullptr;
    // If there is nothing to fly from or to, the icon rests for the same 0.4 s and is then parked,
    // so it still finds its way back.
    if (!rt || !cam || !carrier || !clock) {
        eng::Tween::DelayedCall(0.4f, park).SetTarget(icon);
        return;
    }
    // The ball is in the world and the icon on the canvas, so the start point, a little below and
    // left of the carrier, is converted to screen coordinates.
    const glm::vec3 screen =
        cam->WorldToScreenPoint(carrier->position() + glm::vec3(-0.2f, -1.3f, 0.0f));
    rt->SetScreenPivot({screen.x, screen.y});
    eng::Tween::To([rt] { return rt ? rt->screenPivot() : glm::vec2(0.0f); },
                   [rt](glm::vec2 p) {
                       if (rt) rt->SetScreenPivot(p);
                   },
                   clock->screenPivot(), 0.4f)
        .SetTarget(icon)
        .OnComplete(park);
}

// Counts a diamond both in the balance and in what this run has earned, and only while the run is
// going.
void GameManager::Add1Diamond() {
    if (isGameOver) return;
    diamond = Util::SaturatingAdd(diamond, 1);
    earnedDiamond = Util::SaturatingAdd(earnedDiamond, 1);
    RefreshDiamondText();
}

// Unlike Add1Diamond this works after game over as well and leaves earnedDiamond alone.
void GameManager::ForceAdd1Diamond() {
    diamond = Util::SaturatingAdd(diamond, 1);
    RefreshDiamondText();
    AudioCenter::playSound(AudioCenter::SoundDiamond);
}

void GameManager::Fly1Diamond() {
    diamond = Util::SaturatingAdd(diamond, 1);
    RefreshDiamondText();
    AudioCenter::playSound(AudioCenter::SoundDiamond);
    // Starts from the stored total rather than from the diamond field, and saves the sum. The text
    // is written after RefreshDiamondText, so diamondText ends up showing the stored total.
    const int v = Util::SaturatingAdd(Util::GetDiamond(), 1);
    LanguageManager::SetNumber(diamondText.get(), v);
    Util::SetDiamond(v);
}

void GameManager::ChangeColor() {
    const int n = static_cast<int>(colors.size());
    if (n == 0) {
        eng::Log::Warning(
            "GameManager.ChangeColor: the scene sets no platform colours; the colour stays");
        return;
    }
    int i = 0;
    if (eng::Random* r = eng::svc().random) i = r->Range(0, n);
    // A draw equal to the current colour moves on by one and wraps at the end: with 4 colours and
    // colorIndex 3, a draw of 3 becomes 4 and then 0. With a single colour it stays the same.
    if (i == colorIndex) i += 1;
    if (i >= n) i = 0;
    colorIndex = i;
    std::shared_ptr<eng::Material> material = plateformMaterial;
    if (!material) {
        eng::Log::Warning(
            "GameManager.ChangeColor: no plateformMaterial in the scene; nothing to recolour");
        return;
    }
    // Both lambdas hold a shared pointer, which keeps the material alive for the whole second of
    // the fade. The fade starts from the colour the material has now, so a change in mid-fade does
    // not jump.
    eng::Tween::To([material] { return material->color; },
                   [material](glm::vec4 c) { material->color = c; }, colors[i], 1.0f)
        .SetTarget(&node());
}
