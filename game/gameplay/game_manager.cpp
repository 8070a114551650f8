// GameManager: creation, first frame, the run reset, the lobby lane and the start of a run.
#include "game/gameplay/game_manager.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/player_local_data.h"
#include "game/data/pref_keys.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/gameplay/ui_main.h"
#include "game/host/skarro_ad_manager.h"
#include "game/i18n/language_manager.h"
#include "game/level/game_helper.h"
#include "game/level/level_form.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr std::string_view kLobbyScreen = "UIStart";
constexpr std::string_view kNewRecordScreen = "UINewRecord";
// Leaves headroom above the peak of about 125 live tweens noted in OnAwake.
constexpr std::size_t kTweensReserved = 192;

EventManager& Bus() { return XSingleton<EventManager>::Instance(); }

void Unload() {
    if (eng::Resources* res = eng::svc().resources) res->UnloadUnused();
}

// First node named `name` anywhere in the scene (inactive ones too), or null.
eng::Node* FindByName(std::string_view name) {
    eng::Scene* scene = eng::svc().scene;
    if (!scene) return nullptr;
    eng::Node* found = nullptr;
    scene->ForEachNode([&](eng::Node& n) {
        // The walk visits the whole scene, so the !found test is what keeps the first match. A
        // node waiting to be destroyed is skipped, since a reference to it would soon go empty.
        if (!found && n.name() == name && !n.destroyPending()) found = &n;
    });
    return found;
}

// First component of type T on a node not waiting to be destroyed, in scene walk order; null
// without a scene or a match.
template <class T>
T* FindComponent() {
    eng::Scene* scene = eng::svc().scene;
    if (!scene) return nullptr;
    T* found = nullptr;
    scene->ForEachNode([&](eng::Node& n) {
        if (!found && !n.destroyPending()) found = n.GetComponent<T>();
    });
    return found;
}

// Only an empty reference is filled, so template wiring wins over the name lookup, and
// FindMissingReferences can run a second time without replacing what it already found.
void FillNode(eng::NodeRef& ref, std::string_view name) {
    if (!ref) ref = FindByName(name);
}

}  // namespace

GameManager::~GameManager() = default;

// ------------------------------------------------------------------------------- creation

void GameManager::OnAwake() {
    // A second controller stops here, before it registers listeners or touches the run state. Its
    // OnStart returns early too, because instance is not this.
    if (!mSlot.Claim()) {
        eng::Log::Warning(eng::Cat("GameManager: a controller already exists; the one on \"",
                                   node().name(), "\" stays idle"));
        return;
    }
    mLaneSlot.Claim();

    Util::Init();
    gameState = GameState::lobby;
    jumpMode = JumpMode::NormalJump;
    cameraMode = CameraMode::Normal;
    IsPlayOneTurn = 0;

    PlayerLocalData::Instance().InitLocalData();
    LevelForm::ReadForm();
    PlatformForm::ReadForm();
    RoleForm::ReadForm();

    FindMissingReferences();
    // Comes after the table reads and the lookup: it needs RoleForm to find the model and
    // playerSphere to carry it.
    ChangeRole(Util::GetRoleIdx());
    mPlatformList.clear();
    // The engine's clock already steps headless runs at 1/60 s and caps a frame at 1/12 s.
    // A run peaks at about 125 live tweens (every row resizing as auto-jump ends): with room
    // for them made now, play starts tweens without allocating.
    if (eng::TweenService* tweens = eng::svc().tweens) tweens->Reserve(kTweensReserved);

    EventManager& bus = Bus();
    bus.AddListening(EventEnum::Revive, this, [this](const EventParams* p) { Revive(p); });
    bus.AddListening(EventEnum::Restart, this, [this](const EventParams* p) { Restart(p); });
    bus.AddListening(EventEnum::SelectRole, this,
                     [this](const EventParams* p) { OnSelectRole(p); });
    // OnDestroy unregisters only when this is set, so a controller that left OnAwake early removes
    // nothing.
    mListening = true;
}

void GameManager::OnDestroy() {
    if (mListening) {
        EventManager& bus = Bus();
        bus.RemoveListening(EventEnum::Revive, this);
        bus.RemoveListening(EventEnum::Restart, this);
        bus.RemoveListening(EventEnum::SelectRole, this);
        mListening = false;
    }
    mSlot.Release();
    mLaneSlot.Release();
}

