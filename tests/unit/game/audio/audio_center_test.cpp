/*
 * Drives AudioCenter through its static calls and checks what reaches the audio player. A test
 * usually makes a centre in the scene first, since the calls need one, then reads the player's
 * records: plays() for effects, musicLog() and musicState() for the music. Frame() moves the scene
 * and the player's time on, so a removed component or the end of a track shows after it. The
 * switch Util::CanSound and the service pointers are global, and several tests change them to see
 * how the calls react.
 */
#include "game/audio/audio_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fixture.h"
#include "game/gameplay/game_manager.h"
#include "support/test_guard.h"

namespace {

using Log = std::vector<std::string>;
// These must match the text the player writes to its music log when a track starts, as whole logs
// are compared with them.
const std::string kPlayOutside = "play Sounds/BGM_Outside";
const std::string kPlayInside = "play Sounds/BGM_Inside";

class AudioCenterTest : public AudioFixture {};

TEST_F(AudioCenterTest, TheFirstCentreWinsUntilItIsDestroyed) {
    AudioCenter* first = MakeCentre("First");
    AudioCenter* second = MakeCentre("Second");
    EXPECT_EQ(AudioCenter::instance, first);
    EXPECT_TRUE(eng::Log::Contains("\"Second\" removes itself", eng::LogLevel::Warning));
    // The node is remembered before the frame because the component is gone after it. The second
    // centre takes away just itself and leaves its node in place, so the node can still be asked.
    eng::Node* secondNode = &second->node();
    Frame();
    EXPECT_EQ(secondNode->GetComponent<AudioCenter>(), nullptr);
    EXPECT_EQ(AudioCenter::instance, first);

    // A reload destroys the old scene and builds the new one in the same frame: the new
    // scene's centre must not give way to one that is already on its way out.
    scene.Destroy(&first->node());
    AudioCenter* next = MakeCentre("Next");
    EXPECT_EQ(AudioCenter::instance, next);
    Frame();
    EXPECT_EQ(AudioCenter::instance, next);
    // A frame has passed, so this shows that the new centre did not queue its own removal on
    // finding the old one.
    EXPECT_EQ(next->node().GetComponent<AudioCenter>(), next);

    scene.Destroy(&next->node());
    Frame();
    // With no centre left the pointer must be null, not the address of the destroyed one.
    EXPECT_EQ(AudioCenter::instance, nullptr);
}

TEST_F(AudioCenterTest, OnItsFirstFrameTheCentreHasTheControllerLoadTheEffects) {
    skytest::ExpectError expected("### AudioCenter.loadSound:");
    // Two of the effects get a file. The others are missing on purpose and give the expected
    // errors, without stopping these two from loading.
    WriteAsset("Sounds/Jump.wav", wavtest::Tone(0.2));
    WriteAsset("Sounds/CountDown.wav", wavtest::Tone(0.2));
    GameManager controller;  // off-scene: only its AudioInit is wanted here
    // The centre reaches the controller through this global pointer on its first frame, so it is
    // set before Frame() runs.
    LaneController::current = &controller;
    AudioCenter* centre = MakeCentre();
    EXPECT_TRUE(centre->audioDic.empty()) << "nothing before the first frame";
    Frame();
    EXPECT_EQ(AudioCenter::SoundJump, AudioCenter::SoundId("Jump"));
    // The member and the effect are spelt differently; the id follows from the string "NewRecord".
    EXPECT_EQ(AudioCenter::SoundNewRecrod, AudioCenter::SoundId("NewRecord"));
    EXPECT_EQ(centre->audioDic.size(), 2u) << "the two files there; the rest are logged";
    EXPECT_TRUE(eng::Log::Contains("Sounds/GetDiamond", eng::LogLevel::Error));
    AudioCenter::playSound(AudioCenter::SoundCountDown);
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].path, "Sounds/CountDown");
    // The controller is a local of this test, so the global pointer to it is cleared before it
    // goes.
    LaneController::current = nullptr;
}

