#pragma once
// The engine's services of the running application, reached through one object.
// The Application (or a test fixture) fills it; a fresh one replaces the previous.

namespace eng {

class Time;
class Random;
class Clock;
class Scene;
class TweenService;
class RoutineScheduler;
class Physics;
class Input;
class Canvas;
class PrefStore;
class Resources;
class HostChannel;
class HostReceivers;
class EventSystem;
class AudioService;
class Screen;

struct Services {
    Time* time = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Scene* scene = nullptr;
    TweenService* tweens = nullptr;
    RoutineScheduler* routines = nullptr;
    Physics* physics = nullptr;
    Input* input = nullptr;
    Canvas* canvas = nullptr;
    PrefStore* prefs = nullptr;
    Resources* resources = nullptr;
    HostChannel* host = nullptr;
    HostReceivers* hostReceivers = nullptr;
    EventSystem* eventSystem = nullptr;
    AudioService* audio = nullptr;
    Screen* screen = nullptr;
};

// The current services. The Application sets every one but `canvas` (the scene's Canvas sets
// that when it wakes), so game code relies on them; a test fixture sets what its code uses.
// eng::Now() and eng::Rng() read the clock and the random source with a check.
Services& svc();

}  // namespace eng
