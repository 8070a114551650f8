/*
 * Converts points among world, viewport and screen space, builds the view and projection matrices,
 * and keeps the process-wide list of enabled cameras. Screen conversions are viewport conversions
 * plus the pixel rect, and the ray methods build on ViewportToWorldPoint. The pose, lens fields
 * and screen size are read again on each call, so changes take effect at once and nothing has to
 * be refreshed. WorldToViewportPoint and ViewportToWorldPoint must stay inverses of one another,
 * so a change to one needs its mirror in the other.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"

namespace eng {

namespace {

// Cameras are few and looked up by the game's camera code each frame; a list beats a tree walk.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnEnable() { Enabled().push_back(this); }

// The list holds bare pointers, so a camera has to leave it before it is destroyed.
void Camera::OnDisable() { std::erase(Enabled(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->node().CompareTag("MainCamera")) return c;
    return Enabled().empty() ? nullptr : Enabled().front();
}

void Camera::SetPixelRect(glm::vec4 rect) {
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(rect.z > 0.0f) || !(rect.w > 0.0f)) {
        Log::Warning(Cat("Camera on '", node().name(), "': pixel rect ", rect.z, "x", rect.w,
                         " has no area — using the whole screen"));
        mPixelRect.reset();
        return;
    }
    mPixelRect = rect;
}

glm::vec4 Camera::pixelRect() const {
    if (mPixelRect) return *mPixelRect;
    static const Screen fallback;  // the default portrait size
    const Screen* screen = svc().screen;
    if (!screen) {
        if (!mWarnedNoScreen) {
            mWarnedNoScreen = true;
            SKY_CHECK(false,
                      Cat("Camera: no screen in svc(); assuming ", fallback.width(), "x",
                          fallback.height()),
                      "the Application sets svc().screen; a test installs a Screen");
        }
        screen = &fallback;
    }
    return {0.0f, 0.0f, static_cast<float>(screen->width()), static_cast<float>(screen->height())};
}

float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::mat4 camToWorld =
        glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        // Half the width follows from half the height: size 5 at aspect 0.5625 shows 5.625 units
        // across.
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const glm::vec3 c = glm::inverse(node().rotation()) * (world - node().position());
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return {0.5f + c.x / (2.0f * w), 0.5f + c.y / (2.0f * h), c.z};
    }
    // On the camera plane itself the point has no projection; keep it finite.
    const float z = std::fabs(c.z) < 1e-7f ? 1e-7f : c.z;
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With z negative, behind the camera, x and y come out mirrored, so callers must check the
    // returned z before using them.
    return {0.5f + c.x / (2.0f * z * t * aspect()), 0.5f + c.y / (2.0f * z * t), c.z};
}

glm::vec3 Camera::ViewportToCamera(glm::vec3 v) const {
    // Half the view height at this depth: at 60 degrees and z = 10 it is 5.77, and at z = 0 a
    // perspective view shrinks to the camera's position.
    const float h =
        orthographic ? orthographicSize : v.z * std::tan(glm::radians(fieldOfView) * 0.5f);
    return {(2.0f * v.x - 1.0f) * h * aspect(), (2.0f * v.y - 1.0f) * h, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    return node().position() + node().rotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z});
}

Ray Camera::ViewportPointToRay(glm::vec3 viewport) const {
    const glm::vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return {onNear, node().forward()};
    // Needs a near plane above zero, since at zero onNear is the camera position and leaves no
    // direction to normalise.
    return {onNear, glm::normalize(onNear - node().position())};
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    const glm::vec4 r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, 0.0f});
}

bool Camera::IsCulled(glm::vec3 world, int layer) const {
    // Depth along forward and not straight-line distance: a point 10 ahead and 10 aside counts as
    // 10.
    const float z = glm::dot(world - node().position(), node().forward());
    float limit = farClipPlane;
    if (layer >= 0 && layer < 32) {
        // The layer distance can only shorten the range: 1500 with a far plane of 1000 still culls
        // at 1000.
        if (layerCullDistances[layer] > 0.0f) limit = std::min(limit, layerCullDistances[layer]);
    } else {
        Log::Warning(
            Cat("Camera::IsCulled: layer ", layer, " is outside 0..31 — using the far plane"));
    }
    return z < nearClipPlane || z > limit;
}

}  // namespace eng