TEST_F(AudioCenterTest, EffectsLoadOnceByNameAndPlayByTheirIdOverlapping) {
    AudioCenter* centre = MakeCentre();
    centre->mSoundVolume = 0.8f;
    const int beep = AudioCenter::loadSound("Beep");
    // The id depends on the name alone, so loading and SoundId agree, and a second load neither
    // changes the id nor adds an entry.
    EXPECT_EQ(beep, AudioCenter::SoundId("Beep"));
    EXPECT_NE(beep, AudioCenter::SoundId("Boop"));
    EXPECT_EQ(AudioCenter::loadSound("Beep"), beep) << "the same name, the same id";
    ASSERT_EQ(centre->audioDic.size(), 1u);
    EXPECT_EQ(centre->audioDic.at(beep)->path, "Sounds/Beep");

    AudioCenter::playSound(beep);
    AudioCenter::playSound(beep);
    ASSERT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].path, "Sounds/Beep");
    EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.8f);
    EXPECT_EQ(audio.playingCount(), 2u) << "two requests for one effect both sound";

    // The switch is looked at when an effect is played, so one that is already loaded falls silent
    // too. The count stays at the 2 from before.
    Util::CanSound = false;
    AudioCenter::playSound(beep);
    EXPECT_EQ(audio.plays().size(), 2u) << "silent with sound off";
}

TEST_F(AudioCenterTest, ReloadingANameReplacesItsClip) {
    AudioCenter* centre = MakeCentre();
    const int id = AudioCenter::loadSound("Beep");
    // Copied before the reload, because loading the name again overwrites this entry.
    const auto before = centre->audioDic.at(id);
    // Another clip under the same name: here from a second asset folder.
    WriteAsset("other/Sounds/Beep.wav", wavtest::Tone(0.1));
    // The second folder has the same layout, so the unchanged path Sounds/Beep leads to another
    // file, 0.1 seconds long.
    eng::Resources other(base / "other");
    eng::svc().resources = &other;
    EXPECT_EQ(AudioCenter::loadSound("Beep"), id);
    // Put back at once, since the second Resources is a local object and the service pointer must
    // not be left on it.
    eng::svc().resources = resources.get();
    EXPECT_NE(centre->audioDic.at(id), before);
    EXPECT_NEAR(centre->audioDic.at(id)->lengthSeconds(), 0.1, 1e-3);
    EXPECT_EQ(centre->audioDic.size(), 1u);
}

// The four names fail in different ways: no file, a file that merely starts like a wave file, a
// wave file made from an empty list, and a path that climbs out of the asset folder.
TEST_F(AudioCenterTest, AMissingOrBadEffectIsLoggedOnceAndStaysSilent) {
    skytest::ExpectError expected0("### AudioCenter.loadSound:");
    skytest::ExpectError expected1("Sound Sounds/Broken: not a RIFF/WAVE file");
    skytest::ExpectError expected2("Resources: refused path");
    AudioCenter* centre = MakeCentre();
    WriteAsset("Sounds/Broken.wav", "RIFF, but nothing more");
    WriteAsset("Sounds/Hush.wav", wavtest::Wav({}));
    for (const char* name : {"NoSuchSound", "Broken", "Hush", "../../secret"}) {
        SCOPED_TRACE(name);
        eng::Log::ClearRecent();
        const int id = AudioCenter::loadSound(name);
        // A failed load still returns the id of the name, so a caller can store it and play it
        // later without a check of its own.
        EXPECT_EQ(id, AudioCenter::SoundId(name));
        EXPECT_TRUE(eng::Log::Contains(std::string("Sounds/") + name, eng::LogLevel::Error));
        EXPECT_EQ(centre->audioDic.count(id), 0u);

        // Cleared again to drop the loading errors, so the count below covers the two plays. It
        // must be 1: the first play warns and the second keeps quiet.
        eng::Log::ClearRecent();
        AudioCenter::playSound(id);
        AudioCenter::playSound(id);
        int warnings = 0;
        for (const eng::LogLine& line : eng::Log::Recent())
            warnings += line.text.find("nothing loaded") != std::string::npos;
        EXPECT_EQ(warnings, 1) << "each bounce would repeat it";
    }
    EXPECT_TRUE(audio.plays().empty());
}

