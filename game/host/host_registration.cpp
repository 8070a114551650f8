/*
 * Makes the bridge and the ad policy creatable by name, with a static flag that turns repeated
 * calls into no-ops.
 */
#include "game/host/host_registration.h"

#include "engine/scene/type_registry.h"
#include "game/host/build_config.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"

void RegisterHostTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    // The field's text or inline object is read by the FieldCodec specialization in
    // build_config.h.
    r.Register<SSPManager>("SSPManager").Field("BuildConfigAgent", &SSPManager::BuildConfigAgent);
    // None of the policy's values is editor-set.
    r.Register<SkarroAdManager>("SkarroAdManager");
}
