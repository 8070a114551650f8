// GameManager: buffs and their effect nodes, auto-jump, and a landing's effect, sound and
// vibration.
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/templates.h"
#include "engine/ui/text.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/fx/particle_auto_over.h"
#include "game/gameplay/game_manager.h"
#include "game/host/ssp_manager.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/platform.h"

namespace {

const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// ------------------------------------------------------------------------------- buffs

void GameManager::StartSpeedUpBuff() {
    // The counter is set, not added to, so a second pickup refills the buff instead of lengthening
    // it. AddSteps counts it down by one per bounce and restores the normal speed at zero.
    mSpeedSteps = kBuffSteps;
    mSpeedFlag = kSpeedUpFlag;
    ShowOrHideBuffEffect(BuffType::SpeedUp, true);
    AudioCenter::playSound(AudioCenter::SoundSpeed);
}

// Shares mSpeedSteps and mSpeedFlag with the speed-up buff, so whichever of the two was picked up
// last replaces the other.
void GameManager::StartSlowBuff() {
    mSpeedSteps = kBuffSteps;
    mSpeedFlag = kSlowFlag;
    ShowOrHideBuffEffect(BuffType::Slow, true);
    AudioCenter::playSound(AudioCenter::SoundSlow);
}

// Has its own counter and so can run beside a speed buff. While it is above zero,
// CheckIfPlayerIsGrounded lets a landing on thorns pass.
void GameManager::StartShieldBuff() {
    mShieldSteps = kBuffSteps;
    ShowOrHideBuffEffect(BuffType::Shield, true);
    AudioCenter::playSound(AudioCenter::SoundShield);
}

// Returns the effect kept in slot, or builds it under anchor on first use and stores it there. The
// result is null when the template is missing, so callers have to check it.
eng::Node* GameManager::BuffEffectNode(eng::NodeRef& slot, const char* path,
                                       const eng::NodeRef& anchor) {
    // A node already marked for destruction can still be found through the slot but will soon
    // vanish, so it counts as gone and a new one is built.
    if (eng::Node* n = slot.get(); n && !n->destroyPending()) return n;
    // A path that failed once is remembered, so it is neither tried nor logged again on later
    // pickups.
    if (mMissingTemplates.count(path)) return nullptr;
    eng::Node* n = mTemplates.Instantiate(path, anchor.get());
    if (!n) {
        mMissingTemplates.insert(path);
        eng::Log::Error(eng::Cat("GameManager: buff effect ", path,
                                 " not found under assets/; the buff runs without its effect"));
        return nullptr;
    }
    // The local transform is reset so that the effect sits exactly on its anchor, whatever the
    // template was saved with.
    n->SetLocalPosition(glm::vec3(0.0f));
    n->SetLocalRotation(kIdentity);
    n->SetLocalScale(glm::vec3(1.0f));
    slot = n;
    return n;
}

// Speed-up and slow exclude each other: showing one hides the other, while hiding one leaves the
// other as it is. The shield and auto-jump effects are independent. This changes nodes only; the
// step counters belong to the Start methods and AddSteps.
void GameManager::ShowOrHideBuffEffect(BuffType type, bool show) {
    // Accepts null, so a buff whose effect is missing passes through here without harm.
    auto set = [show](eng::Node* n) {
        if (n) n->SetActive(show);
    };
    switch (type) {
        case BuffType::SpeedUp: {
            set(BuffEffectNode(mSpeedUpEffect, kSpeedUpEffect, SpeedUpPos));
            set(effectSpeedLine.get());
            if (show) {
                // BuffEffectNode may build the slow effect at this moment if it was never shown; a
                // new node that starts active is switched off again at once.
                eng::Node* slow = BuffEffectNode(mSlowEffect, kSlowEffect, SlowPos);
                if (slow && slow->activeSelf()) slow->SetActive(false);
            }
            break;
        }
        case BuffType::Slow: {
            set(BuffEffectNode(mSlowEffect, kSlowEffect, SlowPos));
            if (show) {
                eng::Node* fast = BuffEffectNode(mSpeedUpEffect, kSpeedUpEffect, SpeedUpPos);
                if (fast && fast->activeSelf()) fast->SetActive(false);
            }
            break;
        }
        case BuffType::Shield:
            set(BuffEffectNode(mShieldEffect, kShieldEffect, ShieldPos));
            break;
        case BuffType::AutoJump:
            set(BuffEffectNode(mAutoJumpEffect, kAutoJumpEffect, AutoJumpPos));
            break;
        default:
            break;
    }
}

// Reads the slots directly, so unlike ShowOrHideBuffEffect it does not build an effect just to
// hide it.
void GameManager::HideAllBuffEffect() {
    for (eng::NodeRef* slot : {&mSlowEffect, &mShieldEffect, &mSpeedUpEffect, &mAutoJumpEffect})
        if (eng::Node* n = slot->get()) n->SetActive(false);
}

// ------------------------------------------------------------------------------- auto-jump

void GameManager::StartAutoJump() {
    // Add1Combo calls this while a landing is being judged. PlayerMove then finds the counter
    // above zero and makes the very next flight a guided one.
    mAutoJumpSteps = GameHelper::AutoJumpStepMax;
    SetActive(effectSpeedLine, true);
    ShowOrHideBuffEffect(BuffType::AutoJump, true);
    AudioCenter::playSound(AudioCenter::SoundAutoJump);
    // Steering is off during auto-jump. Clearing the stored touch makes a finger still held at the
    // end count as a new press.
    mLastTouchX = 0.0f;
}

// PlayerMove calls this at the start of the last guided flight, so the rows ahead are rearranged
// while the ball is still in the air. mAutoJumpSteps is not changed here.
void GameManager::EndAutoJump() {
    if (eng::Text* caption = mAutoJumpText.get()) caption->text = ComboCaption();
    SetActive(effectSpeedLine, false);
    ShowOrHideBuffEffect(BuffType::AutoJump, false);
    ResizePlatforms();

    Platform* current = GetCurrPlatform();
    if (!current) {
        eng::Log::Warning(
            "GameManager.EndAutoJump: no platform under the ball; the rows ahead stay where they "
            "are");
        return;
    }
    const int m = current->mIndex;
    const int n = static_cast<int>(GlobalForm::Revive_Platform_Array_Number);
    // Only platforms with m < mIndex < m + n are touched, and the five nearest indexes get the
    // stronger reset. With m = 20 and n = 10, 21 to 25 go through ZeroPosAndItem, 26 to 29 through
    // ZeroXOff, and the rest stay. A platform that has a MainPlatform is passed over.
    for (Platform* p : ListedPlatforms()) {
        if (p->MainPlatform) continue;
        const int i = p->mIndex;
        if (i <= m || i >= m + n) continue;
        if (i > m + 5)
            p->ZeroXOff();
        else
            p->ZeroPosAndItem();
    }
}

// ------------------------------------------------------------------------------- pickup effects

void GameManager::ClearPickupObject() {
    if (eng::Node* root = mUIRoot.get()) {
        EventManager& bus = XSingleton<EventManager>::Instance();
        // One PickUpEffect event goes out for each child tagged "pickup", and none if there is no
        // such child.
        for (std::size_t i = 0; i < root->childCount(); ++i)
            if (eng::Node* child = root->child(i); child && child->CompareTag("pickup"))
                bus.SendListening(EventEnum::PickUpEffect);
    }
    // The effect pool is kept, not cleaned: a parked effect comes back as a new one would (its
    // particles cleared when parked, reseeded when it plays, placed afresh) and draws nothing
    // from the game's random source, so no frame and no run differs. Cleaning would only make
    // them again in play; the pool holds no more than were ever in flight at once.
    SetActive(effectSpeedLine, false);
    // This hides the effects only. mSpeedSteps, mShieldSteps and mAutoJumpSteps keep their values,
    // so the buffs themselves are not ended here.
    ShowOrHideBuffEffect(BuffType::SpeedUp, false);
    ShowOrHideBuffEffect(BuffType::Slow, false);
    ShowOrHideBuffEffect(BuffType::Shield, false);
    ShowOrHideBuffEffect(BuffType::AutoJump, false);
}

void GameManager::RecallEffects(eng::Node& anchor) {
    // Goes from the last child to the first, so a child that leaves the anchor when recalled does
    // not shift those still to be visited. Three children are taken as 2, 1, 0; with none, the
    // test fails before the unsigned index could wrap.
    for (std::size_t i = anchor.childCount(); i-- > 0;)
        if (auto* over = anchor.child(i)->GetComponent<ParticleAutoOver>()) over->PickUpEffect();
}

// Makes a new node on each call; what happens once is the failure, which is logged and remembered
// so that later calls return null at once. The text in without ends the log line and says what the
// game does instead.
eng::Node* GameManager::InstantiateOnce(std::string_view path, std::string_view without) {
    if (mMissingTemplates.count(path)) return nullptr;
    eng::Node* made = mTemplates.Instantiate(path);
    if (!made) {
        mMissingTemplates.emplace(path);
        eng::Log::Error(eng::Cat("GameManager: ", path, " not found under assets/; ", without));
    }
    return made;
}

eng::Node* GameManager::MakeEffect(std::string_view path) {
    eng::Node* fx = InstantiateOnce(path, "shown without the effect");
    if (!fx) return nullptr;
    // The effect finds its way back to the pool under the path it was made from.
    ParticleAutoOver* over = fx->GetComponent<ParticleAutoOver>();
    // A template may come without the component. It is added then, since the effect needs it to
    // carry its pool key.
    if (!over) over = fx->AddComponent<ParticleAutoOver>();
    over->Key = path;
    return fx;
}

// Takes a parked effect if the pool has one and makes a new one otherwise. Parent and position are
// left for the caller to set.
eng::Node* GameManager::SpawnEffectFromPool(std::string_view path) {
    ObjEffectManager* pool = ObjEffectManager::Instance;
    eng::Node* fx = pool ? pool->Get(path) : nullptr;
    if (!fx) fx = MakeEffect(path);
    if (!fx) return nullptr;
    // A pooled effect may still carry the scale and rotation of its last use, so both are reset
    // before it is shown again.
    fx->SetLocalScale(glm::vec3(1.0f));
    fx->SetRotation(kIdentity);
    return fx;
}

// Each call makes at most one effect: it finds the first entry with too few parked nodes, fills it
// by one and returns. An entry with inFlight 3 and one node parked therefore takes two more calls.
void GameManager::WarmEffectPool() {
    ObjEffectManager* pool = ObjEffectManager::Instance;
    if (!pool) return;
    for (const PooledEffect& effect : kPooledEffects) {
        const std::string_view path = effect.path;
        const auto entry = pool->pool().find(path);
        // A path the pool has not seen yet counts as zero parked.
        const std::size_t parked = entry == pool->pool().end() ? 0 : entry->second.mPool.size();
        // Skipping missing templates lets the warm-up move on to the next entry instead of
        // stopping at one that cannot be made.
        if (parked >= static_cast<std::size_t>(effect.inFlight) || mMissingTemplates.count(path))
            continue;
        eng::Node* made = path == kPickupIcon ? MakePickupIcon() : MakeEffect(path);
        if (made) pool->Recovery(path, made);
        // Returns even when nothing was made, which keeps the cost of a frame to one attempt.
        return;
    }
}

void GameManager::PlayEffect(EffectType type, glm::vec3 pos, Platform* platform) {
    // Read after the landing was judged, so the landing that fills the combo gauge and starts
    // auto-jump already shows the hit effect. Resize and big size keep their own effects in either
    // mode.
    const bool autoJump = mAutoJumpSteps > 0;
    std::string_view path;
    switch (type) {
        case EffectType::GetRisize:
            path = kResizeEffect;
            break;
        case EffectType::GetBigsize:
            path = kBigSizeEffect;
            break;
        case EffectType::SkipThorns:
            path = autoJump ? kHitEffect : kThornsEffect;
            break;
        case EffectType::GetDiamond:
            path = autoJump ? kHitEffect : kDiamondEffect;
            break;
        case EffectType::GetPerfect:
            path = autoJump ? kHitEffect : kPerfectEffect;
            break;
        default:
            path = autoJump ? kHitEffect : kLandingEffect;
            break;
    }
    eng::Node* fx = SpawnEffectFromPool(path);
    if (!fx) return;
    eng::Node* anchor = platform ? platform->mEffectPos.get() : nullptr;
    if (anchor) {
        // Under the platform's anchor the effect sinks with the platform.
        anchor->SetPosition(pos);
        fx->SetParent(anchor, true);
        // The anchor was moved to pos first, so a zero offset puts the effect exactly there.
        fx->SetLocalPosition(glm::vec3(0.0f));
    } else {
        // With no anchor the effect is taken out of any earlier parent and placed in world space,
        // where it stays put.
        fx->SetParent(nullptr, true);
        fx->SetPosition(pos);
    }
}

// Picks the sound of the landing itself. A buff pickup is reported as Common, so the jump sound
// plays in addition to the one its Start method plays.
void GameManager::PlaySound(EffectType type) {
    if (!Util::CanSound) return;
    int id = 0;
    switch (type) {
        case EffectType::Common:
            id = AudioCenter::SoundJump;
            break;
        case EffectType::SkipThorns:
            id = AudioCenter::SoundPerfect;
            break;
        case EffectType::GetDiamond:
            id = AudioCenter::SoundDiamond;
            break;
        case EffectType::GetPerfect:
            id = AudioCenter::SoundPerfect;
            break;
        case EffectType::GetRisize:
            id = AudioCenter::SoundResize;
            break;
        case EffectType::Fall:
            id = AudioCenter::SoundRelive;
            break;
        default:
            return;  // big size plays its own sound at pickup
    }
    AudioCenter::playSound(id);
}

// Does nothing when the player's setting is off or there is no bridge, so callers need no check of
// their own.
void GameManager::Vibrate(int milliseconds) {
    if (!Util::CanVibrate) return;
    if (SSPManager* bridge = SSPManager::Instance) bridge->Vibrate(milliseconds);
}
