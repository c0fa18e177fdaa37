/*
 * Holds the GLSL ES 3.00 text for two programs, one that shades batched quads and one that runs
 * full-screen passes over a finished image. A quad's vertices carry all its settings, so unlike
 * quads can share a draw, and the fragment stage branches on the kind number. Colours enter with
 * straight alpha and leave premultiplied. The post stage picks its pass from u_mode, and a value
 * other than 0, 1, 2 or 4 falls through to the composite. Its blur weights add up to about 1, so
 * blurring keeps the overall brightness.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::glsl {

// Maps pixels to clip space without flipping y: with a viewport 800 wide, x = 200 gives 200 / 800
// * 2 - 1 = -0.5. The location numbers must agree with the attribute setup of the vertex buffer.
// Flat outputs take one vertex's value for the whole triangle, so a quad's four vertices must
// carry the same emission, parameters and info; only colour and shape coordinates vary across it.
const char* const kShapeVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_emit;
layout(location = 4) in vec4 a_param;
layout(location = 5) in vec4 a_info;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_emit;
flat out vec4 v_param;
flat out vec4 v_info;
void main() {
    gl_Position = vec4(a_pos / u_viewport * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_emit = a_emit;
    v_param = a_param;
    v_info = a_info;
}
)";

// The version directive must come first in the assembled source, so nothing may go before it, not
// even a line break. GLSL ES gives fragment floats no default precision, so it is set before any
// float is declared. HL_INLINE expands to nothing in the text that follows.
const char* const kShapeFragmentHead = R"(#version 300 es
precision highp float;
precision highp int;
#define HL_INLINE
)";

// Needs shapeDistance and shapeDetail declared ahead of it. Light quads write zero alpha and so
// only add; shadow quads write black with alpha and so only darken. The fill code is amount + 2 *
// origin, plus 8 for counterclockwise: 10.25 gives origin 1 and amount 0.25, a quarter turn
// counterclockwise from +x. The glow constants 0.0497871 and 0.1353353 are exp(-3) and exp(-2),
// and each divisor is one minus that, so changing a falloff rate means changing both or the glow
// no longer ends at zero.
const char* const kShapeFragmentMain = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_emit;
flat in vec4 v_param;
flat in vec4 v_info;
uniform sampler2D u_font;
out vec4 o_color;

float radialFill(vec2 p, float code) {
    float ccw = code >= 8.0 ? 1.0 : 0.0;
    float rem = code - 8.0 * ccw;
    float origin = floor(rem * 0.5);
    float amount = rem - 2.0 * origin;
    if (amount >= 1.0) return 1.0;
    float start = origin == 0.0 ? -1.5707963 : (origin == 1.0 ? 0.0 : (origin == 2.0 ? 1.5707963 : 3.1415927));
    float a = atan(p.y, p.x);
    float turn = ccw > 0.5 ? mod(a - start, 6.2831853) : mod(start - a, 6.2831853);
    return turn <= amount * 6.2831853 ? 1.0 : 0.0;
}

void main() {
    int kind = int(v_info.x + 0.5);
    float soft = v_info.y;
    float px = v_info.z;
    float glow = v_info.w;
    if (kind == 100) {
        // v_uv is in widths, along the piece from its start and across it; soft is its length.
        float r = length(v_uv - vec2(clamp(v_uv.x, 0.0, soft), 0.0));
        float d = r - 0.5;
        float core = clamp(0.5 - d / max(px, 1e-4), 0.0, 1.0);
        // The glow reaches exactly zero at the quad's edge, so its outline never shows as a box.
        float halo = glow > 0.0 ? 0.6 * max(exp(-3.0 * max(d, 0.0) / glow) - 0.0497871, 0.0) / 0.9502129 : 0.0;
        // At a joint each piece keeps the glow on its own side of the bisector: no seam, no double.
        if (dot(v_param.xy, v_param.xy) > 0.5) halo *= clamp(0.5 + dot(v_uv, v_param.xy) / px, 0.0, 1.0);
        if (dot(v_param.zw, v_param.zw) > 0.5) halo *= clamp(0.5 - dot(v_uv - vec2(soft, 0.0), v_param.zw) / px, 0.0, 1.0);
        vec3 hot = v_color.rgb + v_emit.rgb;
        float centre = clamp(1.0 - r * 2.0, 0.0, 1.0);
        vec3 coreRgb = mix(hot, vec3(1.0), 0.45 * centre * centre);
        float a = v_color.a;
        o_color = vec4(coreRgb * core * a + hot * halo * (1.0 - core) * a, core * a);
        return;
    }
    if (kind == 101) {
        float r = length(v_uv);
        float f = 1.0 - smoothstep(v_param.x, 1.0, r);
        f = f * f;
        o_color = vec4(v_color.rgb * v_color.a * f, 0.0);
        return;
    }
    if (kind == 103) {
        // A light's shadow behind a caster: v_uv.x runs from the caster (0) to the light's reach
        // (1), v_uv.y across the shadow (-0.5 to 0.5, widening with distance); v_param.x is its
        // strength. Black with alpha, so it takes away what was drawn beneath it.
        float along = clamp(v_uv.x, 0.0, 1.0);
        // v_param.y: the streak's width at the caster as a share of its width at the far end.
        float across = abs(v_uv.y) * 2.0 / mix(v_param.y, 1.0, along);
        float f = (1.0 - along) * (1.0 - smoothstep(0.6, 1.0, across)) * smoothstep(0.0, 0.08, v_uv.x);
        o_color = vec4(0.0, 0.0, 0.0, v_param.x * f);
        return;
    }
    if (kind == 102) {
        float t = texture(u_font, v_uv).r;
        o_color = vec4(v_color.rgb * v_color.a * t, v_color.a * t);
        return;
    }
    vec2 p = v_uv;
    float d = shapeDistance(kind, p, v_param);
    float edge = max(px, soft);
    float cov = clamp(0.5 - d / edge, 0.0, 1.0);
    if (v_emit.a >= 0.0) cov *= radialFill(p, v_emit.a);
    // Emission lifts a body a little (it keeps its hue) and feeds its glow fully.
    vec3 rgb = v_color.rgb + v_emit.rgb * 0.25;
    float detail = shapeDetail(kind, p);
    if (detail < 1.0) {
        float dc = clamp(0.5 - detail / edge, 0.0, 1.0);
        float dark = v_param.x > 0.0 ? v_param.x : 0.75;
        rgb *= 1.0 - dark * dc;
    }
    float a = v_color.a * cov;
    vec3 outc = rgb * a;
    if (glow > 0.0) {
        // Fades to exactly zero where the quad ends (a distance of `glow` from the shape).
        float h = max(exp(-2.0 * max(d, 0.0) / glow) - 0.1353353, 0.0) / 0.8646647 * 0.5 * v_color.a * (1.0 - cov);
        outc += (v_color.rgb + v_emit.rgb) * h;
    }
    o_color = vec4(outc, a);
}
)";

// Builds one oversized triangle from the vertex number alone, so a draw needs three vertices and
// no attributes. IDs 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3); clipping leaves exactly the
// viewport, where v_uv runs from 0 to 1.
const char* const kPostVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 copy, 1 bright pass (x = threshold), 2 separable blur (u_direction in texels),
// 3 composite (x = bloom strength, y = vignette), 4 exact copy of the pixel under the fragment
// (the kept frame onto the window: no filtering, so the copy is the image bit for bit).
const char* const kPostFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_source;
uniform sampler2D u_second;
uniform int u_mode;
uniform vec2 u_direction;
uniform vec4 u_params;
out vec4 o_color;
void main() {
    if (u_mode == 0) { o_color = texture(u_source, v_uv); return; }
    if (u_mode == 4) { o_color = texelFetch(u_source, ivec2(gl_FragCoord.xy), 0); return; }
    if (u_mode == 1) {
        vec4 c = texture(u_source, v_uv);
        float b = max(c.r, max(c.g, c.b));
        float k = max(b - u_params.x, 0.0) / max(b, 1e-4);
        o_color = vec4(c.rgb * k, 1.0);
        return;
    }
    if (u_mode == 2) {
        vec4 sum = texture(u_source, v_uv) * 0.227027;
        sum += texture(u_source, v_uv + u_direction * 1.384615) * 0.316216;
        sum += texture(u_source, v_uv - u_direction * 1.384615) * 0.316216;
        sum += texture(u_source, v_uv + u_direction * 3.230769) * 0.070270;
        sum += texture(u_source, v_uv - u_direction * 3.230769) * 0.070270;
        o_color = sum;
        return;
    }
    vec3 c = texture(u_source, v_uv).rgb + texture(u_second, v_uv).rgb * u_params.x;
    vec2 q = v_uv - 0.5;
    c *= 1.0 - u_params.y * smoothstep(0.3, 0.75, length(q));
    o_color = vec4(c, 1.0);
}
)";

}  // namespace engine::glsl