void GameManager::OnStart() {
    if (instance != this) return;
    // Looked up again because nodes that did not exist yet during OnAwake, such as a HUD created
    // later, can be found now.
    FindMissingReferences();
    UIManager::Instance().Init(IsDebugMode);
    CheckIfPlayerFirstPlay();
    Util::CleanMemory();
    // Lays out the first lane and opens the lobby, so the screen stack has to be initialised
    // before this line.
    clickedEndSpace();
    StartRoutine(HideSplashRoutine());
    // The sound centre asks for the effects on its first frame; if it woke before this
    // controller existed, it could not, so load them here.
    if (!mAudioLoaded && AudioCenter::instance) AudioInit();
}

eng::Routine GameManager::HideSplashRoutine() {
    co_await eng::WaitSeconds{0.2f};
    // Read after the wait, not before it, so a manager that appears or goes away during the 0.2 s
    // is accounted for.
    if (SkarroAdManager::current) SkarroAdManager::current->HideSplash();
}

void GameManager::FindMissingReferences() {
    // The game scene's own names; a template may wire the fields instead.
    FillNode(playerParent, "Player");
    FillNode(playerSphere, "Ball");
    FillNode(ShieldPos, "ShieldPos");
    FillNode(SlowPos, "SlowPos");
    FillNode(SpeedUpPos, "SpeedUpPos");
    FillNode(AutoJumpPos, "AutoJumpPos");
    FillNode(effectSpeedLine, "SpeedLine");
    FillNode(bonusText, "BonusText");
    if (!mMainCamera) {
        if (eng::Camera* cam = eng::Camera::main()) mMainCamera = &cam->node();
    }
    if (!mUIRoot) FillNode(mUIRoot, UIManager::kCanvasName);

    // The HUD lives on the canvas, a root of its own, so the controller's template cannot
    // reach into it: take its captions and gauge by their places in the HUD template.
    if (!uIMain) uIMain = FindComponent<UIMain>();
    UIMain* hud = uIMain.get();
    if (!hud) return;
    eng::Node& h = hud->node();
    // Both helpers search below the HUD node and leave a wired reference alone. A path that finds
    // nothing leaves the reference empty, which SetActive and SetGauge tolerate.
    auto node = [&h](eng::NodeRef& ref, std::string_view path) {
        if (!ref) ref = h.Find(path);
    };
    auto text = [&h](eng::Ref<eng::Text>& ref, std::string_view path) {
        if (ref) return;
        if (eng::Node* n = h.Find(path)) ref = n->GetComponent<eng::Text>();
    };
    text(pointText, "Score");
    text(diamondText, "StarInfo/Count");
    node(mClockRoot, "ClockRoot");
    node(mClockUI, "ClockRoot/Clock");
    node(mStartGameButton, "StartGameButton");
    if (!mAutoJumpRate)
        if (eng::Node* n = h.Find("ClockRoot/Clock/Fill"))
            mAutoJumpRate = n->GetComponent<eng::Image>();
    text(mAutoJumpText, "ClockRoot/Clock/Text");
}

// ------------------------------------------------------------------------------- first play

void GameManager::CheckIfPlayerFirstPlay() {
    eng::PrefStore* prefs = eng::svc().prefs;
    if (!prefs) {
        eng::Log::Error(
            "GameManager.CheckIfPlayerFirstPlay: no preference store; not a first play");
        IsPlayerFirstPlay = false;
        return;
    }
    const int value = ReadIntKey(*prefs, PrefKeys::FirstPlay.name, PrefKeys::FirstPlay.fallback);
    // Only 0 means not played yet; for a device with no stored value the key's fallback decides.
    IsPlayerFirstPlay = value == 0;
    if (value == 0) {
        // A device that already passed level 1 (an older install) is no new player.
        if (GameHelper::ENDLESS_LEVEL() > 1) IsPlayerFirstPlay = false;
        // Written in the same launch that read 0, also when the level check above ruled out a new
        // player, so a later launch reads 1 and skips this block.
        prefs->SetInt(PrefKeys::FirstPlay.name, 1);
        prefs->Save();
    }
}

