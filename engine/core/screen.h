#pragma once
// The drawable surface as the game sees it: size in pixels and frame pacing wishes.
// The backend writes the size; the game writes the pacing settings and the render scale.

namespace eng {

class Screen {
public:
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    float dpi() const { return mDpi; }
    // Called by the backend when the window (or the headless surface) changes size.
    void SetSize(int width, int height) {
        mWidth = width > 0 ? width : 1;
        mHeight = height > 0 ? height : 1;
    }
    void SetDpi(float dpi) { mDpi = dpi; }

    // The game lowers its drawing resolution (weak phones): from now on width()/height() are
    // w x h and the window backend draws at that size and stretches the picture to the window
    // (pointer positions scaled to match). Non-positive sizes are ignored.
    void SetResolution(int w, int h, bool fullScreen) {
        if (w <= 0 || h <= 0) return;
        mWidth = w;
        mHeight = h;
        mFullScreen = fullScreen;
        mResolutionSet = true;
    }
    bool resolutionSet() const { return mResolutionSet; }
    bool fullScreen() const { return mFullScreen; }
    void SetFullScreen(bool on) { mFullScreen = on; }

    // -1 = as fast as the backend allows. Headless ignores it (fixed step).
    int targetFrameRate = 60;
    // 0 = off, 1 = every vertical blank.
    int vSyncCount = 0;
    // Fraction of the window the 3D scene is drawn at (resolution lowering); 1 = full.
    float renderScale = 1.0f;

private:
    int mWidth = 720;
    int mHeight = 1280;
    float mDpi = 320.0f;
    bool mFullScreen = false;
    bool mResolutionSet = false;
};

}  // namespace eng
