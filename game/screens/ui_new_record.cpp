#include "game/screens/ui_new_record.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_center.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_manager.h"
#include "game/screens/ui_start.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr std::string_view kRandomPickScreen = "UIMoneyDetail";
// The random pick reads a box kind and a shop kind; both are 0 for roles, 1 for platform skins.
constexpr int kRoleKind = 0;
constexpr int kPlatformKind = 1;

constexpr float kTitleFromScale = 0.1f;
constexpr float kTitleSeconds = 0.3f;
constexpr float kFlashScale = 2.5f;
constexpr float kFlashSeconds = 0.3f;
constexpr float kFlashFromAlpha = 0.3f;
constexpr float kFlashToAlpha = 0.05f;
constexpr float kFingerScale = 1.1f;
constexpr float kFingerSeconds = 0.5f;
constexpr float kBuyGrowSeconds = 0.2f;
constexpr float kWobbleDegrees = 10.0f;
constexpr float kWobbleSeconds = 0.5f;
constexpr float kCloseFromScale = 0.5f;
constexpr float kCloseGrowSeconds = 0.5f;

// The title picture is as wide as its words; a long one (French) would run past the screen's
// edges, so it is shrunk evenly into the width of its slot (the parent node's rect).
void FitIntoSlot(eng::Image& image) {
    auto* rect = image.node().GetComponent<eng::RectTransform>();
    const eng::Node* slotNode = image.node().parent();
    const auto* slot = slotNode ? slotNode->GetComponent<eng::RectTransform>() : nullptr;
    const float scale = image.node().localScale().x;
    // Written as "not greater than zero" so that NaN is turned away too; a zero scale would
    // otherwise be a divisor below.
    if (!rect || !slot || !(scale > 0.0f) || !(rect->sizeDelta.x > 0.0f)) return;
    // The slot's width is converted into the image's own unscaled units. A slot of 600 at scale
    // 1.5 leaves room for 400, so a 500 by 100 picture is multiplied by 0.8 and becomes 400 by 80.
    const float room = slot->size().x / scale;
    if (rect->sizeDelta.x > room) rect->sizeDelta *= room / rect->sizeDelta.x;
}

void UnloadUnused() {
    if (eng::Resources* resources = eng::svc().resources) resources->UnloadUnused();
}

}  // namespace

void UINewRecord::OnAwake() {
    Handler("OnCloseNewRecordUI", [this] { OnCloseNewRecordUI(); });
    Handler("OnClickBuy", [this] { OnClickBuy(); });
}

void UINewRecord::Init(const UIParams* params) {
    if (!params) eng::Log::Error("UINewRecord::Init: no score given; showing 0");
    const int score = params ? params->Get<int>(0) : 0;
    LanguageManager::SetNumber(mTextScore.get(), score);

    eng::Random* random = eng::svc().random;
    mRandomType = random ? random->Range(0, 2) : 1;
    mIconNumber = mRandomType == 1
                      ? (random ? random->Range(kRoleIconFirst, kRoleIconLast + 1) : kRoleIconFirst)
                      : (random ? random->Range(kPlatformIconFirst, kPlatformIconLast + 1)
                                : kPlatformIconFirst);
    eng::Image* icon = ImgBtnBuy.get();
    eng::Resources* resources = eng::svc().resources;
    if (icon && resources)
        icon->sprite =
            resources->LoadSprite(std::string(kIconPrefix) + std::to_string(mIconNumber));
}

void UINewRecord::OnAppear() {
    UIBase::OnAppear();
    // A wait left from an earlier showing would bring the close button in too soon on this one.
    StopAllRoutines();
    if (TransTitle) eng::Tween::Kill(TransTitle.get());
    if (TransTitleEffect) eng::Tween::Kill(TransTitleEffect.get());
    AudioCenter::playSound(AudioCenter::SoundNewRecrod);
    mBuyRoutine = StartRoutine(BuyButtonIn());
    mCloseRoutine = StartRoutine(CloseButtonIn());

    if (eng::Node* effect = TransTitleEffect.get()) effect->SetActive(false);
    if (eng::Node* title = TransTitle.get()) {
        title->SetActive(true);
        title->SetLocalScale(glm::vec3(kTitleFromScale));
        // The tween outlasts this call, so its completion looks the screen up again before
        // starting the flash.
        const eng::Ref<UINewRecord> self(this);
        eng::Tween::Scale(title, 1.0f, kTitleSeconds).SetEase(eng::Ease::Linear).OnComplete([self] {
            if (UINewRecord* screen = self.get()) screen->FlashTitle();
        });
    }

    if (eng::Node* finger = TransFinger.get()) {
        eng::Tween::Kill(finger);
        finger->SetLocalScale(glm::vec3(1.0f));
        // A loop count of -1 never ends by itself, so the tween is killed both before a restart
        // and in OnDisAppear.
        eng::Tween::Scale(finger, kFingerScale, kFingerSeconds).SetLoops(-1, eng::LoopType::Yoyo);
    }
}