// The music follows the run, the sound switch and the advertisements. Steps:
//   O / I   PlayBGMOutside / PlayBGMInside (run reset / countdown)
//   0 / 1   the lobby's sound button: CanSound off / on, then ChangeBGMState
//   P / C   BGM_Pause / BGM_Continue (advertisement shown / closed or failed)
TEST_F(AudioCenterTest, MusicFollowsTheRunTheSwitchAndTheAdvertisements) {
    struct Case {
        const char* name;
        bool soundAtStart;
        const char* steps;
        eng::MusicState state;
        Log log;
    };
    const Case cases[] = {
        {"lobby then in-game",
         true,
         "OI",
         eng::MusicState::Playing,
         {kPlayOutside, "stop", kPlayInside}},
        {"each run reset starts the lobby track over",
         true,
         "OO",
         eng::MusicState::Playing,
         {kPlayOutside, "stop", kPlayOutside}},
        {"sound off at a run reset, then on in the lobby",
         false,
         "O1",
         eng::MusicState::Playing,
         {kPlayOutside}},
        {"the wanted track is remembered while off",
         false,
         "OI1",
         eng::MusicState::Playing,
         {kPlayInside}},
        {"switching off stops at once",
         true,
         "O0",
         eng::MusicState::Stopped,
         {kPlayOutside, "stop"}},
        {"off and on again starts the current track",
         true,
         "I01",
         eng::MusicState::Playing,
         {kPlayInside, "stop", kPlayInside}},
        {"an advertisement pauses and its close resumes",
         true,
         "OPC",
         eng::MusicState::Playing,
         {kPlayOutside, "pause", "resume"}},
        {"a pause during a pause does nothing",
         true,
         "OPPC",
         eng::MusicState::Playing,
         {kPlayOutside, "pause", "resume"}},
        {"continue without a pause does nothing",
         true,
         "OC",
         eng::MusicState::Playing,
         {kPlayOutside}},
        {"a second continue does nothing",
         true,
         "OPCC",
         eng::MusicState::Playing,
         {kPlayOutside, "pause", "resume"}},
        {"an advertisement while sound is off stays silent",
         false,
         "OPC",
         eng::MusicState::Stopped,
         {}},
        {"a track chosen during an advertisement waits for its close",
         true,
         "OPIC",
         eng::MusicState::Playing,
         {kPlayOutside, "pause", "stop", kPlayInside, "pause", "resume"}},
        {"nothing chosen yet, sound on", false, "1", eng::MusicState::Stopped, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the first step, so that the first track request already meets the switch in
        // the state the case asks for.
        Util::CanSound = c.soundAtStart;
        AudioCenter* centre = MakeCentre();
        // No frame runs between the steps, so each call has to take effect at once.
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'O':
                    AudioCenter::PlayBGMOutside();
                    break;
                case 'I':
                    AudioCenter::PlayBGMInside();
                    break;
                case '0':
                case '1':
                    // The switch is a plain flag that the music does not watch; ChangeBGMState
                    // makes the player follow it.
                    Util::CanSound = *s == '1';
                    AudioCenter::ChangeBGMState();
                    break;
                case 'P':
                    AudioCenter::BGM_Pause();
                    break;
                case 'C':
                    AudioCenter::BGM_Continue();
                    break;
            }
        }
        EXPECT_EQ(audio.musicState(), c.state);
        // The whole log is compared, so a needless stop or a second pause fails even when the
        // final state is right.
        EXPECT_EQ(audio.musicLog(), c.log);
        // A fresh centre and a silent player for the next case.
        scene.Destroy(&centre->node());
        // The frame completes the removal, so that the centre made in the next pass becomes the
        // current one. The records are cleared after StopMusic, so that a stop it may log does not
        // leak into the next case.
        Frame();
        audio.StopMusic();
        audio.ClearRecords();
    }
}

