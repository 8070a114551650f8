#pragma once
// What the application loop needs from the machine it runs on: events, frame pacing, drawing.
namespace eng {

class Input;
class Screen;
class Scene;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // Reads this frame's input and window events. False once the user asked to quit.
    virtual bool PollEvents(Input& input, Screen& screen) = 0;
    // Real seconds this frame stands for; a window backend waits here to keep the pace.
    virtual double NextFrameSeconds(const Screen& screen) = 0;
    // Draws the scene (window backends only).
    virtual void Draw(Scene& scene) {}
};

}  // namespace eng
