/*
 * Holds the GLSL ES 3.00 sources of the scene and UI programs as string constants and turns a
 * vertex and fragment pair into a linked GL program. BuildProgram runs both sources through
 * Compile, links the results and returns a program id that the caller owns; a failure at either
 * step is logged and gives 0. Values carried by the vertices, flag bits in the scene and a mode in
 * the UI, pick the shading path inside each program. Attribute locations are fixed in the sources,
 * so vertex layouts have to match those numbers.
 */
#include "engine/render/gl/gl_shaders.h"

#include <string>

#include "engine/core/log.h"

namespace eng::gl {

// Positions and normals arrive in world space, as there is no model matrix here. aParams holds
// specular strength, gloss exponent, rim strength and flag bits: 1 lit, 2 fogged, 4 glyph
// coverage, 8 textured. A w of 11 is 8 + 2 + 1, a textured, lit and fogged surface. It is passed
// flat, so one vertex of a triangle decides for all its pixels.
const char* const kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec3 aEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vParams;
flat out vec3 vEmission;
void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    vEmission = aEmission;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Lighting: one soft directional key light (wrapped diffuse, so the shadow side is not dead
// flat), the scene's ambient, a Blinn highlight and a rim that lifts the silhouette.
const char* const kSceneFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform sampler2D uGlyph;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vParams;
flat in vec3 vEmission;
out vec4 oColor;

float Visibility(float d) {
    if (uFog.x < 0.5) return 1.0;
    if (uFog.x < 1.5) {
        if (uFog.z <= uFog.y) return d < uFog.z ? 1.0 : 0.0;
        return clamp((uFog.z - d) / (uFog.z - uFog.y), 0.0, 1.0);
    }
    float k = uFog.w * d;
    return clamp(exp(uFog.x < 2.5 ? -k : -k * k), 0.0, 1.0);
}

void main() {
    int flags = int(vParams.w + 0.5);
    vec4 c = vColor;
    if ((flags & 8) != 0) c *= texture(uTex, vUv);
    if ((flags & 4) != 0) c.a *= texture(uGlyph, vUv).r;
    if ((flags & 1) != 0) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uCameraPos - vWorld);
        float ndl = dot(n, uLightDir);
        float diffuse = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
        vec3 h = normalize(uLightDir + v);
        // Blinn lobes are wider than Phong's at one exponent: tighten so the gloss reads.
        float specular = vParams.x * 1.5 * pow(max(dot(n, h), 0.0), max(vParams.y, 1.0) * 3.0) *
                     smoothstep(-0.1, 0.25, ndl);
        // A cube, not pow(): the same number, and a software driver builds pow from exp2 and
        // log2, which costs a noticeable part of the first draw's shader build.
        float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
        float rim = vParams.z * f * f * f;
        c.rgb = c.rgb * (uAmbient + uLightColor * diffuse) + vec3(specular) +
                (uAmbient + uLightColor) * 0.5 * rim;
    }
    c.rgb += vEmission;
    if ((flags & 2) != 0) {
        float vis = Visibility(dot(vWorld - uCameraPos, uCameraForward));
        c.rgb = mix(uFogColor, c.rgb, vis);
    }
    oColor = c;
}
)";

// Positions are in target pixels with y growing upwards: on a target 800 wide, x = 200 becomes 200
// / 800 * 2 - 1 = -0.5. Mode 0 samples the sprite, 1 the glyph page, and other values leave the
// plain colour.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sprites (RGBA), glyph coverage (single channel) and plain colour in one program, so text
// and pictures share draws.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform sampler2D uGlyph;
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (vMode == 0) c *= texture(uTex, vUv);
    else if (vMode == 1) c.a *= texture(uGlyph, vUv).r;
    oColor = c;
}
)";

namespace {

// The caller owns the returned shader. The source must be null-terminated, since no length is
// passed; name only labels the log.
GLuint Compile(GLenum stage, const char* source, const char* name) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so the message is a valid string even if GL writes nothing.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(Cat("render: ", name, stage == GL_VERTEX_SHADER ? " vertex" : " fragment",
                       " shader does not compile: ", log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, const char* name) {
    // Both stages compile before either is checked, so errors in both are logged in one run.
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        // glDeleteShader ignores 0, so the stage that did compile is freed without a test.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Still attached, the shaders are only marked for deletion and go with the program, so
    // deleting the program is enough later on.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(Cat("render: ", name, " program does not link: ", log));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace eng::gl
