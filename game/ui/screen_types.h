#pragma once
// The run's screens: registration of their component types, and the text helper they share.
#include <cstdint>
#include <string_view>

namespace eng {
class Text;
}

// Registers the HUD, countdown, tutorial, revive, passed-reward, new-record and lobby
// components with their template fields (and the screen framework's types they build on).
// Idempotent.
void RegisterScreenTypes();

namespace ScreenText {

// Puts the localised text of `key` into `text` with its placeholder filled by `value` (the
// language manager's rule). Without a language manager the key is shown with the value after
// it, so the number is never lost. A null text is logged.
void SetMsg(eng::Text* text, std::string_view key, std::string_view value);
void SetMsg(eng::Text* text, std::string_view key, int value);

}  // namespace ScreenText

namespace RunClock {

// Whole milliseconds from `startMs` (a TimerSys reading) to now, as a signed 32-bit number:
// values beyond its range are clamped rather than wrapped, so a run that never recorded its
// start reports the largest time instead of garbage.
std::int32_t MillisecondsSince(double startMs);

}  // namespace RunClock
