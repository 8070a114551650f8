/*
 * Drives a pooled one-shot sound through its life: enabled, played, finished, then parked under
 * the effect pool's node or merely switched off. Each test builds a node through the fixture,
 * steps frames, and reads the outcome from the recorded plays, the node's active flag and parent,
 * and the log. The last test sets the same fields from a JSON template instead of by hand.
 */
#include "game/audio/sound_clip.h"

#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/scene/templates.h"
#include "game/level/obj_effect_manager.h"
#include "support/test_guard.h"

namespace {

constexpr const char* kKey = "Prefab/Fx_Sound";

class SoundClipTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        clock.Set({2024, 5, 1, 12, 0, 0});
        poolNode = scene.CreateNode("EffectPool");
        pool = poolNode->AddComponent<ObjEffectManager>();
    }
    // The node is inactive while the component is added and its fields are filled in, so the first
    // enable already sees the clip and key. Enabled earlier, it would start with a null clip.
    SoundClip* MakeSound(std::shared_ptr<const eng::SoundClip> clip, std::string key = kKey) {
        eng::Node* fx = scene.CreateNode("Fx_Sound");
        fx->SetActive(false);
        auto* sound = fx->AddComponent<SoundClip>();
        sound->mAudioClip = std::move(clip);
        sound->Key = std::move(key);
        fx->SetActive(true);  // as a template's fields are set before it wakes
        return sound;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Both halves matter: a sound that finds no pool is also inactive, and only the parent shows
    // that the pool took it back.
    bool Parked(const SoundClip* sound) const {
        return !sound->node().activeSelf() && sound->node().parent() == poolNode;
    }

    // The scene owns the node and its component, so both pointers dangle once a test destroys the
    // node.
    eng::Node* poolNode = nullptr;
    ObjEffectManager* pool = nullptr;
};

TEST_F(SoundClipTest, PlaysEachTimeItIsEnabledAndGoesBackToThePoolWhenDone) {
    SoundClip* sound = MakeSound(resources->LoadSound("Sounds/Beep"));  // 0.5 s
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].path, "Sounds/Beep");
    // 20 frames must fall short of the 0.5 s clip and 40 must outlast it, which holds for a frame
    // step between 12.5 and 25 ms.
    Frames(20);
    EXPECT_TRUE(sound->node().activeSelf()) << "still sounding";
    Frames(20);
    EXPECT_TRUE(Parked(sound));
    EXPECT_EQ(pool->pool().at(kKey).mPool.size(), 1u);

    // Get hands back the very node just parked, already enabled, which is what starts the second
    // play.
    EXPECT_EQ(pool->Get(kKey), &sound->node());
    EXPECT_EQ(audio.plays().size(), 2u) << "taken out and enabled again, it plays again";
    Frames(40);
    EXPECT_TRUE(Parked(sound));
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(SoundClipTest, WithSoundOffItRunsSilentlyAndIsRecycledAtTheSameMoment) {
    Util::CanSound = false;
    SoundClip* sound = MakeSound(resources->LoadSound("Sounds/Beep"));
    ASSERT_EQ(audio.plays().size(), 1u);
    // The muted play is still recorded, at zero volume, so recycling keeps its usual timing.
    EXPECT_EQ(audio.plays()[0].volume, 0.0f);
    Frames(20);
    EXPECT_TRUE(sound->node().activeSelf());
    Frames(20);
    EXPECT_TRUE(Parked(sound));
}

TEST_F(SoundClipTest, NothingToPlayOrNowhereToGoEndsAtOnce) {
    skytest::ExpectError expected("### SoundClip on");
    SoundClip* silent = MakeSound(nullptr);
    Frame();
    EXPECT_TRUE(Parked(silent)) << "no clip: nothing is playing, so it is done";
    EXPECT_TRUE(audio.plays().empty());

    SoundClip* keyless = MakeSound(resources->LoadSound("Sounds/Beep"), "");
    Frames(40);
    EXPECT_FALSE(keyless->node().activeSelf());
    EXPECT_NE(keyless->node().parent(), poolNode);
    EXPECT_TRUE(eng::Log::Contains("no effect pool key", eng::LogLevel::Error));

    scene.Destroy(poolNode);
    Frame();
    // "no effect pool" is also the beginning of the keyless sound's "no effect pool key" error, so
    // without clearing, the final check would pass on that older message.
    eng::Log::ClearRecent();
    SoundClip* orphan = MakeSound(resources->LoadSound("Sounds/Beep"));
    Frames(40);
    EXPECT_FALSE(orphan->node().activeSelf()) << "switched off instead of sounding forever";
    EXPECT_TRUE(eng::Log::Contains("no effect pool", eng::LogLevel::Error));
}

TEST_F(SoundClipTest, TemplatesSetTheSoundFieldsByPath) {
    skytest::ExpectError expected("test sound template: sound");
    const eng::Json tree = eng::Json::parse(R"({
        "name": "Sound", "components": [
            { "type": "AudioCenter", "BGM_Inside": "Sounds/BGM_Inside", "BGM_Outside": "Sounds/Missing",
              "mBgmLoop": false, "mBgmVolume": 0.5, "mSoundVolume": 0.7 } ],
        "children": [ { "name": "Fx", "components": [
            { "type": "SoundClip", "mAudioClip": "Sounds/Beep", "Key": "Prefab/Fx" } ] } ] })");
    eng::Node* root = eng::Templates::InstantiateJson(tree, nullptr, "test sound template");
    ASSERT_NE(root, nullptr);
    auto* centre = root->GetComponent<AudioCenter>();
    ASSERT_NE(centre, nullptr);
    ASSERT_NE(centre->BGM_Inside, nullptr);
    EXPECT_EQ(centre->BGM_Inside->path, "Sounds/BGM_Inside");
    // A path that fails to load leaves its field null and logs an error, while the fields after it
    // are still set.
    EXPECT_EQ(centre->BGM_Outside, nullptr);
    EXPECT_TRUE(eng::Log::Contains("Sounds/Missing", eng::LogLevel::Error));
    EXPECT_FALSE(centre->mBgmLoop);
    EXPECT_FLOAT_EQ(centre->mBgmVolume, 0.5f);
    EXPECT_FLOAT_EQ(centre->mSoundVolume, 0.7f);

    auto* sound = root->GetComponentInChildren<SoundClip>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->mAudioClip, nullptr);
    EXPECT_EQ(sound->Key, "Prefab/Fx");
    ASSERT_EQ(audio.plays().size(), 1u) << "the clip was set before the node woke";
    EXPECT_EQ(audio.plays()[0].path, "Sounds/Beep");
}

}  // namespace
