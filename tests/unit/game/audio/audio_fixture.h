/*
 * Builds a private engine for each test: SetUp writes half-second tones to disk, then points the
 * global service table at this object's own members. Frame advances game time, components,
 * routines and the audio service by one step, so playback ends by counted frames and not by real
 * time. TearDown empties the scene before it clears the table and deletes the folder.
 */
#pragma once
// A scene with the recording audio service and a scratch asset folder of small WAV files,
// driven one frame at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/null_audio_service.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/audio/audio_center.h"
#include "game/audio/audio_registration.h"
#include "game/data/util.h"
#include "game/scene/game_boot.h"
#include "tests/unit/engine/audio/wav_bytes.h"

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart and the counter keeps tests within one
        // process apart: process 812 gets skyhop-audio-812-0, then skyhop-audio-812-1.
        base = std::filesystem::temp_directory_path() /
               ("skyhop-audio-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(base);
        for (const char* name : {"Beep", "Boop", "BGM_Inside", "BGM_Outside"})
            WriteAsset(std::string("Sounds/") + name + ".wav", wavtest::Tone(0.5));
        resources = std::make_unique<eng::Resources>(base);

        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        // Tests search the recent log, so messages from an earlier test must not be there to
        // match.
        eng::Log::ClearRecent();
        RegisterAudioTypes();
        eng::svc() = {};
        eng::svc().time = &time;
        eng::svc().clock = &clock;
        eng::svc().scene = &scene;
        eng::svc().routines = &routines;
        eng::svc().resources = resources.get();
        eng::svc().audio = &audio;
        routines.Attach(scene);
        GameBoot::ResetProcessState();
    }
    void TearDown() override {
        // Nodes go first, while the service table still points at live members for anything they
        // call on the way out.
        scene.Reload();
        scene.FlushDestroyed();
        routines.StopEverything();
        eng::svc() = {};
        GameBoot::ResetProcessState();
        std::filesystem::remove_all(base);
    }

    void WriteAsset(const std::string& relative, const std::string& bytes) {
        const auto file = base / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    // A sound centre on its own node, with both music tracks set as a template would.
    AudioCenter* MakeCentre(const char* name = "AudioCenter") {
        auto* centre = scene.CreateNode(name)->AddComponent<AudioCenter>();
        centre->BGM_Inside = resources->LoadSound("Sounds/BGM_Inside");
        centre->BGM_Outside = resources->LoadSound("Sounds/BGM_Outside");
        return centre;
    }

    // One frame as far as sound cares: updates, the audio clock, end-of-frame destruction.
    void Frame(double seconds = 1.0 / 60) {
        // Time moves first because the routines below read their deltas from it. Audio moves after
        // the components, so a clip that runs out in this step is noticed by them in the next
        // frame.
        time.Advance(seconds);
        scene.Update();
        routines.Update(time.deltaTime(), time.unscaledDeltaTime());
        audio.Update(seconds);
        scene.FlushDestroyed();
    }

    std::filesystem::path base;
    // Held by pointer because the folder it reads is only known once SetUp has run.
    std::unique_ptr<eng::Resources> resources;
    eng::Time time;
    eng::FixedClock clock;
    eng::Scene scene;
    eng::RoutineScheduler routines;
    eng::NullAudioService audio;
};