// ------------------------------------------------------------------------------- sound

void GameManager::AudioInit() {
    struct Entry {
        const char* name;
        int* id;
    };
    // Pairs each sound name with the address of the static id it fills; a new effect needs only a
    // row here and a field in AudioCenter.
    const Entry entries[] = {
        {"GetDiamond", &AudioCenter::SoundDiamond},    {"GetPerfect", &AudioCenter::SoundPerfect},
        {"GetResize", &AudioCenter::SoundResize},      {"Jump", &AudioCenter::SoundJump},
        {"Relive", &AudioCenter::SoundRelive},         {"GetAutoJump", &AudioCenter::SoundAutoJump},
        {"GetBigSize", &AudioCenter::SoundBigSize},    {"GetShield", &AudioCenter::SoundShield},
        {"ShieldOver", &AudioCenter::SoundShieldOver}, {"GetSpeed", &AudioCenter::SoundSpeed},
        {"GetSlow", &AudioCenter::SoundSlow},          {"NewRecord", &AudioCenter::SoundNewRecrod},
        {"GetGift", &AudioCenter::SoundGetGift},       {"OpenGift", &AudioCenter::SoundOpenGift},
        {"CountDown", &AudioCenter::SoundCountDown},
    };
    for (const Entry& e : entries) *e.id = AudioCenter::loadSound(e.name);
    // Keeps OnStart from loading the set again when the sound centre has already asked for it.
    mAudioLoaded = true;
}

// ------------------------------------------------------------------------------- role

void GameManager::OnSelectRole(const EventParams* parm) {
    if (!parm || parm->GetCount() == 0) {
        eng::Log::Error(
            "GameManager.OnSelectRole: SelectRole sent without a role id; the ball keeps its look");
        return;
    }
    ChangeRole(parm->Get<int>(0));
}

void GameManager::ChangeRole(int idx) {
    // Cleared before anything can fail, so the early returns below leave no reference to the old
    // model.
    playerInner = eng::NodeRef();
    eng::Node* sphere = playerSphere.get();
    if (!sphere) {
        eng::Log::Error(
            "GameManager.ChangeRole: no playerSphere in the scene; the role cannot be worn");
        return;
    }
    // Children on render layer 1 (the buff anchors) belong to the ball, not to the model.
    for (std::size_t i = sphere->childCount(); i-- > 0;) {
        // Counting down keeps the indices still to be visited valid even if a child leaves the
        // list: three children are visited as 2, 1, 0.
        eng::Node* child = sphere->child(i);
        if (!child || child->layer() == 1 || child->destroyPending()) continue;
        sphere->scene().Destroy(child);
        Unload();
    }

    const ItemInfo* row = RoleForm::GetRoleInfoByID(idx);
    // An id the catalog lacks, say 999, falls back to role 101. If 101 itself is the missing one,
    // a second lookup would be pointless, so the check below ends with no model.
    if (!row && idx != kDefaultRole) {
        eng::Log::Error(eng::Cat("GameManager.ChangeRole: role ", idx,
                                 " is not in the role catalog; wearing role ", kDefaultRole));
        row = RoleForm::GetRoleInfoByID(kDefaultRole);
    }
    if (!row) {
        eng::Log::Error(
            eng::Cat("GameManager.ChangeRole: role ", idx,
                     " is not in the role catalog (Form/RoleForm); the ball has no model"));
        return;
    }
    // Set before the template is instantiated, so after a failed load it names the template that
    // was tried, not the last model worn.
    CurRoleKey = "Mesh/" + row->model;
    eng::Node* model = eng::Templates::Instantiate(CurRoleKey);
    if (!model) {
        eng::Log::Error(eng::Cat("GameManager.ChangeRole: template ", CurRoleKey,
                                 " not found under assets/; the ball has no model"));
        return;
    }
    model->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    model->SetParent(sphere, true);
    // Position and scale are set after parenting because they are relative to the ball: the
    // model's origin sits 0.4 below the ball's own.
    model->SetLocalPosition({0.0f, -0.4f, 0.0f});
    model->SetLocalScale(glm::vec3(1.0f));
    playerInner = model;
    Unload();
}

// ------------------------------------------------------------------------------- run reset

