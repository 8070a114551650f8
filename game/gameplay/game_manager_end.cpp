// GameManager: game over, the revive offer and the revive itself, the final restart, and the
// level-passed celebration.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/core/event_params.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/fx/timer_sys.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/teach_touch.h"
#include "game/gameplay/ui_main.h"
#include "game/host/ad_result.h"
#include "game/host/channel_event_data.h"
#include "game/host/skarro_ad_manager.h"
#include "game/i18n/language_manager.h"
#include "game/level/game_helper.h"
#include "game/level/global_form.h"
#include "game/level/platform.h"
#include "game/level/upgrade_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_params.h"

namespace {

constexpr std::string_view kReviveScreen = "UIRevive";
constexpr std::string_view kNewRecordScreen = "UINewRecord";
constexpr std::string_view kPassedScreen = "UIPassedReward";

// Restart runs both after an answered offer and when none was shown, so a screen that TryGetUI
// does not find is a normal case and is passed over.
void CloseScreen(std::string_view name) {
    if (UIBase* ui = UIManager::Instance().TryGetUI(name)) ui->DisAppear();
}

}  // namespace

// The difference is clamped while still a double, because casting a double outside the int32 range
// is undefined behaviour. The ceiling is 2147483647 ms, about 24.8 days.
std::int32_t GameManager::RunMilliseconds(double startTime) {
    const double ms = XSingleton<TimerSys>::Instance().GetMilliSeconds() - startTime;
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(ms, lo, hi));
}

// Ends a run that failed. The early return makes a second call harmless, and since SuccessRace
// sets the same flag, a passed level cannot turn into a loss afterwards.
void GameManager::GameOver() {
    if (isGameOver) return;
    PlaySound(EffectType::Fall);
    Vibrate(150);
    gameState = GameState::end;
    isGameOver = true;
    Util::SetDiamond(diamond);

    // KillAll has to come before the camera shake and the delayed call below. Run later, it would
    // cancel both, and without DelayRevive the run would stop with neither an offer nor a restart.
    eng::Tween::KillAll();
    eng::Tween::Kill(playerParent.get());
    eng::Tween::Kill(playerSphere.get());
    if (eng::Node* cam = mMainCamera.get())
        eng::Tween::ShakePosition(cam, 0.25f, glm::vec3(0.2f, 0.2f, 0.0f), 40, 45.0f, true);
    eng::Tween::DelayedCall(1.0f, [this] { DelayRevive(); }).SetTarget(&node());
    HideTeachFinger();
}

void GameManager::HideTeachFinger() {
    if (UIMain* hud = uIMain.get())
        if (TeachTouch* finger = hud->TeachTouchScript.get()) finger->Hide();
}

// Runs one second after GameOver and either offers a revive or ends the run. With Revive_Times_Max
// at 1, the first fall passes the test (1 > 0) and the second does not (1 > 1), because Revive has
// raised mReviveTimes by then.
void GameManager::DelayRevive() {
    const bool allowed = Util::GetPlayTimes() >= GameHelper::NoAdsTimes &&
                         GlobalForm::Revive_Times_Max > static_cast<float>(mReviveTimes);
    if (allowed) {
        if (UIBase* revive = UIManager::Instance().GetUI(kReviveScreen)) {
            revive->Appear(true);
            return;
        }
        // Without the screen nobody could answer the offer: end the run instead of waiting.
        eng::Log::Error("GameManager.DelayRevive: the revive screen could not be made; restarting");
    }
    Restart(nullptr);
}

