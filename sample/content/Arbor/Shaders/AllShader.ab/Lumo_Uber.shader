{
    // The frame's output: the scene colour, with FXAA when that keyword is on, pushed by "_DistortionTex" (an offset
    // in texture coordinates in its red and green) under "DISTORTION". The post effects' keywords are switched by their
    // own managers.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Uber",
    "properties": {"_UVTransform": [1, 1, 0, 0]},
    "keywords": ["FXAA", "BLOOM", "BLUR", "DEPTH_OF_FIELD", "GRAIN", "LINEBLOCK", "VIGNETTE", "GLITCH_JITTER",
                 "DISTORTION", "COLOR_GRADING_HDR_2D", "COLOR_GRADING_LDR_2D"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _UVTransform;
uniform sampler2D _DistortionTex;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = (inPosition.xy * 0.5 + 0.5) * _UVTransform.xy + _UVTransform.zw;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
vec3 Fetch(vec2 at) { return texture(_MainTex, at).rgb; }
float Luma(vec3 color) { return dot(clamp(color, 0.0, 1.0), vec3(0.299, 0.587, 0.114)); }

#ifdef FXAA
// Blends along the local edge: the direction comes from the luma of the four diagonal neighbours, and the wider of two
// searches is kept unless it runs past the neighbourhood's range.
vec3 Antialias(vec2 at) {
    vec2 texel = _MainTex_TexelSize.xy;
    float northWest = Luma(Fetch(at + vec2(-1.0, 1.0) * texel));
    float northEast = Luma(Fetch(at + vec2(1.0, 1.0) * texel));
    float southWest = Luma(Fetch(at + vec2(-1.0, -1.0) * texel));
    float southEast = Luma(Fetch(at + vec2(1.0, -1.0) * texel));
    vec3 middle = Fetch(at);
    float centre = Luma(middle);
    float lowest = min(centre, min(min(northWest, northEast), min(southWest, southEast)));
    float highest = max(centre, max(max(northWest, northEast), max(southWest, southEast)));
    if (highest - lowest < max(0.0312, highest * 0.125))
        return middle;

    vec2 direction = vec2(-((northWest + northEast) - (southWest + southEast)), (northWest + southWest) - (northEast + southEast));
    float reduce = max((northWest + northEast + southWest + southEast) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(direction.x), abs(direction.y)) + reduce);
    direction = clamp(direction * scale, vec2(-8.0), vec2(8.0)) * texel;

    vec3 near = 0.5 * (Fetch(at + direction * (1.0 / 3.0 - 0.5)) + Fetch(at + direction * (2.0 / 3.0 - 0.5)));
    vec3 far = near * 0.5 + 0.25 * (Fetch(at - direction * 0.5) + Fetch(at + direction * 0.5));
    float farLuma = Luma(far);
    return farLuma < lowest || farLuma > highest ? near : far;
}
#endif

void main() {
    vec2 at = uv;
#ifdef DISTORTION
    at += texture(_DistortionTex, uv).rg;
#endif
#ifdef FXAA
    outColor = vec4(Antialias(at), 1.0);
#else
    outColor = vec4(Fetch(at), 1.0);
#endif
}
#endif
