#include "game/screens/ui_passed_reward.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/host/ad_result.h"
#include "game/host/skarro_ad_manager.h"
#include "game/i18n/language_manager.h"
#include "game/level/game_helper.h"

namespace {

void SetActive(const eng::NodeRef& ref, bool active) {
    if (eng::Node* n = ref.get()) n->SetActive(active);
}

// Without a GameManager the diamond is logged as unpaid, but the caller still counts the star as
// arrived, so the screen goes on to its restart.
void PayOneDiamond() {
    if (GameManager* game = GameManager::instance) {
        game->Fly1Diamond();
    } else {
        eng::Log::Error("UIPassedReward: no GameManager in the scene; a diamond could not be paid");
    }
}

}  // namespace

// Folds the angle so that values either side of zero compare in order: 350 becomes -10, -190
// becomes 170, and 180 stays 180. A missing node reads as 0.
float UIPassedReward::ZAngle(const eng::Node* node) {
    if (!node) return 0.0f;
    float a = std::fmod(node->localEulerAngles().z, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return a;
}

// The borders have to descend from mPointLevel0 to mPointLevel3 for the order of tests to work.
// With borders of 21, 7, -7 and -21, say, an angle of 10 gives 20, 0 gives 30 and -30 gives 10; an
// angle exactly on a border belongs to the zone above it. If all four markers are missing, the
// borders are 0 and each angle gives 10.
int UIPassedReward::CountForAngle(float a) const {
    if (a >= mPointLevel0) return 10;
    if (a >= mPointLevel1) return 20;
    if (a >= mPointLevel2) return 30;
    if (a >= mPointLevel3) return 20;
    return 10;
}

void UIPassedReward::OnAwake() {
    m_startPosV3.clear();
    for (const auto& star : m_Stars)
        m_startPosV3.push_back(star ? star->node().localPosition() : glm::vec3(0.0f));
    m_Diamond = node().scene().Find(kDiamondPath);
    if (!m_Diamond)
        eng::Log::Warning(eng::Cat("UIPassedReward: no HUD node at ", kDiamondPath,
                                   "; the stars will fly to the centre"));
    mPointLevel0 = ZAngle(TransPointLevel_0.get());
    mPointLevel1 = ZAngle(TransPointLevel_1.get());
    mPointLevel2 = ZAngle(TransPointLevel_2.get());
    mPointLevel3 = ZAngle(TransPointLevel_3.get());
    Handler("OnBtnVideo", [this] { OnBtnVideo(); });
    Handler("OnBtnThanks", [this] { OnBtnThanks(); });
    mPointLabels.clear();
    for (const eng::NodeRef& point : ObjPoints) {
        const eng::Node* n = point.get();
        const eng::Text* label = n ? n->GetComponent<eng::Text>() : nullptr;
        mPointLabels.push_back(label ? label->text : std::string());
    }
}

// Shows again what GetStar hid in an earlier payout, so one instance can serve several levels.
void UIPassedReward::OnAppear() {
    UIBase::OnAppear();
    mStartCount = kThanksCount;
    mPaying = false;
    mGiveUp = {};
    SetActive(m_Btn1, true);
    SetActive(m_Btn2, true);
    SetActive(ObjStarContent, true);
    for (const auto& point : ObjPoints) SetActive(point, true);
    SetActive(m_StarsRoot, false);

    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.AddListening(EventEnum::Ad_Success, this,
                     [this](const EventParams* p) { OnVideoAdResult(p); });
    bus.AddListening(EventEnum::Ad_Fail, this,
                     [this](const EventParams* p) { OnVideoAdFailed(p); });
    bus.AddListening(EventEnum::InterstitialClose, this,
                     [this](const EventParams* p) { OnInterstitialCloseCallback(p); });

    // The content is hidden and the listeners are in place before the ad is asked for, so even a
    // close reported during the call would reveal the content and not be overwritten.
    SetActive(ObjRoot, false);
    SkarroAdManager* ads = SkarroAdManager::current;
    if (Util::GetPlayTimes() >= GameHelper::NoAdsTimes && ads && ads->IsInterstitialLoaded()) {
        ads->ShowInterstitial();
    } else {
        SetActive(ObjRoot, true);
    }

    // The swing runs under the interstitial too, so the dial is alive when it closes.
    if (eng::Node* pointer = TransPointRoot.get()) {
        eng::Tween::Kill(pointer);
        // Starts at 35 degrees and moves to -35 in 1.5 s, then back. The linear ease keeps the
        // speed even, so each zone is open for a time proportional to its width.
        pointer->SetLocalEulerAngles({0.0f, 0.0f, kSwingDegrees});
        mPointTween = eng::Tween::LocalRotate(pointer, {0.0f, 0.0f, -kSwingDegrees}, kSwingSeconds)
                          .SetEase(eng::Ease::Linear)
                          .SetLoops(-1, eng::LoopType::Yoyo);
    }
}

void UIPassedReward::OnDisAppear() {
    UIBase::OnDisAppear();
    StopSwing();
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.RemoveListening(EventEnum::Ad_Success, this);
    bus.RemoveListening(EventEnum::Ad_Fail, this);
    bus.RemoveListening(EventEnum::InterstitialClose, this);
}

void UIPassedReward::LanguageChangeShow() {
    SetLocalized(TxtTitle.get(), "GET BOUNS REWARD");
    SetLocalized(TxtHit.get(), "HIT");
    SetLocalized(TxtBtnNo.get(), "NO THANKS");
    // The dial's values are numbers too: written in the language's digits.
    for (std::size_t i = 0; i < ObjPoints.size() && i < mPointLabels.size(); ++i) {
        eng::Node* n = ObjPoints[i].get();
        eng::Text* label = n ? n->GetComponent<eng::Text>() : nullptr;
        if (!label) continue;
        label->text = mPointLabels[i];
        LanguageManager::LocalizeDigits(LanguageManager::Current(), label->text);
    }
}

// OnVideoAdResult reads the pointer's angle right after this call, so stopping must leave the
// pointer where it stands.
void UIPassedReward::StopSwing() {
    mPointTween.Kill();
    mPointTween = {};
}

void UIPassedReward::OnInterstitialCloseCallback(const EventParams*) { SetActive(ObjRoot, true); }

void UIPassedReward::OnBtnVideo() {
    if (mPaying) return;
    SkarroAdManager* ads = SkarroAdManager::current;
    if (ads && ads->IsReadyVedioAd()) {
        ads->ShowVideoAd();
        return;
    }
    if (!ads) eng::Log::Error("UIPassedReward::OnBtnVideo: no ad manager in the scene; giving up");
    // DelayClose reads m_time for its wait, so it is set before the routine starts.
    m_time = kGiveUpSeconds;
    mGiveUp = StartRoutine(DelayClose());
}

// Ends the screen without a payout, telling the Revive listeners that no video was ready. GetStar
// stops this routine if a payout begins during the wait.
eng::Routine UIPassedReward::DelayClose() {
    co_await eng::WaitSeconds{m_time};
    mGiveUp = {};
    eng::Log::Info("UIPassedReward:DelayClose!!!");
    EventParams p;
    p.Add(AdResult::NoReady);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Revive, p);
    DisAppear();
}

