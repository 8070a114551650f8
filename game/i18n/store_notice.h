#pragma once
// A short notice over the game, in the player's language, while the preference store cannot
// keep what the player does (a file it may not write, a full disk) or has just set a damaged
// file aside. Without it a player who lost everything only sees a new player's first screen.
// Each condition is told when it starts (a damaged store only once), and written to the log in
// English.
#include <optional>
#include <string_view>

#include "engine/prefs/pref_store.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/i18n/language_type.h"

namespace eng {
class Scene;
}

class StoreNotice : public eng::Component {
public:
    static constexpr const char* kTemplate = "Prefab/UI/StoreNotice";
    static constexpr float kShowSeconds = 8.0f;

    eng::NodeRef mPanel;  // shown while the notice is up
    eng::Ref<eng::Text> mText;

    static void Register();
    // The notice over everything in `scene` and the scenes after it, watching svc().prefs;
    // null (logged) when the template is missing.
    static StoreNotice* ShowOver(eng::Scene& scene);
    // The text key telling the player about `condition`; "" when there is nothing to tell.
    static std::string_view MessageKey(eng::PrefStoreCondition condition);

    void OnUpdate() override;
    bool showing() const { return mLeft > 0.0f; }

private:
    void Localize();

    eng::PrefStoreCondition mLast = eng::PrefStoreCondition::Durable;
    unsigned mTold = 0;  // a bit per condition told
    std::string_view mKey;
    std::optional<LanguageType> mLanguage;  // the language the text is in; none before a manager
    float mLeft = 0.0f;                     // real seconds before the notice goes
};
