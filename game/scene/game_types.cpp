#include "game/scene/game_types.h"

#include "engine/scene/type_registry.h"
#include "game/fx/decor_element_order.h"
#include "game/fx/particle_auto_over.h"
#include "game/fx/repeat_press_button.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/obj_role_manager.h"

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    r.Register<ObjPlatformManager>("ObjPlatformManager");
    r.Register<ObjEffectManager>("ObjEffectManager");
    r.Register<ObjRoleManager>("ObjRoleManager");
    r.Register<ParticleAutoOver>("ParticleAutoOver").Field("Key", &ParticleAutoOver::Key);
    r.Register<RepeatPressButton>("RepeatPressButton");
    r.Register<DecorElementOrder>("DecorElementOrder").Field("cameraPositionZ", &DecorElementOrder::cameraPositionZ);
}