void UIPassedReward::OnBtnThanks() {
    if (mPaying) return;
    mStartCount = kThanksCount;
    GetStar(kThanksCount);
}

// The swing runs on while the video plays, so the zone is taken when the reward event arrives and
// not when the button was pressed. A second success event during a payout is dropped.
void UIPassedReward::OnVideoAdResult(const EventParams*) {
    if (mPaying) return;
    StopSwing();
    mStartCount = CountForAngle(ZAngle(TransPointRoot.get()));
    GetStar(mStartCount);
}

void UIPassedReward::OnVideoAdFailed(const EventParams*) {
    if (mPaying) return;  // a late failure of a second request must not undo the payout
    DisAppear();
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Restart);
}

void UIPassedReward::GetStar(int starCount) {
    mPaying = true;
    // A give-up left running would close the screen while the stars are in flight.
    if (mGiveUp) {
        StopRoutine(mGiveUp);
        mGiveUp = {};
    }
    SetActive(m_Btn1, false);
    SetActive(m_Btn2, false);
    SetActive(ObjStarContent, false);
    for (const auto& point : ObjPoints) SetActive(point, false);
    SetActive(m_StarsRoot, true);
    // The template may hold more images than were won: with 10 won and 30 images, 20 stay hidden.
    for (const auto& star : m_Stars)
        if (star) star->node().SetActive(false);

    // Has to be set before the first StarArrived, which ignores calls while the count is zero.
    mRemainStars = starCount;
    if (starCount <= 0) return;

    // With 30 won and 24 images, 24 stars fly and 6 diamonds are paid at once, leaving
    // mRemainStars at 24 for the flights.
    const int flying = std::min<int>(starCount, static_cast<int>(m_Stars.size()));
    if (flying < starCount) {
        // Never pay less than was won: the stars the template lacks are paid without a flight.
        eng::Log::Error(eng::Cat("UIPassedReward: ", starCount,
                                 " diamonds won but the template has ", m_Stars.size(),
                                 " star images; the rest are paid at once"));
        for (int j = flying; j < starCount; ++j) StarArrived();
        // With no images at all, the loop above has already made the last arrival and scheduled
        // the restart.
        if (flying == 0) return;
    }

    // The counter may not have existed yet when OnAwake looked for it.
    if (!m_Diamond) m_Diamond = node().scene().Find(kDiamondPath);
    const eng::Screen* screen = eng::svc().screen;
    const float w = screen ? static_cast<float>(screen->width()) : 720.0f;
    const float h = screen ? static_cast<float>(screen->height()) : 1280.0f;
    eng::Random* random = eng::svc().random;
    auto draw = [random](float a, float b) {
        // Without a random service each draw gives the middle of its range; on a 720 by 1280
        // screen that is x 0, y -64 and 0.5 s.
        return random ? random->Range(a, b) : (a + b) * 0.5f;
    };

    // The tweens can outlive the screen, so their callbacks hold a reference and check it before
    // use.
    const eng::Ref<UIPassedReward> self(this);
    for (int j = 0; j < flying; ++j) {
        eng::Image* image = m_Stars[j].get();
        if (!image) {
            // A gap in the list is paid without a flight; skipping it would keep mRemainStars
            // above zero and the restart would not come.
            StarArrived();
            continue;
        }
        eng::Node* star = &image->node();
        star->SetActive(true);
        if (j < static_cast<int>(m_startPosV3.size())) star->SetLocalPosition(m_startPosV3[j]);
        const float x = draw(-w / 2.0f, w / 2.0f);
        const float y = draw(-h / 2.0f, 0.4f * h);
        const float t = draw(kStarMinSeconds, kStarMaxSeconds);
        const eng::NodeRef starRef = star;
        eng::Tween::LocalMove(star, {x, y, 0.0f}, t)
            .SetEase(eng::Ease::OutQuad)
            .OnComplete([self, starRef, t] {
                UIPassedReward* screen = self.get();
                eng::Node* s = starRef.get();
                if (!screen) return;
                // The star's node went away during the first leg, so its diamond is paid without
                // the second.
                if (!s) {
                    screen->StarArrived();
                    return;
                }
                // The target is read when the second leg starts, so a counter that moved meanwhile
                // is still met. Both legs last t, which makes a whole flight 0.8 to 1.2 s.
                const glm::vec3 to =
                    screen->m_Diamond ? screen->m_Diamond->localPosition() : glm::vec3(0.0f);
                eng::Tween::LocalMove(s, to, t).SetEase(eng::Ease::InQuad).OnComplete([self] {
                    if (UIPassedReward* again = self.get()) again->StarArrived();
                });
            });
    }
}

// Each call pays one diamond; with 10 stars the tenth also lowers the stored double-reward count
// by one and schedules the restart. Calls beyond the count do nothing, so that happens once per
// payout.
void UIPassedReward::StarArrived() {
    if (mRemainStars <= 0) return;
    --mRemainStars;
    PayOneDiamond();
    if (mRemainStars > 0) return;
    Util::SetDoubleRewardCount(Util::GetDoubleRewardCount() - 1);
    StartRoutine(RestartLater());
}

eng::Routine UIPassedReward::RestartLater() {
    co_await eng::WaitSeconds{kRestartDelaySeconds};
    DisAppear();
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Restart);
}
