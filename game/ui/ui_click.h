#pragma once
// Wires the Button on its node to a handler of the screen it belongs to, by name:
//   { "name": "BtnClose",
//     "components": [ {"type": "Image"}, {"type": "Button"}, {"type": "UIClick"} ] }
// calls the handler "BtnClose" that the screen registered with UIBase::Handler. The name is
// the node's own unless the template sets "handler".
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/listener_list.h"

class UIClick : public eng::Component {
public:
    // Editor-set; empty = the node's name.
    std::string handler;

    // The handler this button calls.
    const std::string& handlerName() const;

    void OnAwake() override;
    void OnDestroy() override;

    // What a click does: the nearest UIBase up the parents runs the handler (logged when none).
    void Click();

private:
    eng::ListenerList::Id mListener = 0;
};
