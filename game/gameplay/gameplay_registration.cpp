/*
 * Connects the names used in template JSON to the C++ types and members behind them. Each Register
 * call ties a type name to a component, and each chained Field call ties a key to a member
 * pointer. The material codec stands ahead of the function because a template specialization has
 * to be declared before the first use that would instantiate it. Registration must have run before
 * a template naming these types is loaded.
 */
#include "game/gameplay/gameplay_registration.h"

#include <memory>

#include "engine/mesh/material.h"
#include "engine/mesh/material_json.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/effect_rotate.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_main.h"

namespace eng {

// A material description, as model files write them; equal descriptions share one material,
// which is what lets the controller recolour every platform skin that uses it.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    // Null is a valid value and clears the field. A value that is neither null nor an object is
    // refused with `out` untouched, whereas an object that yields no material is refused with
    // `out` already set to null.
    static bool Read(std::shared_ptr<Material>& out, const Json& v, TemplateContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_object()) return false;
        out = MaterialFromJson(v, ctx.what());
        return out != nullptr;
    }
};

}  // namespace eng

void RegisterGameplayTypes() {
    // Set before the work starts, so a second call returns without registering any type or field
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();

    // The strings are what templates contain: a member can be renamed by changing its pointer
    // alone, but changing a string breaks templates that use the old key. A key marked Ignored has
    // no member behind it.
    r.Register<GameManager>("GameManager")
        .Field("mSwipeSensibility", &GameManager::mSwipeSensibility)
        .Field("IsDebugMode", &GameManager::IsDebugMode)
        .Field("TriblePlatform", &LaneController::TriblePlatform)
        .Field("colors", &GameManager::colors)
        .Field("plateformMaterial", &GameManager::plateformMaterial)
        .Field("platformTemplate", &GameManager::platformTemplate)
        .Field("numberOfPlatformToSpawnedAtStart", &GameManager::numberOfPlatformToSpawnedAtStart)
        .Field("playerAnimEase", &GameManager::playerAnimEase)
        .Field("mMainCamera", &GameManager::mMainCamera)
        .Ignored("mUICamera")
        .Field("mUIRoot", &GameManager::mUIRoot)
        .Field("mClockUI", &GameManager::mClockUI)
        .Field("mClockRoot", &GameManager::mClockRoot)
        .Field("mStartGameButton", &GameManager::mStartGameButton)
        .Field("pointText", &GameManager::pointText)
        .Field("diamondText", &GameManager::diamondText)
        .Field("bonusText", &GameManager::bonusText)
        .Field("playerParent", &GameManager::playerParent)
        .Field("playerSphere", &GameManager::playerSphere)
        .Field("ShieldPos", &GameManager::ShieldPos)
        .Field("SlowPos", &GameManager::SlowPos)
        .Field("SpeedUpPos", &GameManager::SpeedUpPos)
        .Field("AutoJumpPos", &GameManager::AutoJumpPos)
        .Field("effectSpeedLine", &GameManager::effectSpeedLine)
        .Field("mAutoJumpRate", &GameManager::mAutoJumpRate)
        .Field("mAutoJumpText", &GameManager::mAutoJumpText)
        .Field("uIMain", &GameManager::uIMain);

    r.Register<EffectRotate>("EffectRotate")
        .Field("SpeedX", &EffectRotate::SpeedX)
        .Field("SpeedY", &EffectRotate::SpeedY)
        .Field("SpeedZ", &EffectRotate::SpeedZ);

    // The engine does not register its 3D text yet; the floating score needs it in templates.
    if (!r.Find("TextMesh")) {
        // An entry already found under this name is kept as it is; these fields are added only
        // when the lookup comes back empty.
        r.Register<eng::TextMesh>("TextMesh")
            .Field("text", &eng::TextMesh::text)
            .Field("fontSize", &eng::TextMesh::fontSize)
            .Field("characterSize", &eng::TextMesh::characterSize)
            .Field("color", &eng::TextMesh::color)
            .Field("outlineColor", &eng::TextMesh::outlineColor)
            .Field("anchor", &eng::TextMesh::anchor)
            .Field("bold", &eng::TextMesh::bold);
    }
}
