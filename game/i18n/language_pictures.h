#pragma once
// The localised pictures "Texture2D/LanguageTexture/<file>", drawn on first use. The image table
// of a language maps an image key to <file>; the picture shows that key's text from the same
// language's text table (so "NewRecord" -> "NewRecord_fr" shows the French "NewRecord" text),
// shaped for Arabic and Urdu.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/resources.h"
#include "engine/resources/sprite.h"
#include "engine/text/font_library.h"

// Installs the generator on `resources`; `fonts` must outlive it. Uses the language manager's
// tables when there is one, else reads the table files.
void RegisterLanguagePictures(eng::Resources& resources, eng::FontLibrary& fonts);

// The text a picture file shows, ready to draw (shaped); nullopt (logged) when no image table
// names the file or its text is missing.
std::optional<std::string> LanguagePictureText(eng::Resources& resources, std::string_view file);

// A title picture of an already shaped text; null (logged) when nothing can be drawn.
std::shared_ptr<eng::Texture> DrawLanguagePicture(eng::FontLibrary& fonts, std::string_view text);
