/*
 * Drives the HUD from events and from direct calls. UpdateSteps and RefreshLevelUI change the step
 * counts and the target m_DestX, and OnUpdate then moves the marker towards that target frame by
 * frame. OnAwake has to read the marker's resting x first, since both handlers measure from it.
 * Apart from this, CreateStars is a routine that launches stars one after another and leaves their
 * tweens to finish and destroy them.
 */
#include "game/gameplay/ui_main.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/i18n/screen_text.h"
#include "game/level/game_helper.h"

void UIMain::OnAwake() {
    // The handlers capture this, and the same pointer is the key OnDestroy uses to remove them; a
    // listener added here needs its removal there, or the bus could call into a destroyed HUD.
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.AddListening(EventEnum::UpdateSteps, this,
                     [this](const EventParams* p) { UpdateImgLevel(p); });
    bus.AddListening(EventEnum::RefreshLevelUI, this,
                     [this](const EventParams* p) { RefreshLevelUI(p); });
    // Without a marker node the default of 18.5 stays as the start.
    if (m_ImageLevel) m_ImageLevelStartPosX = m_ImageLevel->localPosition().x;
    m_DestX = m_ImageLevelStartPosX;
    bus.AddListening(EventEnum::LanguageChange, this,
                     [this](const EventParams* p) { LevelTextCallback(p); });
}

void UIMain::OnDestroy() {
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.RemoveListening(EventEnum::UpdateSteps, this);
    bus.RemoveListening(EventEnum::RefreshLevelUI, this);
    bus.RemoveListening(EventEnum::LanguageChange, this);
}

void UIMain::OnAppear() {
    UIBase::OnAppear();
    if (GameStartCountDown* countDown = CountDown.get()) countDown->Hide();
}

void UIMain::OnUpdate() {
    if (m_CurrSteps == 0) return;
    eng::Node* marker = m_ImageLevel.get();
    if (!marker) return;
    const eng::Time* time = eng::svc().time;
    const float dt = time ? time->deltaTime() : 0.0f;
    // The share of the remaining gap closed in this frame: at 1/60 s it is 3 / 60 = 0.05. The
    // clamp matters for frames longer than 1/3 s, where the marker would otherwise overshoot its
    // target.
    const float k = std::clamp(kGlideRate * dt, 0.0f, 1.0f);
    const float x = marker->localPosition().x;
    PlaceMarker(x + (m_DestX - x) * k);
}

void UIMain::PlaceMarker(float x) {
    if (eng::Node* marker = m_ImageLevel.get()) marker->SetLocalPosition({x, 0.0f, 0.0f});
}

void UIMain::UpdateImgLevel(const EventParams* parm) {
    if (!parm) {
        eng::Log::Error("UIMain::UpdateImgLevel: UpdateSteps came without the step count");
        return;
    }
    const int a = parm->Get<int>(0);
    // Covers a step that arrives before a RefreshLevelUI has set the total.
    if (m_TotalSteps <= 0) m_TotalSteps = GameHelper::GetNumberOfPlatform();
    if (m_TotalSteps <= 0) {
        // A level without platforms would put the marker at infinity; keep it where it is.
        eng::Log::Error(eng::Cat("UIMain::UpdateImgLevel: the level has ", m_TotalSteps,
                                 " platforms; the progress marker stays put"));
        return;
    }
    m_CurrSteps = a;
    // With a start of 18.5 and a length of 247, step 10 of 40 gives 18.5 + 0.25 * 247 = 80.25. The
    // casts matter: as integers 10 / 40 would be 0.
    m_DestX = m_ImageLevelStartPosX +
              (static_cast<float>(a) / static_cast<float>(m_TotalSteps)) * m_TotalLength;
}

