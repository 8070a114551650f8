// Containers laid out from the right in Arabic and Urdu.
#include "game/i18n/rtl_mirror.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "i18n_test_support.h"

namespace {

using i18ntest::LanguageTest;
using L = LanguageType;

using RtlMirrorTest = LanguageTest;

TEST_F(RtlMirrorTest, ChildrenSwapSidesWhileTheLanguageReadsRightToLeft) {
    LanguageManager* m = AddManager();
    eng::Node* grid = scene().CreateNode("Days");
    // Places symmetric about 0, so mirroring swaps the outer two and leaves the middle one. The y
    // of 170 is not zero, so a change to it would show.
    const float xs[] = {-200.0f, 0.0f, 200.0f};
    for (float x : xs) scene().CreateNode("Day", grid)->SetLocalPosition({x, 170.0f, 0.0f});
    grid->AddComponent<RtlMirror>();
    auto xAt = [&](std::size_t i) { return grid->child(i)->localPosition().x; };
    EXPECT_EQ(xAt(0), -200.0f) << "English keeps the template's places";

    struct Step {
        L language;
        float firstX;
    };
    // Urdu followed by Arabic is a change between two right-to-left languages: the first child
    // must stay at 200. A mirror that flipped on every change would put it back at -200.
    for (const Step& s : {Step{L::Arabic, 200.0f}, Step{L::French, -200.0f}, Step{L::Urdu, 200.0f},
                          Step{L::Arabic, 200.0f}, Step{L::Hindi, -200.0f}}) {
        m->ChangeLanguage(s.language);
        EXPECT_EQ(xAt(0), s.firstX) << LanguageName(s.language);
        EXPECT_EQ(xAt(1), 0.0f);
        EXPECT_EQ(xAt(2), -s.firstX);
        EXPECT_EQ(grid->child(0)->localPosition().y, 170.0f) << "only x moves";
    }

    // A container woken while Arabic is current starts mirrored.
    m->ChangeLanguage(L::Arabic);
    eng::Node* late = scene().CreateNode("Late");
    // A lone cell off the centre shows that x is negated about the container's own origin, -50 to
    // 50.
    scene().CreateNode("Cell", late)->SetLocalPosition({-50.0f, 0.0f, 0.0f});
    late->AddComponent<RtlMirror>();
    EXPECT_EQ(late->child(0)->localPosition().x, 50.0f);
}
}  // namespace
