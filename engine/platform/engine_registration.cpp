/*
 * Fills the process-wide type registry with the engine's component types, so that a template can
 * name a component and set its fields by key. A registration ties a type name to a C++ class, then
 * chains pairs of a template key and a member pointer, or a key and a setter lambda where a plain
 * write is not enough. The colour codec stands ahead of the registrations because the language
 * wants a template specialisation declared before the first use that would instantiate it.
 */
#include "engine/platform/engine_registration.h"

#include "engine/mesh/mesh_registration.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/particle_system.h"
#include "engine/scene/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng {

// Colours in templates: "#RRGGBB[AA]" or [r, g, b, a].
template <>
struct FieldCodec<Color> {
    // The vec4 codec does the parsing and so decides which forms are accepted; this step only
    // converts its four components to a Color. When that read fails, `out` keeps the value it had,
    // so a bad colour leaves the component's earlier one in place.
    static bool Read(Color& out, const Json& v, TemplateContext& ctx) {
        glm::vec4 c;
        if (!FieldCodec<glm::vec4>::Read(c, v, ctx)) return false;
        out = Color::From(c);
        return true;
    }
};

// The flag lives as long as the process, so a second Application finds the types already
// registered and returns at once. It is a plain bool set before the work starts: a nested call
// also returns at once, but by then the registry may be only partly filled.
void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    // Inside the same guard, so the mesh types are registered once too and a caller needs no
    // second call for them.
    RegisterMeshTypes();

    // The string is what template files contain, and nothing but this line links it to the member.
    // Renaming the member needs only the pointer changed, while changing the string stops existing
    // templates from reaching the field.
    r.Register<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("layerCullDistances", &Camera::layerCullDistances);
    r.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("sizeOverLifeStart", &ParticleSystem::sizeOverLifeStart)
        .Field("sizeOverLifeEnd", &ParticleSystem::sizeOverLifeEnd)
        .Field("colorOverLifeStart", &ParticleSystem::colorOverLifeStart)
        .Field("colorOverLifeEnd", &ParticleSystem::colorOverLifeEnd)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("randomSeed", &ParticleSystem::randomSeed);

    r.Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("expand", &Canvas::expand)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // fillAmount goes through SetFillAmount instead of a member pointer, so a value from a
    // template takes the same path as one set by calling the setter from code.
    r.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component itself
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("colourWhenEmpty", &Image::colourWhenEmpty)
        .Property<float>("fillAmount", [](Image& i, float v) { i.SetFillAmount(v); });
    r.Register<Text>("Text")
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("richText", &Text::richText)
        .Field("bestFit", &Text::bestFit)
        .Field("bestFitMinSize", &Text::bestFitMinSize)
        .Field("bestFitMaxSize", &Text::bestFitMaxSize);
    // No fields to set, but the registration is still needed for a template to be able to name the
    // type.
    r.Register<RectMask>("RectMask");
    r.Register<Outline>("Outline")
        .Field("effectColor", &Outline::effectColor)
        .Field("effectDistance", &Outline::effectDistance)
        .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
    // The colours are written straight to their members, while interactable goes through
    // SetInteractable, so whatever the setter does besides storing the flag also happens on a
    // template load.
    r.Register<Button>("Button")
        .Field("transition", &Button::transition)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Property<bool>("interactable", [](Button& b, bool v) { b.SetInteractable(v); });
}

}  // namespace eng