void GameManager::clickedEndSpace() {
    eng::Log::Info("clickedEndSpace");
    AudioCenter::PlayBGMOutside();
    HideAllBuffEffect();
    TeachingManager::SetComboMax();

    // The carrier moves first because the ball is its child and would be carried along. The ball
    // is then put at world y 0, the bottom of a bounce, whatever the carrier's height.
    if (eng::Node* p = playerParent.get()) p->SetPosition({0.0f, 1.0f, 0.0f});
    if (eng::Node* s = playerSphere.get()) s->SetPosition({0.0f, 0.0f, 0.0f});
    // Zero marks the pointer as not held, so the new run does not steer from the last touch of the
    // old one.
    mLastTouchX = 0.0f;
    mPreX = 0.0f;

    ZeroRunCounters();

    point = 0;
    speedBounceInSeconds = 0.3f;
    posZTarget = 0.0f;
    earnedDiamond = 0;
    pointIncreaseValue = 1;
    mSpeedSteps = 0;
    mSpeedFlag = kNormalFlag;
    mShieldSteps = 0;
    mCombos = 0;

    SetGauge(0.0f, "0/" + std::to_string(GameHelper::ComboMax));
    SetPointText();

    gameIsStarted = false;
    // Reset together with mPreX and the row counters before StartGame, because the spawning there
    // starts the new lane from them.
    Platform::Index = 1;
    SinglePlatform = 0;
    MorePlatform = 0;
    IsFirst10Single = true;
    First15SingleIndex = 0;
    // Starts again with each reset, whereas mReviveTimes is left alone here: it counts over the
    // whole run.
    ReviveCount = 0;

    // The old lane waits in the pool to be laid out again as new platforms.
    if (eng::Scene* scene = eng::svc().scene) {
        SmallPool* pool = SmallPool::Instance;
        for (eng::Node* n : scene->FindWithTag("platform")) {
            // Without a pool, or for a tagged node that carries no Platform, p is null and the
            // node is destroyed instead of retired.
            Platform* p = pool ? n->GetComponent<Platform>() : nullptr;
            if (p)
                pool->Retire(p);
            else
                scene->Destroy(n);
        }
    }
    // Retired platforms still exist as nodes, so their references would still resolve; left in the
    // list, they would be mixed with the new rows in ListedPlatforms.
    mPlatformList.clear();

    isGameOver = false;
    PlayerEndRotate();
    // Stays last: it spawns rows into the cleared list and opens the lobby, so the old lane must
    // be gone and the counters reset by now.
    StartGame();
}

void GameManager::StartGame() {
    gameState = GameState::lobby;
    // Nothing is played while the lobby comes up: the store's sync costs no frame here.
    if (eng::PrefStore* prefs = eng::svc().prefs) prefs->Checkpoint();
    if (eng::Node* b = bonusText.get()) {
        // A tween still running on the text would overwrite the zero scale on its next step, so it
        // is killed first.
        eng::Tween::Kill(b);
        b->SetLocalScale(glm::vec3(0.0f));
    }
    SetActive(pointText.get(), false);

    // Reloads the balance from storage, so the caption refreshed on the next line shows the stored
    // amount.
    diamond = Util::GetDiamond();
    RefreshDiamondText();

    UIManager& ui = UIManager::Instance();
    bool openLobby = true;
    // The flag is static, so only the first reset of the process takes this branch. Later resets
    // ask for the new-record screen, and a null or hidden one leaves openLobby true.
    if (mIsFirstOpen) {
        mIsFirstOpen = false;
    } else if (UIBase* record = ui.TryGetUI(kNewRecordScreen); record && record->IsAppear()) {
        openLobby = false;  // the new-record screen opens the lobby when it closes
    }
    if (openLobby) {
        if (UIBase* lobby = ui.GetUI(kLobbyScreen)) lobby->Appear(true);
    }

    // The gauge stays hidden in the lobby; ShowGameStartCountDown turns it on again.
    SetActive(mClockRoot, false);

    for (int i = 0; i < numberOfPlatformToSpawnedAtStart; ++i) {
        eng::Node* n = SpawnPlatform();
        // If one spawn fails the rest are not tried, so the lane may hold fewer rows than asked
        // for, or none.
        if (!n) break;
        if (Platform* p = n->GetComponent<Platform>()) AddSinglePlatform(p);
    }
    // Sent only once the rows exist, so a listener can already find the new lane.
    Bus().SendListening(EventEnum::SelectPlatform);
    RandomOtherPlatfromNum();
    RandomOnePlatfromNum();
}