TEST_F(AudioCenterTest, MusicLoopsAndVolumeComeFromTheScene) {
    AudioCenter* centre = MakeCentre();
    // Changed on the live centre before a track starts; the next PlayBGMInside must pick it up.
    centre->mBgmVolume = 0.4f;
    AudioCenter::PlayBGMInside();
    EXPECT_TRUE(audio.musicLoop());
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
    Frame(0.6);  // past the 0.5 s track
    EXPECT_EQ(audio.musicState(), eng::MusicState::Playing);

    centre->mBgmLoop = false;
    AudioCenter::PlayBGMOutside();
    // Two frames of 0.3 seconds pass the end of the 0.5 second track, which now must not start
    // over.
    Frame(0.3);
    Frame(0.3);
    EXPECT_EQ(audio.musicState(), eng::MusicState::Stopped);
    // Closing an advertisement after the track ended starts it again.
    AudioCenter::BGM_Pause();
    AudioCenter::BGM_Continue();
    EXPECT_EQ(audio.musicState(), eng::MusicState::Playing);
    // The last entry must be a new play, not a resume, as an ended track has nothing to resume.
    EXPECT_EQ(audio.musicLog().back(), kPlayOutside);
}

TEST_F(AudioCenterTest, WithoutACentreOrAPlayerEveryCallIsLoggedAndHarmless) {
    skytest::ExpectError expected0(
        "### AudioCenter.playSound: no sound centre in the scene; skipped");
    skytest::ExpectError expected1(
        "### AudioCenter.PlayBGMInside: no sound centre in the scene; skipped");
    skytest::ExpectError expected2(
        "### AudioCenter.PlayBGMOutside: no sound centre in the scene; skipped");
    skytest::ExpectError expected3(
        "### AudioCenter.ChangeBGMState: no sound centre in the scene; skipped");
    skytest::ExpectError expected4(
        "### AudioCenter.BGM_Pause: no sound centre in the scene; skipped");
    skytest::ExpectError expected5(
        "### AudioCenter.BGM_Continue: no sound centre in the scene; skipped");
    skytest::ExpectError expected6(
        "### AudioCenter.loadSound: no sound centre in the scene; skipped");
    // The plus sign turns each lambda into a plain function pointer. Without it each would have a
    // type of its own and the list could not be formed.
    for (auto call :
         {+[] { AudioCenter::playSound(1); }, +[] { AudioCenter::PlayBGMInside(); },
          +[] { AudioCenter::PlayBGMOutside(); }, +[] { AudioCenter::ChangeBGMState(); },
          +[] { AudioCenter::BGM_Pause(); }, +[] { AudioCenter::BGM_Continue(); }}) {
        // Cleared before each call, so that each has to log the error itself and cannot pass on
        // the message of the one before.
        eng::Log::ClearRecent();
        call();
        EXPECT_TRUE(eng::Log::Contains("no sound centre", eng::LogLevel::Error));
    }
    // The id is worked out from the name, so it is right even without a centre to hold the clip.
    EXPECT_EQ(AudioCenter::loadSound("Beep"), AudioCenter::SoundId("Beep"));

    MakeCentre();
    // From here the other half is missing: a centre exists but the service pointer to the player
    // is null.
    eng::svc().audio = nullptr;
    skytest::ExpectError noAudio("AudioCenter: no audio service in svc()");
    const int beep = AudioCenter::loadSound("Beep");
    AudioCenter::playSound(beep);
    AudioCenter::PlayBGMOutside();
    AudioCenter::BGM_Pause();
    AudioCenter::BGM_Continue();
    AudioCenter::ChangeBGMState();
    EXPECT_EQ(AudioCenter::audioSource(), nullptr);
    // The fixture's player still exists although the services no longer point to it, so its empty
    // records show that no call got through.
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(audio.musicLog().empty());
}

}  // namespace
