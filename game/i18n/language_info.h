#pragma once
// One entry of a language table and one table file as they are stored:
//   { "languageList": [ { "id": 1, "languageMean": "Start", "target": "Jouer" }, ... ] }
// `languageMean` is the key the screens look up; `target` is the text to show (text tables) or
// the picture file name under "Texture2D/LanguageTexture/" (image tables).
#include <string>
#include <vector>

struct LanguageInfo {
    int id = 0;
    std::string languageMean;
    std::string target;
};

struct Languages {
    std::vector<LanguageInfo> languageList;
};
