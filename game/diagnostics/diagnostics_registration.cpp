/*
 * Registers UIDebug and its two text fields by name, after the UI types because it inherits from
 * "UIBase"; repeated calls do nothing.
 */
#include "game/diagnostics/diagnostics_registration.h"

#include "engine/scene/type_registry.h"
#include "game/diagnostics/ui_debug.h"
#include "game/ui/ui_registration.h"

void RegisterDiagnosticsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterUiTypes();
    eng::TypeRegistry::Get()
        .Register<UIDebug>("UIDebug")
        .Inherit("UIBase")
        .Field("mTextFps", &UIDebug::mTextFps)
        .Field("mTextMemory", &UIDebug::mTextMemory);
}
