// Wherever diamonds are counted, paid or earned, the player sees the same picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/json.h"

namespace {

namespace fs = std::filesystem;

// Compared whole with an Image's sprite value when a case names a node, and searched for as plain
// text when it does not.
constexpr std::string_view kDiamond = "Texture2D/UIMain/Diamond";

// The node at "A/B/C" under a template's root (the root's own name not included).
const eng::Json* NodeAt(const eng::Json& root, std::string_view path) {
    // An empty path never enters the loop and gives the root itself.
    const eng::Json* node = &root;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // For "StarInfo/Icon" the slash is at 8, so the first name is "StarInfo" and "Icon" is
        // left for the next round. Without a slash, find gives npos and substr takes the whole
        // rest.
        const std::string_view name = path.substr(0, slash);
        // The search over the children does not stop at a match, so among siblings of one name the
        // last one wins.
        const eng::Json* next = nullptr;
        if (auto kids = node->find("children"); kids != node->end())
            for (const eng::Json& kid : *kids)
                if (kid.value("name", "") == name) next = &kid;
        if (!next) return nullptr;
        node = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

std::string SpriteOf(const eng::Json& node) {
    // The first Image decides, even when it has no sprite; a node without an Image gives an empty
    // string, which cannot equal kDiamond.
    if (auto comps = node.find("components"); comps != node.end())
        for (const eng::Json& c : *comps)
            if (c.value("type", "") == "Image") return c.value("sprite", "");
    return "";
}

TEST(DiamondPictureTest, EveryDiamondShowsTheOnePicture) {
    struct Case {
        const char* file;  // under assets/Prefab
        const char* node;
        const char* what;
    };
    const Case cases[] = {
        {"UI/UIMain", "StarInfo/Icon", "the balance"},
        {"UI/UIStart", "OnBtnUpgrade/Icon/Star", "the upgrade price"},
        {"UI/UIItemDetail", "", "the shop price"},
        {"UI/UIEveryDay", "Root/Diamond", "the daily gift"},
        {"UI/UIOnlineReward", "", "the online reward"},
        {"UI/UIPassedReward", "Stars/Star0", "the dial's flying reward"},
        {"UI/UIPassedReward", "Stars/Star29", "the dial's flying reward"},
        {"StarImage", "", "the gifts' flying reward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
        std::ifstream in(fs::path(SKYHOP_SOURCE_DIR) / "assets/Prefab" /
                         (std::string(c.file) + ".json"));
        ASSERT_TRUE(in) << "template missing";
        const eng::Json root = eng::Json::parse(in);
        // An empty node string means that the place of the picture is not fixed, so the whole
        // template is searched instead.
        if (*c.node) {
            const eng::Json* node = NodeAt(root, c.node);
            ASSERT_TRUE(node) << "no node " << c.node;
            EXPECT_EQ(SpriteOf(*node), kDiamond);
        } else {
            // Somewhere in the template; and no other currency picture beside it.
            const std::string text = root.dump();
            // dump() leaves forward slashes unescaped, so the path can be found in the text as it
            // is written.
            EXPECT_NE(text.find(kDiamond), std::string::npos);
            EXPECT_EQ(text.find("UIIcon/ItemDiamond"), std::string::npos);
        }
    }
}

}  // namespace
