/*
 * Fills the engine's type registry with the game's components. The subsystems' own functions run
 * first, then the types that belong to none of them are registered here one by one. Each gets a
 * string name and, where a template sets values, a string for each such field.
 */
#include "game/scene/game_types.h"

#include "engine/scene/type_registry.h"
#include "game/audio/audio_types.h"
#include "game/data/online_time_manager.h"
#include "game/diagnostics/diagnostics_types.h"
#include "game/fx/backdrop.h"
#include "game/fx/frame_animation_ctr.h"
#include "game/fx/gif.h"
#include "game/fx/gif_android.h"
#include "game/fx/layer_cull_distances.h"
#include "game/fx/particle_auto_over.h"
#include "game/fx/repeat_press_button.h"
#include "game/fx/scale_resolution.h"
#include "game/fx/show_fps.h"
#include "game/fx/texture_field.h"
#include "game/gameplay/gameplay_types.h"
#include "game/host/host_types.h"
#include "game/i18n/i18n_types.h"
#include "game/level/decor_element_order.h"
#include "game/level/level_types.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/obj_role_manager.h"
#include "game/rewards/reward_types.h"
#include "game/shop/shop_types.h"
#include "game/ui/ui_types.h"

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Raised before the work starts, so a nested call would return at once instead of registering
    // twice.
    done = true;
    // Screens inherit UIBase's fields, so the screen framework registers first.
    RegisterUiTypes();
    RegisterHostTypes();
    RegisterAudioTypes();
    RegisterI18nTypes();
    RegisterRewardTypes();
    RegisterShopTypes();
    RegisterDiagnosticsTypes();
    RegisterLevelTypes();
    // GameBoot calls this function again by itself, so it has to stay harmless when repeated.
    RegisterGameplayTypes();
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    r.Register<ObjPlatformManager>("ObjPlatformManager");
    r.Register<ObjEffectManager>("ObjEffectManager");
    r.Register<ObjRoleManager>("ObjRoleManager");
    // The quoted name and the member pointer are separate: renaming the C++ member must not change
    // the string that templates use.
    r.Register<ParticleAutoOver>("ParticleAutoOver").Field("Key", &ParticleAutoOver::Key);
    r.Register<RepeatPressButton>("RepeatPressButton");
    r.Register<DecorElementOrder>("DecorElementOrder").Field("cameraPositionZ", &DecorElementOrder::cameraPositionZ);
    r.Register<Backdrop>("Backdrop")
        .Field("image", &Backdrop::image)
        .Field("distance", &Backdrop::distance);
    r.Register<FrameAnimationCtr>("FrameAnimationCtr");
    r.Register<Gif_Android>("Gif_Android").Field("Tex2DList", &Gif_Android::Tex2DList);
    // Takes over the Tex2DList field by naming its base, so Gif_Android is registered on the line
    // before.
    r.Register<Gif>("Gif").Inherit("Gif_Android");
    r.Register<LayerCullDistances>("LayerCullDistances");
    r.Register<ScaleResolution>("ScaleResolution");
    r.Register<OnlineTimeManager>("OnlineTimeManager");
    r.Register<ShowFPS>("ShowFPS").Field("mTextFps", &ShowFPS::mTextFps);
}
