/*
 * Puts the ad and splash pages over the game and keeps them in step with the simulated host.
 * Nothing is pushed to the page: OnUpdate polls the host each frame, and the two buttons send the
 * player's choice back to it.
 */
#include "game/host/ad_overlay.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/host/simulated_host.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/type_registry.h"

void AdOverlay::Register() {
    eng::TypeRegistry::Get()
        .Register<AdOverlay>("AdOverlay")
        .Field("mPage", &AdOverlay::mPage)
        .Field("mCaption", &AdOverlay::mCaption)
        .Field("mWatch", &AdOverlay::mWatch)
        .Field("mClose", &AdOverlay::mClose);
}

AdOverlay* AdOverlay::ShowOver(eng::Scene& scene, eng::SimulatedHost& host) {
    // Registration comes first so that the template's "AdOverlay" component can be resolved by
    // name.
    Register();
    eng::Node* overlay = eng::Templates::Instantiate(kTemplate);
    AdOverlay* page = overlay ? overlay->GetComponent<AdOverlay>() : nullptr;
    if (!page) {
        eng::Log::Error(eng::Cat("AdOverlay: no ad pages: ", kTemplate, " did not make one"));
        return nullptr;
    }
    scene.DontDestroyOnLoad(overlay);
    page->host = &host;
    return page;
}

void AdOverlay::OnAwake() {
    // The handlers read `host` at click time, so ShowOver may set it after they are added.
    if (mWatch)
        mWatch->onClick.Add([this] {
            if (host) host->WatchOverlay();
        });
    if (mClose)
        mClose->onClick.Add([this] {
            if (host) host->CloseOverlay();
        });
}

void AdOverlay::OnUpdate() {
    if (!host) return;
    const auto& overlay = host->overlay();
    const bool splash = host->splashShowing();
    if (eng::Node* page = mPage.get()) page->SetActive(overlay.has_value() || splash);
    // An ad wins over the splash: with both up the caption is the ad's. The buttons belong to ads
    // alone.
    if (mCaption) mCaption->text = overlay ? host->OverlayCaption() : splash ? "Skyhop" : "";
    if (mWatch) mWatch->node().SetActive(overlay.has_value());
    if (mClose) mClose->node().SetActive(overlay.has_value());

    // The shake moves the game's canvas; the world stays put so the ball never leaves its lane.
    if (!mGameCanvas.get()) {
        if (eng::Scene* scene = eng::svc().scene) mGameCanvas = scene->Find("UICanvas");
    }
    if (eng::Node* canvas = mGameCanvas.get()) {
        // The offset replaces x and y and is not added to them, so a zero shake puts the canvas
        // back at 0, 0.
        const glm::vec2 shake = host->ShakeOffset();
        const glm::vec3 p = canvas->localPosition();
        canvas->SetLocalPosition({shake.x, shake.y, p.z});
    }
}
