#pragma once
// The desktop stand-in's full-screen pages drawn over the game: an ad with its countdown and
// the two choices a player has (watch to the end, close early), the splash and the privacy page.
// Also shows the host's vibration as a short shake of the game's canvas.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace eng {
class Scene;
class SimulatedHost;
}  // namespace eng

class AdOverlay : public eng::Component {
public:
    static constexpr const char* kTemplate = "Prefab/Desktop/AdOverlay";

    eng::NodeRef mPage;  // everything shown while a page is up
    eng::Ref<eng::Text> mCaption;
    eng::Ref<eng::Button> mWatch, mClose;
    eng::SimulatedHost* host = nullptr;  // set by the program

    static void Register();
    // The pages over everything in `scene`, for every scene after it too, showing `host`'s;
    // null (logged) when the template is missing.
    static AdOverlay* ShowOver(eng::Scene& scene, eng::SimulatedHost& host);
    void OnAwake() override;
    void OnUpdate() override;

private:
    eng::NodeRef mGameCanvas;
};
