#include "game/ui/ui_registration.h"

#include "engine/scene/type_registry.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_click.h"
#include "game/ui/ui_tip.h"

void RegisterUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    // A plain UIBase is a screen with no code of its own (a panel that only opens and closes).
    r.Register<UIBase>("UIBase")
        .Field("IsAniOnAppear", &UIBase::IsAniOnAppear)
        .Field("TransPanelRoot", &UIBase::TransPanelRoot);
    r.Register<UITip>("UITip")
        .Inherit("UIBase")
        .Field("m_Text", &UITip::m_Text)
        .Field("m_Panel", &UITip::m_Panel)
        .Field("m_time", &UITip::m_time);
    r.Register<UIClick>("UIClick").Field("handler", &UIClick::handler);
}
