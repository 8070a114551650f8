/*
 * Moves platforms between play and three lists of waiting ones, parked inactive under the pool's
 * node. Children travel through ReturnPool and GivePlatform as they are, while the platforms of a
 * reset lane go in through Retire and leave through TakeNew, renewed. GivePlatform falls back on
 * TakeNew, which tries the retired list, then the ones made ahead, and only then builds from the
 * template. A parked platform can die with its scene, so entries are tested for life before they
 * are given out or counted.
 */
#include "game/level/small_pool.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/level/platform.h"

void SmallPool::OnAwake() { mSlot.Claim(); }

void SmallPool::OnDestroy() { mSlot.Release(); }

// A parked spare comes back with the skin and pad size it had when it was returned; the source's
// look is copied only onto a platform that TakeNew supplies.
Platform* SmallPool::GivePlatform(eng::Node* transform) {
    while (!platforms.empty()) {
        Platform* p = platforms.front().get();
        platforms.erase(platforms.begin());
        if (!p || p->node().destroyPending()) continue;  // destroyed while parked (a scene reset)
        p->node().SetActive(true);
        p->node().SetParent(nullptr, true);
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
        // The node was made but is no use as a child, so it is destroyed rather than left standing
        // in the scene.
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

// Items and links stay as they are here because TakeNew calls Renew, which clears them. ReturnPool
// must clear them itself, since GivePlatform hands its spares out without renewing.
void SmallPool::Retire(Platform* platform) {
    if (!platform) return;
    platform->RecallEffects();  // while active: an effect hands itself back only then
    platform->node().SetActive(false);
    platform->node().SetParent(&node(), true);
    retired.push_back(platform);
}

namespace {

// The oldest live platform of the list made from templatePath, taken out, active and a scene
// root; dead entries are dropped on the way. Null when there is none.
Platform* TakeOut(std::vector<eng::Ref<Platform>>& list, std::string_view templatePath) {
    // Erasing yields the next entry, so the iterator steps forward by hand only past a live
    // platform of another template.
    for (auto it = list.begin(); it != list.end();) {
        Platform* p = it->get();
        if (!p || p->node().destroyPending()) {
            it = list.erase(it);
            continue;
        }
        if (p->mTemplate != templatePath) {
            ++it;
            continue;
        }
        list.erase(it);
        p->node().SetActive(true);
        p->node().SetParent(nullptr, true);
        return p;
    }
    return nullptr;
}

}  // namespace

eng::Node* SmallPool::TakeNew(std::string_view templatePath) {
    if (Platform* p = TakeOut(retired, templatePath)) {
        p->Renew();
        return &p->node();
    }
    // These have never been in play, so they need no Renew.
    if (Platform* p = TakeOut(ahead, templatePath)) return &p->node();
    return mTemplates.Instantiate(templatePath);
}

int SmallPool::KeepSpares(std::string_view templatePath, int count, int most) {
    auto alive = [](const eng::Ref<Platform>& ref) {
        const Platform* p = ref.get();
        return p && !p->node().destroyPending();
    };
    int waiting = 0;
    // Spares in this list count whatever their template, as GivePlatform takes the front one
    // without looking at it; the other two lists count only matches.
    for (const auto& ref : platforms) waiting += alive(ref) ? 1 : 0;
    for (const auto* list : {&retired, &ahead})
        for (const auto& ref : *list)
            waiting += alive(ref) && ref->mTemplate == templatePath ? 1 : 0;
    int made = 0;
    // With 7 waiting, count 12 and most 2, two are made and the rest are left to later calls; with
    // 11 waiting, one is made.
    for (; waiting + made < count && made < most; ++made) {
        eng::Node* n = mTemplates.Instantiate(templatePath);
        Platform* p = n ? n->GetComponent<Platform>() : nullptr;
        if (!p) {
            eng::Log::Error(eng::Cat("SmallPool::KeepSpares: template ", templatePath,
                                     " does not make a Platform; no spares made"));
            if (n) n->scene().Destroy(n);
            break;
        }
        // Worn now, the skin's model is not built when the spare is first given out.
        p->ChangePlatform(nullptr);
        n->SetActive(false);
        n->SetParent(&node(), true);
        ahead.push_back(p);
    }
    return made;
}

void SmallPool::ReturnPool(Platform* platform) {
    if (!platform) return;
    platform->RecallEffects();
    platform->node().SetActive(false);
    platform->MainPlatform = {};
    platform->node().SetParent(&node(), true);
    platform->HideItems();
    platforms.push_back(platform);
}
