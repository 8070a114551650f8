#include "game/level/small_pool.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/level/platform.h"

void SmallPool::OnAwake() { mSlot.Claim(); }

void SmallPool::OnDestroy() { mSlot.Release(); }

Platform* SmallPool::GivePlatform(eng::Node* transform) {
    while (!platforms.empty()) {
        Platform* p = platforms.front().get();
        if (!p || p->node().destroyPending()) {
            platforms.pop_front();  // destroyed while parked (a scene reset)
            continue;
        }
        p->node().SetActive(true);
        p->node().SetParent(nullptr, true);
        platforms.pop_front();
        return p;
    }

    const Platform* source = transform ? transform->GetComponent<Platform>() : nullptr;
    if (!source) {
        eng::Log::Error(
            "SmallPool::GivePlatform: the given node carries no Platform; no child made");
        return nullptr;
    }
    eng::Node* copy = TakeNew(source->mTemplate);
    Platform* made = copy ? copy->GetComponent<Platform>() : nullptr;
    if (!made) {
        eng::Log::Error(eng::Cat("SmallPool::GivePlatform: template ", source->mTemplate,
                                 " does not make a Platform; no child made"));
        if (copy) copy->scene().Destroy(copy);
        return nullptr;
    }
    // A copy looks like its source: same skin, same pad size.
    if (source->mCurPlatform) made->WearSkin(*source->mCurPlatform);
    if (eng::Node* pad = source->mPlaneGO.get()) made->ChangePlatformSize(pad->localScale());
    made->mPerfectScaleValue = source->mPerfectScaleValue;
    made->node().SetLocalScale(source->node().localScale());
    return made;
}

void SmallPool::Retire(Platform* platform) {
    if (!platform) return;
    platform->node().SetActive(false);
    platform->node().SetParent(&node(), true);
    retired.push_back(platform);
}

eng::Node* SmallPool::TakeNew(std::string_view templatePath) {
    for (auto it = retired.begin(); it != retired.end();) {
        Platform* p = it->get();
        if (!p || p->node().destroyPending()) {
            it = retired.erase(it);
            continue;
        }
        if (p->mTemplate != templatePath) {
            ++it;
            continue;
        }
        retired.erase(it);
        eng::Node& n = p->node();
        n.SetActive(true);
        n.SetParent(nullptr, true);
        p->Renew();
        return &n;
    }
    return mTemplates.Instantiate(templatePath);
}

void SmallPool::ReturnPool(Platform* platform) {
    if (!platform) return;
    platform->node().SetActive(false);
    platform->MainPlatform = {};
    platform->node().SetParent(&node(), true);
    platform->HideItems();
    platforms.push_back(platform);
}
