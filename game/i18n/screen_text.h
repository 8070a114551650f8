#pragma once
// The localised-text helper the screens share.
#include <string_view>

namespace eng {
class Text;
}

namespace ScreenText {

// Puts the localised text of `key` into `text` with its placeholder filled by `value` (the
// language manager's rule). Without a language manager the key is shown with the value after
// it, so the number is never lost. A null text is logged.
void SetMsg(eng::Text* text, std::string_view key, std::string_view value);
void SetMsg(eng::Text* text, std::string_view key, int value);

}  // namespace ScreenText