// ------------------------------------------------------------------------------- start of a run

void GameManager::ShowGameStartCountDown() {
    AudioCenter::PlayBGMInside();
    SetActive(mClockRoot, true);
    SetActive(pointText.get(), true);
    SetActive(mStartGameButton, false);
    UIMain* hud = uIMain.get();
    if (!hud) {
        eng::Log::Error(
            "GameManager.ShowGameStartCountDown: no HUD (UIMain) in the scene; the countdown "
            "cannot run, so the run does not start");
        return;
    }
    hud->SetClockShow();
    // The run starts from this callback and not from the button press: until the countdown ends,
    // gameIsStarted stays as it was.
    hud->ShowCountDown([this] { StartTheGame(); });
}

void GameManager::StartTheGame() {
    // These two are set even when the loop already runs, so a countdown in the middle of a run
    // restores platform scale and camera following. The test below then keeps it from starting a
    // second bounce chain or counting another play.
    PlatScale = 1.0f;
    AutoCamera = true;
    if (gameIsStarted) return;
    lastEndCause = RunEndCause::None;
    PlayerMove();
    cameraMode = CameraMode::Normal;
    gameIsStarted = true;
    gameState = GameState::ingame;
    // Reached once per run, thanks to the gameIsStarted test above; the addition saturates, so a
    // huge stored count does not wrap to a negative one.
    Util::SetPlayTimes(Util::SaturatingAdd(Util::GetPlayTimes(), 1));
    Bus().SendListening(EventEnum::MonitorFPS);
    // The payload is positional: entry 0 is the bool that RefreshLevelUI listeners receive.
    EventParams show;
    show.Add(true);
    Bus().SendListening(EventEnum::RefreshLevelUI, show);
}

// ------------------------------------------------------------------------------- small helpers

void GameManager::SetGauge(float fill, const std::string& caption) {
    // Fill and caption are handled separately, so a HUD with only one of them still shows that
    // one.
    if (eng::Image* rate = mAutoJumpRate.get()) rate->SetFillAmount(fill);
    if (eng::Text* text = mAutoJumpText.get()) {
        text->text = caption;
        // Runs after the assignment because it rewrites the digits of the stored caption in place.
        LanguageManager::LocalizeDigits(LanguageManager::Current(), text->text);
    }
}

// Progress toward auto-jump as "done/needed": with 2 combos and a ComboMax of 5 it would read
// "2/5".
std::string GameManager::ComboCaption() const {
    return std::to_string(mCombos) + "/" + std::to_string(GameHelper::ComboMax);
}

void GameManager::SetPointText() { LanguageManager::SetNumber(pointText.get(), point); }

void GameManager::RefreshDiamondText() { LanguageManager::SetNumber(diamondText.get(), diamond); }

void GameManager::SetActive(const eng::NodeRef& node, bool active) {
    if (eng::Node* n = node.get()) n->SetActive(active);
}

// Switches the component's whole node, not just the component, so children go with it. Null is
// accepted, which lets callers pass a reference's get() directly.
void GameManager::SetActive(eng::Component* c, bool active) {
    if (c) c->node().SetActive(active);
}

// The component is fetched on each call instead of cached, so a camera node that has been
// destroyed gives null and not a stale pointer.
eng::Camera* GameManager::MainCamera() const {
    if (eng::Node* n = mMainCamera.get()) return n->GetComponent<eng::Camera>();
    return nullptr;
}

// Entries whose node is gone or has no Platform are skipped, so an index into this view need not
// match the same index in mPlatformList. Clearing keeps the vector's capacity, which is why
// repeated calls stop allocating; it also means a second call overwrites the first view.
std::span<Platform* const> GameManager::ListedPlatforms() const {
    mListed.clear();
    for (const eng::NodeRef& ref : mPlatformList)
        if (eng::Node* n = ref.get())
            if (Platform* p = n->GetComponent<Platform>()) mListed.push_back(p);
    return mListed;
}
