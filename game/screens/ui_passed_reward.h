#pragma once
// Pays the diamonds for a passed level. A pointer swings over a dial of 10 | 20 | 30 | 20 | 10
// zones: "HIT" plays a rewarded video and pays the zone the pointer stands in when the reward
// is granted; "NO THANKS" pays 10. The diamonds fly as stars, all at once, out to random points
// and on to the HUD's diamond counter, one diamond per arriving star; 0.3 s after the last one
// the screen closes and Restart is raised. An interstitial may play before the content shows.
//
// Lifecycle: OnAwake — saves the stars' start positions, finds the HUD's counter, reads the
// zone borders. OnAppear — listens to Ad_Success, Ad_Fail and InterstitialClose, starts the
// swing. OnDisAppear — stops the swing and listening.
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/tween/tween_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class EventParams;

class UIPassedReward : public UIBase {
public:
    static constexpr std::string_view kName = "UIPassedReward";
    static constexpr std::string_view kDiamondPath = "UICanvas/UIMain/StarInfo";
    static constexpr int kThanksCount = 10;
    static constexpr float kSwingDegrees = 35.0f;
    static constexpr float kSwingSeconds = 1.5f;
    static constexpr float kGiveUpSeconds = 1.5f;
    static constexpr float kRestartDelaySeconds = 0.3f;
    static constexpr float kStarMinSeconds = 0.4f;
    static constexpr float kStarMaxSeconds = 0.6f;

    // Template.
    eng::NodeRef m_Btn1;  // "HIT"
    eng::NodeRef m_Btn2;  // "NO THANKS"
    eng::NodeRef ObjStarContent;
    std::vector<eng::NodeRef> ObjPoints;
    std::vector<eng::Ref<eng::Image>> m_Stars;  // at least 30
    eng::NodeRef m_StarsRoot;
    eng::Ref<eng::Text> m_RemainCount;
    eng::NodeRef ObjRoot;
    eng::NodeRef TransPointRoot;  // the swinging pointer
    eng::NodeRef TransPointLevel_0;
    eng::NodeRef TransPointLevel_1;
    eng::NodeRef TransPointLevel_2;
    eng::NodeRef TransPointLevel_3;
    eng::Ref<eng::Text> TxtTitle;
    eng::Ref<eng::Text> TxtHit;
    eng::Ref<eng::Text> TxtBtnNo;

    // State.
    eng::NodeRef m_Diamond;               // the HUD node the stars fly to
    std::vector<glm::vec3> m_startPosV3;  // each star's local position at creation
    std::int32_t mStartCount = kThanksCount;
    eng::TweenRef mPointTween;
    float m_time = kGiveUpSeconds;
    float mPointLevel0 = 0, mPointLevel1 = 0, mPointLevel2 = 0, mPointLevel3 = 0;  // degrees
    int mRemainStars = 0;  // stars still on their way
    // Set once a payout starts: from then on the buttons, ad events and give-up are ignored,
    // so the choice the player made pays what it says.
    bool mPaying = false;
    eng::RoutineHandle mGiveUp;             // the pending give-up after "HIT" found no video
    std::vector<std::string> mPointLabels;  // the dial's values as the template writes them

    void OnAwake() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    void OnBtnVideo();
    void OnBtnThanks();
    // Pays starCount diamonds with the flight of stars, then restarts.
    void GetStar(int starCount);

    void OnVideoAdResult(const EventParams* param);
    void OnVideoAdFailed(const EventParams* param);
    void OnInterstitialCloseCallback(const EventParams* param);

    // A node's local rotation about z in degrees, in (-180, 180].
    static float ZAngle(const eng::Node* node);
    // The count for a pointer angle against the four borders, tested in order.
    int CountForAngle(float angle) const;

private:
    void StopSwing();
    void StarArrived();
    eng::Routine DelayClose();
    eng::Routine RestartLater();
};
