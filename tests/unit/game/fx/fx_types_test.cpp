// The presentation components as a scene template sets them up.
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/templates.h"
#include "engine/ui/text.h"
#include "fx_test_support.h"
#include "game/fx/backdrop.h"
#include "game/fx/frame_animation_ctr.h"
#include "game/fx/gif.h"
#include "game/fx/layer_cull_distances.h"
#include "game/fx/scale_resolution.h"
#include "game/fx/show_fps.h"

namespace {

// Builds a node tree from JSON and checks that each field arrived in its component with the right
// type: texture paths as loaded textures, a number as a float, and a reference to a node as a
// pointer to that node's Text. The application has to exist first, because it registers the types
// and owns the resources that the template loader uses.
TEST(FxTypesTest, TemplateFieldsReachTheComponents) {
    auto app = fxtest::MakeApp({});
    // Answers only below this prefix, so "Texture2D/Missing" in the template finds no picture.
    app->services().resources->AddTextureGenerator("Texture2D/Test/", [](std::string_view) {
        auto t = std::make_shared<eng::Texture>();
        t->width = t->height = 1;
        t->rgba.assign(4, 255);
        return t;
    });
    const eng::Json tree = eng::Json::parse(R"({
        "name": "Root",
        "children": [
            {"name": "Cam", "components": [
                {"type": "Camera"},
                {"type": "Backdrop", "image": "Texture2D/Test/Sky", "distance": 250},
                {"type": "LayerCullDistances"},
                {"type": "ScaleResolution"}]},
            {"name": "Anim", "components": [
                {"type": "Gif_Android", "Tex2DList": ["Texture2D/Test/A", "Texture2D/Test/BB", "Texture2D/Missing"]},
                {"type": "Gif", "Tex2DList": ["Texture2D/Test/CCC"]},
                {"type": "FrameAnimationCtr"}]},
            {"name": "Fps", "components": [{"type": "Text"}, {"type": "ShowFPS", "mTextFps": {"ref": "Fps"}}]}
        ]})");
    eng::Log::ClearRecent();
    eng::Node* root = eng::Templates::InstantiateJson(tree, nullptr, "fx test");
    ASSERT_NE(root, nullptr);

    auto* bd = root->Find("Cam")->GetComponent<Backdrop>();
    ASSERT_NE(bd, nullptr);
    ASSERT_NE(bd->image, nullptr);
    EXPECT_EQ(bd->image->path, "Texture2D/Test/Sky");
    EXPECT_EQ(bd->distance, 250.0f);
    EXPECT_NE(root->Find("Cam")->GetComponent<LayerCullDistances>(), nullptr);
    EXPECT_NE(root->Find("Cam")->GetComponent<ScaleResolution>(), nullptr);

    eng::Node* anim = root->Find("Anim");
    // GetComponent<Gif_Android> would also find the Gif, which is one; look at the exact types.
    Gif_Android* android = nullptr;
    Gif* gif = nullptr;
    // The reported type name is compared before each cast, which is what makes the unchecked
    // static_cast valid.
    for (const auto& c : anim->components()) {
        if (c->typeName() == "Gif_Android") android = static_cast<Gif_Android*>(c.get());
        if (c->typeName() == "Gif") gif = static_cast<Gif*>(c.get());
    }
    ASSERT_NE(android, nullptr);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(android->Tex2DList.size(), 3u);
    EXPECT_EQ(android->Tex2DList[1]->path, "Texture2D/Test/BB");
    // A texture that can't be found keeps its place as a null entry, so the list still has three
    // elements and later indices don't shift. Code that walks the list has to expect nulls.
    EXPECT_EQ(android->Tex2DList[2], nullptr);
    EXPECT_TRUE(eng::Log::Contains("Template texture \"Texture2D/Missing\" not found",
                                   eng::LogLevel::Warning));
    ASSERT_EQ(gif->Tex2DList.size(), 1u);
    // Filling the list from a template doesn't touch the frame count; the count stays at zero
    // although one texture is present.
    EXPECT_EQ(gif->mFramCount, 0);
    EXPECT_NE(anim->GetComponent<FrameAnimationCtr>(), nullptr);

    auto* show = root->Find("Fps")->GetComponent<ShowFPS>();
    ASSERT_NE(show, nullptr);
    // The template names only the node; the field's type decides which of its components is taken.
    EXPECT_EQ(show->mTextFps.get(), root->Find("Fps")->GetComponent<eng::Text>());
}

}  // namespace
