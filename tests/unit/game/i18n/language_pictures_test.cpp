// Localised pictures: image keys through the current language's image table to a drawn title.
#include "game/i18n/language_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/resources/resources.h"
#include "engine/text/font_library.h"
#include "i18n_test_support.h"

namespace {

using L = LanguageType;

// Follows an image key to a sprite and judges the texture by its path, proportions and opaque
// pixels. SetUp runs the shared language set-up first and then registers the pictures with the
// resources, handing over the fixture's own font library, so sprites can be loaded by path in each
// test. One test switches languages through the manager, one asks for names that do not exist, and
// one works with no manager at all.
class LanguagePicturesTest : public i18ntest::LanguageTest {
protected:
    void SetUp() override {
        i18ntest::LanguageTest::SetUp();
        RegisterLanguagePictures(*eng::svc().resources, fonts);
    }
    eng::FontLibrary fonts;
};

// Alpha is the fourth byte of each pixel, so the walk starts at index 3; a pixel counts only above
// 128, which leaves out faint letter edges.
int OpaquePixels(const eng::Texture& t) {
    int n = 0;
    for (std::size_t i = 3; i < t.rgba.size(); i += 4) n += t.rgba[i] > 128;
    return n;
}

TEST_F(LanguagePicturesTest, NewRecordIsDrawnInEveryLanguage) {
    LanguageManager* m = AddManager();
    std::set<std::string> paths;
    std::set<int> widths;
    for (L t : kAllLanguages) {
        m->ChangeLanguage(t);
        const auto sprite = LanguageImgManager::Instance->GetSprite("NewRecord");
        ASSERT_NE(sprite, nullptr) << LanguageName(t);
        ASSERT_NE(sprite->texture, nullptr);
        const eng::Texture& tex = *sprite->texture;
        EXPECT_EQ(tex.path, "Texture2D/LanguageTexture/NewRecord_" + std::string(LanguageCode(t)));
        EXPECT_GT(tex.width, tex.height) << "a one-line title";
        // More than a tenth of the area must be covered, which a blank texture of the right size
        // would fail.
        EXPECT_GT(OpaquePixels(tex), tex.width * tex.height / 10)
            << LanguageName(t) << ": letters drawn";
        paths.insert(tex.path);
        widths.insert(tex.width);
    }
    EXPECT_EQ(paths.size(), 5u);
    // Two languages may happen to give equally wide titles, so three different widths among the
    // five are enough.
    EXPECT_GE(widths.size(), 3u) << "each language draws its own words";
}

TEST_F(LanguagePicturesTest, UnknownKeysAndFilesGiveNoPictureAndALogLine) {
    AddManager();
    // Drops earlier lines, so the log checks can only match what the failed lookups below write.
    eng::Log::ClearRecent();
    EXPECT_EQ(LanguageImgManager::Instance->GetSprite("Start"), nullptr);
    EXPECT_TRUE(eng::Log::Contains("no picture for image key \"Start\" in EnglishImgForm"));
    EXPECT_EQ(eng::svc().resources->LoadSprite("Texture2D/LanguageTexture/Nothing_en"), nullptr);
    EXPECT_TRUE(eng::Log::Contains("no image table names the picture \"Nothing_en\""));
}

TEST_F(LanguagePicturesTest, WithoutAManagerThePictureTextComesFromTheTableFiles) {
    ASSERT_EQ(LanguageManager::Instance, nullptr);
    eng::Resources& res = *eng::svc().resources;
    EXPECT_EQ(LanguagePictureText(res, "NewRecord_fr"),
              std::optional<std::string>("NOUVEAU RECORD\u00a0!"));
    EXPECT_EQ(LanguagePictureText(res, "NewRecord_ur"),
              LanguageManager::Shape(L::Urdu, "نیا ریکارڈ!"));
    // A picture name needs its language suffix: the bare image key gives no text.
    EXPECT_EQ(LanguagePictureText(res, "NewRecord"), std::nullopt);
    EXPECT_NE(res.LoadSprite("Texture2D/LanguageTexture/NewRecord_hi"), nullptr);
}

}  // namespace