void UIMain::RefreshLevelUI(const EventParams* parm) {
    m_TotalSteps = GameHelper::GetNumberOfPlatform();
    m_CurrSteps = 0;
    // Placed directly, because a step count of 0 stops OnUpdate from gliding the marker back.
    PlaceMarker(m_ImageLevelStartPosX);
    m_DestX = m_ImageLevelStartPosX;
    LevelTextShow();
    // An event without parameters hides the caption.
    const bool show = parm && parm->Get<bool>(0);
    if (eng::Text* caption = m_TextLevel.get()) caption->node().SetActive(show);
}

void UIMain::LevelTextCallback(const EventParams*) { LevelTextShow(); }

void UIMain::LevelTextShow() {
    ScreenText::SetMsg(m_TextLevel.get(), "LEVEL ", GameHelper::ENDLESS_LEVEL());
}

void UIMain::SetClockShow() {
    if (ObjClock) ObjClock->SetActive(GameHelper::ENDLESS_LEVEL() >= kClockFromLevel);
}

void UIMain::ShowCountDown(GameStartCountDown::Callback countDownCallback) {
    GameStartCountDown* countDown = CountDown.get();
    if (!countDown) {
        eng::Log::Warning(
            "UIMain::ShowCountDown: the HUD has no countdown; the run does not start");
        return;
    }
    // Show comes first: it activates the node, mask and finger, and leaves the callback to
    // StartCountDown.
    countDown->Show();
    countDown->StartCountDown(std::move(countDownCallback));
}

void UIMain::CreatStar() { StartRoutine(CreateStars()); }

eng::Routine UIMain::CreateStars() {
    eng::Resources* resources = eng::svc().resources;
    std::shared_ptr<const eng::Json> tree =
        resources ? resources->LoadTemplate(kStarTemplate) : nullptr;
    if (!tree) {
        eng::Log::Error(eng::Cat("UIMain::CreatStar: template ", kStarTemplate,
                                 " not found under assets/ — did the build copy assets?"));
        co_return;
    }
    const eng::Screen* screen = eng::svc().screen;
    // Sets the scatter of the first leg: a width of 720 gives 144, so x and y are drawn between
    // -144 and 144.
    const int fifth = (screen ? screen->width() : 720) / 5;
    for (int i = 0; i < kFlyingStars; ++i) {
        // Looked up again for each star, since either node may disappear during the wait between
        // two launches.
        eng::Node* from = StartPos.get();
        eng::Node* to = StarPos.get();
        if (!from || !to) {
            eng::Log::Error(
                "UIMain::CreatStar: StartPos or StarPos is not set in the HUD template");
            break;
        }
        // Made as a child of the start node, so local position 0 is the start point.
        eng::Node* star = eng::Templates::InstantiateJson(*tree, from, kStarTemplate);
        if (!star) break;
        star->SetLocalPosition(glm::vec3(0.0f));
        star->SetLocalScale(glm::vec3(1.0f));
        eng::Random* random = eng::svc().random;
        const int rx = random ? random->Range(-fifth, fifth) : 0;
        const int ry = random ? random->Range(-fifth, fifth) : 0;
        const eng::NodeRef starRef = star;
        // Two legs of 0.5 s: a scatter in local space, then a flight in world space to where the
        // counter stood at launch. The callback at 1.0 s destroys the star, going through a
        // reference in case it is already gone.
        eng::Tween::Sequence()
            .Append(eng::Tween::LocalMove(
                star, {static_cast<float>(rx), static_cast<float>(ry), 0.0f}, kStarLegSeconds))
            .Append(eng::Tween::Move(star, to->position(), kStarLegSeconds))
            .InsertCallback(2.0f * kStarLegSeconds,
                            [starRef] {
                                if (eng::Node* s = starRef.get()) s->scene().Destroy(s);
                            })
            .SetTarget(star);
        AudioCenter::playSound(AudioCenter::SoundDiamond);
        // Shorter than the 1 s flight, so stars overlap: the tenth starts about 0.81 s after the
        // first.
        co_await eng::WaitSeconds{kStarGapSeconds};
    }
    // Lets go of the template first, so this routine's own pointer does not keep it in use during
    // UnloadUnused.
    tree.reset();
    if (resources) resources->UnloadUnused();
}
