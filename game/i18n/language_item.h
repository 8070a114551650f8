#pragma once
// One entry of the language panel, on a button node with a child text "Label" holding the
// language's own name (in logical order; Arabic and Urdu names are shaped on the first frame).
// Pressing it sends LanguageSelected with its language; the entry of the selected language
// shows its mark and makes it current, the others hide theirs.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/i18n/language_type.h"

class EventParams;

namespace eng {
class Button;
class Text;
}  // namespace eng

class LanguageItem : public eng::Component {
public:
    // Editor-set.
    LanguageType CurType = LanguageType::English;
    eng::NodeRef ImgSelectedPoint;  // the mark of the selected entry

    eng::Ref<eng::Button> mBtnLanguage;    // the button on this node
    eng::Ref<eng::Text> mTxtLanguageName;  // the text of the child "Label"

    ~LanguageItem() override;
    // Listens to LanguageSelected, binds its button, finds its label.
    void OnAwake() override;
    // Shapes an Arabic or Urdu label.
    void OnStart() override;
    // Stops listening and removes every click handler of its button.
    void OnDestroy() override;

    // The entry's click: sends LanguageSelected with CurType.
    void BtnSelectLanguage();
    void OnLanguageSelected(const EventParams* param);

private:
    bool mListening = false;
};