void UINewRecord::FlashTitle() {
    eng::Node* effect = TransTitleEffect.get();
    if (!effect) return;
    effect->SetActive(true);
    effect->SetLocalScale(glm::vec3(1.0f));
    const eng::NodeRef effectRef = effect;
    eng::Tween::Scale(effect, kFlashScale, kFlashSeconds)
        .SetEase(eng::Ease::Linear)
        .OnComplete([effectRef] {
            if (eng::Node* n = effectRef.get()) n->SetActive(false);
        });
    if (eng::Image* flash = ImgNewRecordEffect.get()) {
        flash->color.a = kFlashFromAlpha;
        const eng::Ref<eng::Image> image = flash;
        // Fades alpha from 0.3 to 0.05 over the same 0.3 seconds as the growth; the last trace
        // goes when the node is hidden. This tween is built from a getter and a setter, so
        // SetTarget is what ties it to a node.
        eng::Tween::To([image] { return image ? image->color.a : 0.0f; },
                       [image](float a) {
                           if (eng::Image* i = image.get()) i->color.a = a;
                       },
                       kFlashToAlpha, kFlashSeconds)
            .SetTarget(&flash->node());
    }
}

eng::Routine UINewRecord::BuyButtonIn() {
    eng::Node* button = TransBtnBuy.get();
    if (!button) co_return;
    eng::Tween::Kill(button);
    button->SetLocalEulerAngles(glm::vec3(0.0f));
    button->SetLocalScale(glm::vec3(0.0f));
    co_await eng::NextFrame();
    // The node may have gone while the routine was suspended, so the pointer is fetched again.
    button = TransBtnBuy.get();
    if (!button) co_return;
    eng::Tween::Scale(button, 1.0f, kBuyGrowSeconds);
    // Starting at -10 degrees and turning to +10 makes the endless yoyo swing evenly around
    // upright.
    button->SetLocalEulerAngles({0.0f, 0.0f, -kWobbleDegrees});
    eng::Tween::LocalRotate(button, {0.0f, 0.0f, kWobbleDegrees}, kWobbleSeconds)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

eng::Routine UINewRecord::CloseButtonIn() {
    // Hidden at once and brought back only after the delay, so until then the buy button is the
    // one on offer.
    if (TransBtnClose) TransBtnClose->SetActive(false);
    co_await eng::WaitSeconds{kCloseDelaySeconds};
    eng::Node* button = TransBtnClose.get();
    if (!button) co_return;
    button->SetActive(true);
    button->SetLocalScale(glm::vec3(kCloseFromScale));
    eng::Tween::Scale(button, 1.0f, kCloseGrowSeconds);
}

void UINewRecord::OnDisAppear() {
    UIBase::OnDisAppear();
    if (eng::Node* finger = TransFinger.get()) {
        eng::Tween::Kill(finger);
        finger->SetLocalScale(glm::vec3(1.0f));
    }
    // Stopped here, or the delayed close button could still switch itself on after the screen has
    // left.
    StopRoutine(mBuyRoutine);
    StopRoutine(mCloseRoutine);
    mBuyRoutine = {};
    mCloseRoutine = {};
    // The icon's hold on its sprite has to go before the unload, or the picture would still count
    // as used.
    if (eng::Image* icon = ImgBtnBuy.get()) icon->sprite = nullptr;
    UnloadUnused();
}

void UINewRecord::LanguageChangeShow() {
    std::shared_ptr<eng::Sprite> picture;
    if (LanguageImgManager* pictures = LanguageImgManager::Instance)
        picture = pictures->GetSprite("NewRecord");
    for (eng::Image* image : {ImgNewRecord.get(), ImgNewRecordEffect.get()}) {
        // With no picture for the language, the image keeps the one it already has.
        if (!image || !picture) continue;
        image->sprite = picture;
        // Back to the picture's full size first: fitting measures sizeDelta, which still holds the
        // size of the previous picture.
        image->SetNativeSize();
        FitIntoSlot(*image);
    }
    SetLocalized(TxtContinue.get(), "Continue");
    UnloadUnused();
}

void UINewRecord::CloseUI() {
    DisAppear();
    UIManager::Instance().ShowUI<UIStart>();
}

void UINewRecord::OnClickBuy() {
    // The lobby is shown before the pick screen is looked up, so a missing pick screen still
    // leaves the player somewhere usable.
    CloseUI();
    // The numbers run opposite ways: a drawn type of 1 becomes kind 0, and 0 becomes kind 1.
    const int kind = mRandomType == 1 ? kRoleKind : kPlatformKind;
    UIBase* pick = UIManager::Instance().GetUI(kRandomPickScreen);
    if (!pick) return;
    // The same value goes in twice, once as the box kind and once as the shop kind, and Init must
    // receive it before Appear shows the screen.
    UIParams params(kind, kind);
    pick->Init(&params);
    pick->Appear(true);
}