// Answers the revive offer; the first parameter must be an AdResult. NoReady and Failed end the
// run, Skipped and Finished both continue it, and a missing or unknown result changes nothing
// beyond stopping the rotation.
void GameManager::Revive(const EventParams* parm) {
    PlayerEndRotate();
    if (!parm || parm->GetCount() == 0) {
        eng::Log::Error("GameManager.Revive: Revive sent without an AdResult; ignored");
        return;
    }
    const AdResult result = parm->Get<AdResult>(0);
    switch (result) {
        case AdResult::NoReady:
        case AdResult::Failed:
            eng::Log::Info("Failed!!!!!!");
            Restart(nullptr);
            return;
        case AdResult::Skipped:
        case AdResult::Finished:
            break;
        default:
            eng::Log::Warning(eng::Cat("GameManager.Revive: unknown AdResult ",
                                       static_cast<int>(result), "; ignored"));
            return;
    }
    eng::Log::Info("Finished!!!!!!");
    // Ad networks may report one reward twice; only a run that has ended can be continued.
    if (!isGameOver) {
        eng::Log::Warning("GameManager.Revive: the run has not ended; a second revive is ignored");
        return;
    }

    CloseScreen(kReviveScreen);
    // Clearing isGameOver lets landings, points and spawning work again, since those methods
    // return early while it is set. With gameIsStarted false, the run waits for the start button
    // shown at the end.
    gameIsStarted = false;
    isGameOver = false;
    ++mReviveTimes;

    HideAllBuffEffect();
    // Zero switches off the narrowing in SpawnPlatform, so the next random row may use the full x
    // range again.
    mPreX = 0.0f;

    // mBounceSteps is left alone on purpose: AddSteps compares it with the platform count to
    // detect the finish, so progress made before the fall still counts.
    mSteps = 0;
    ZeroItemCounters();
    mSpeedSteps = 0;
    mSpeedFlag = kNormalFlag;
    mShieldSteps = 0;
    mAutoJumpSteps = 0;
    mCombos = 0;
    SetGauge(0.0f, "0/" + std::to_string(GameHelper::ComboMax));

    ++ReviveCount;
    ResizePlatforms();

    Platform* current = GetCurrPlatform();
    if (!current) {
        eng::Log::Error("### 复活时，找不到当前跳台 ###");
        Restart(nullptr);
        return;
    }
    // With m = 12 and n = 5, indices 13 to 16 get ZeroXOff and the current platform is handled
    // separately, which makes five indices in a row.
    const int m = current->mIndex;
    const int n = static_cast<int>(GlobalForm::Revive_Platform_Array_Number);
    for (Platform* p : ListedPlatforms())
        if (p->mIndex > m && p->mIndex < m + n) p->ZeroXOff();
    current->ZeroPosAndItem();
    // Only x changes. The carrier keeps its z, by which GetCurrPlatform finds the platform it
    // stands on.
    if (eng::Node* carrier = playerParent.get()) {
        glm::vec3 pos = carrier->position();
        pos.x = 0.0f;
        carrier->SetPosition(pos);
    }

    SetActive(mStartGameButton, true);
    ClearPickupObject();
}

// Closes the whole run, not just one attempt: both revive counters return to zero, so the next run
// gets its full number of offers. The event parameter is unused, which is why other methods pass
// nullptr.
void GameManager::Restart(const EventParams*) {
    ReviveCount = 0;
    if (UpgradeManager::instance) UpgradeManager::instance->SetRandomFog();
    HasbeenFog = false;
    CloseScreen(kReviveScreen);
    ++IsPlayOneTurn;
    mReviveTimes = 0;
    ShowNewRecordUIPanel();
}

void GameManager::ShowNewRecordUIPanel() {
    Util::CleanMemory();
    // The comparison must precede SetBestScore below, or a new record would be measured against
    // itself. An equal score opens no screen.
    if (Util::GetBestScore() < point) {
        if (UIBase* record = UIManager::Instance().GetUI(kNewRecordScreen)) {
            // params lives on the stack until this block ends, so Init must not keep the pointer.
            UIParams params(point);
            record->Init(&params);
            record->Appear(true);
        }
    }
    Util::SetBestScore(point);
    Util::SetTotalScore(point);
    clickedEndSpace();
    ClearPickupObject();
}

// ------------------------------------------------------------------------------- level passed

