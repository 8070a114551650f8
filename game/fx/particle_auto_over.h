#pragma once
// On the root of every pooled effect: hands the effect back to the effect pool once all its
// particle systems have stopped, or when PickUpEffect is broadcast (a run is cleared).
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

namespace eng {
class ParticleSystem;
}

class ParticleAutoOver : public eng::Component {
public:
    std::string Key;  // the pool key: the template path the effect was made from

    void OnStart() override;
    void OnEnable() override { mIsPickUp = false; }
    void OnUpdate() override;
    void OnDestroy() override;

    // Returns the effect to the pool, at most once per time it was taken out.
    void PickUpEffect();
    bool pickedUp() const { return mIsPickUp; }

private:
    std::vector<eng::Ref<eng::ParticleSystem>> mParticleSystems;
    bool mIsPickUp = false;
    bool mListening = false;
};
