/*
 * Polls the preference store's condition on every update and turns a change into a message key and
 * a countdown. While the countdown runs, Localize fills the text, first for a new key and again if
 * the player's language changes, and the panel's active state follows the time left. The key is a
 * view of a string literal, so it stays valid while stored.
 */
#include "game/i18n/store_notice.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/type_registry.h"
#include "game/i18n/language_manager.h"

void StoreNotice::Register() {
    eng::TypeRegistry::Get()
        .Register<StoreNotice>("StoreNotice")
        .Field("mPanel", &StoreNotice::mPanel)
        .Field("mText", &StoreNotice::mText);
}

StoreNotice* StoreNotice::ShowOver(eng::Scene& scene) {
    // The type and its fields are registered before the template is instantiated, so that
    // GetComponent can find the notice on it.
    Register();
    eng::Node* node = eng::Templates::Instantiate(kTemplate);
    StoreNotice* notice = node ? node->GetComponent<StoreNotice>() : nullptr;
    if (!notice) {
        eng::Log::Error(eng::Cat("StoreNotice: ", kTemplate,
                                 " did not make a notice; the player is not told when saves fail"));
        return nullptr;
    }
    scene.DontDestroyOnLoad(node);
    return notice;
}

std::string_view StoreNotice::MessageKey(eng::PrefStoreCondition condition) {
    switch (condition) {
        case eng::PrefStoreCondition::Durable:
            return {};
        case eng::PrefStoreCondition::MemoryOnly:
            return "store memory only";
        case eng::PrefStoreCondition::StartedFresh:
            return "store set aside";
        case eng::PrefStoreCondition::SavesWaiting:
            return "store full";
    }
    return {};
}

void StoreNotice::Localize() {
    LanguageManager* languages = LanguageManager::Instance;
    if (!mText || !languages) return;
    // An empty mLanguage marks a message not yet put into the text, so the English log line is
    // written once per message and not again on a language switch.
    if (!mLanguage) {
        eng::Log::Warning(eng::Cat("StoreNotice: told the player \"",
                                   languages->GetTextLanguage(LanguageType::English, mKey), "\""));
    }
    mLanguage = languages->CurLanguageType;
    mText->text = languages->GetTextLanguage(mText.get(), mKey);
}

void StoreNotice::OnUpdate() {
    const eng::PrefStore* prefs = eng::svc().prefs;
    // With no store the last condition stands, which counts as no change.
    const eng::PrefStoreCondition now = prefs ? prefs->Condition() : mLast;
    if (now != mLast) {
        mLast = now;
        const unsigned bit = 1u << static_cast<unsigned>(now);
        // A store started fresh reads so again once a full disk has let go: told once is
        // enough. Each new run of refused saves is news.
        const bool told = (mTold & bit) != 0 && now != eng::PrefStoreCondition::SavesWaiting;
        // The bit is set even for a condition without a message.
        mTold |= bit;
        if (std::string_view key = MessageKey(now); !key.empty() && !told) {
            // A new message replaces one still showing and restarts the full time; a return to
            // Durable leaves the current one to run out.
            mKey = key;
            mLeft = kShowSeconds;
            mLanguage.reset();
        }
    }
    if (mLeft > 0.0f) {
        // The first start's language panel may change the language under the notice.
        if (const LanguageManager* languages = LanguageManager::Instance;
            languages && mLanguage != languages->CurLanguageType)
            Localize();
        // Unscaled time keeps the countdown going when game time is slowed or paused. With no time
        // service nothing is subtracted and the notice stays up.
        const eng::Time* time = eng::svc().time;
        mLeft -= time ? time->unscaledDeltaTime() : 0.0f;
    }
    if (eng::Node* panel = mPanel.get()) {
        if (panel->activeSelf() != (mLeft > 0.0f)) panel->SetActive(mLeft > 0.0f);
    }
}
