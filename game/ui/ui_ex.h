#pragma once
// Pointer helpers for the game's input code.
class UIEx {
public:
    // True when the mouse pointer is over a UI element; otherwise true when the first touch
    // is over one. False with no UI event system running.
    static bool IsCursorOnUI();
};