void GameManager::SuccessRace() {
    if (IsPlayerFirstPlay) GameHelper::RecordNewPlayerLevel();
    gameState = GameState::end;
    isGameOver = true;
    lastEndCause = RunEndCause::Passed;
    HideTeachFinger();
    for (Platform* p : ListedPlatforms()) p->StopAllRoutines();
    Util::SetDiamond(diamond);

    if (eng::Node* inner = playerInner.get())
        eng::Tween::LocalRotate(inner, glm::vec3(0.0f, 180.0f, 0.0f), 0.3f).SetUpdate(true);

    const int level = GameHelper::ENDLESS_LEVEL();
    if (eng::Text* t = pointText.get()) {
        if (LanguageManager::Instance)
            LanguageManager::Instance->SetTextMsg(t, "LEVEL PASSED", level);
        else
            t->text = "LEVEL PASSED " + std::to_string(level);
    }

    // The level is stored as passed in the callback, once the bounce is over, and not here.
    AnimPlayerSuccess([this] { OnSuccessComplete(); });

    if (eng::Node* fx = SpawnEffectFromPool(kFinalEffect)) {
        fx->SetParent(nullptr, true);
        if (eng::Node* carrier = playerParent.get()) fx->SetPosition(carrier->position());
    }
    SpawnDiamondSuccess(20);
}

// Banks the diamonds a second time when the bounce ends, because SpawnDiamondSuccess keeps adding
// some after SuccessRace has stored the count. Without a carrier there is nothing to animate, so
// finish runs at once and the level still completes.
void GameManager::AnimPlayerSuccess(std::function<void()> onComplete) {
    auto finish = [this, onComplete = std::move(onComplete)] {
        Util::SetDiamond(diamond);
        if (onComplete) onComplete();
    };
    eng::Node* carrier = playerParent.get();
    if (!carrier) {
        eng::Log::Error(
            "GameManager.AnimPlayerSuccess: no playerParent; the level ends without its bounce");
        finish();
        return;
    }
    eng::Tween::MoveY(carrier, carrier->position().y + 3.0f, 0.3f)
        .SetEase(eng::Ease::OutCubic)
        .SetLoops(12, eng::LoopType::Yoyo)
        .SetUpdate(true)
        .OnComplete(std::move(finish));
}

void GameManager::SpawnDiamondSuccess(int count) {
    if (count <= 0) return;
    // For 20 diamonds the gap is 1.0, giving delays of 0, 0.15, 0.30 and so on up to 2.85 s. The
    // gap shrinks as the count grows, so the last delay stays below 3 s.
    const float gap = 20.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        eng::Tween::DelayedCall(gap * (static_cast<float>(i) * 0.15f),
                                [this] { ForceAdd1Diamond(); })
            .SetUpdate(true)
            .SetTarget(&node());
}

// ReviveCount has to be reported here, before a later Restart clears it. The level is read once at
// the top, so the event names the level just passed and not the one stored next.
void GameManager::OnSuccessComplete() {
    const int level = GameHelper::ENDLESS_LEVEL();
    if (SkarroAdManager* ads = SkarroAdManager::current) {
        ChannelEventData_LevelEnd data;
        data.SetLevel(level)
            .SetLevelResult(LevelResultType::Win)
            .SetTime(RunMilliseconds(StartTime))
            .SetResurrectionTimes(ReviveCount);
        ads->SendEvent_LevelEnd(&data);
    }
    GameHelper::SetLevelEndless(Util::SaturatingAdd(level, 1));
    if (eng::Node* inner = playerInner.get())
        inner->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (UIBase* reward = UIManager::Instance().GetUI(kPassedScreen)) {
        reward->Appear(true);
    } else {
        // The level is already stored as passed; without its screen nobody sends Restart.
        eng::Log::Error(
            "GameManager: the level-passed screen could not be made; back to the lobby");
        Restart(nullptr);
    }
}

// Pays the run's collected diamonds a second time: with 120 in total and 15 of them earned, the
// count becomes 135. Diamonds from ForceAdd1Diamond and Fly1Diamond are not part of earnedDiamond.
void GameManager::watchedRewarded() {
    diamond = Util::SaturatingAdd(diamond, earnedDiamond);
    RefreshDiamondText();
    Util::SetDiamond(diamond);
}
