{
    // The frame's output: the scene colour, with FXAA when that keyword is on, pushed by "_DistortionTex" (an offset
    // in texture coordinates in its red and green) under "DISTORTION". The post effects' keywords are switched by the
    // post-effect stack, and each effect's change is scaled by "_PostEffectWeight". Colour grading looks the colour up in
    // the strip "_Lut2D" of "_Lut2D_Params" (1 / width, 1 / height, height - 1): as light in LogC, after "_PostExposure",
    // in the high definition range, and as a display colour in the low. Under "DEPTH_OF_FIELD" the half-size
    // "_DepthBlurTex" is mixed in by its alpha.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Uber",
    "properties": {"_UVTransform": [1, 1, 0, 0], "_PostEffectWeight": 1, "_VignetteIndensity": 0,
                   "_VignetteSharpness": 0, "_VignetteCenter": [0.5, 0.5, 0, 0], "_VignetteColor": [1, 1, 1, 1],
                   "_Grain_Intensity": 0, "_Grain_Params": [1, 1, 0, 0], "_GlitchJitterParam": [5, 20, 2, 0],
                   "_DistortFrequency": 0, "_LineBlock_Params": [0, 0, 0, 0],
                   "_Bloom_Settings": [1, 0, 0, 0], "_Bloom_Color": [1, 1, 1, 1],
                   "_BlurIntensity": 0, "_Lut2D_Params": [0.0009765625, 0.03125, 31, 0], "_PostExposure": 1},
    "keywords": ["FXAA", "BLOOM", "BLUR", "DEPTH_OF_FIELD", "GRAIN", "LINEBLOCK", "VIGNETTE", "GLITCH_JITTER",
                 "DISTORTION", "COLOR_GRADING_HDR_2D", "COLOR_GRADING_LDR_2D"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _UVTransform;
uniform sampler2D _DistortionTex;
uniform float _PostEffectWeight;
uniform float _VignetteIndensity;
uniform float _VignetteSharpness;
uniform vec4 _VignetteCenter;
uniform vec4 _VignetteColor;
uniform sampler2D _GrainTex;
uniform float _Grain_Intensity;
uniform vec4 _Grain_Params;
uniform vec4 _GlitchJitterParam;
uniform float _DistortFrequency;
uniform vec4 _Lumo_Time;
uniform vec4 _LineBlock_Params;
uniform sampler2D _BloomTex;
uniform sampler2D _BlurTex;
uniform sampler2D _BlurMask;
uniform sampler2D _DepthBlurTex;
uniform float _BlurIntensity;
uniform vec4 _Bloom_Settings;
uniform vec4 _Bloom_Color;
uniform float _LineBlock_Params_BlockValues[3];
uniform float _LineBlock_Params_BlockWidthes[3];
uniform sampler2D _Lut2D;
uniform vec4 _Lut2D_Params;
uniform float _PostExposure;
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

float Hash(float x) { return fract(sin(x * 12.9898) * 43758.5453); }

#ifdef GLITCH_JITTER
// Rows of `size` pixels move sideways by a random amount that changes `speed` times a second, with a sine wobble of
// `_DistortFrequency` on top; the red and blue channels are fetched `RGBSplit` pixels apart.
vec3 ApplyGlitch(vec2 at) {
    float rows = max(_MainTex_TexelSize.w / max(_GlitchJitterParam.x, 0.5), 1.0);
    float row = floor(at.y * rows);
    float tick = floor(_Lumo_Time.y * _GlitchJitterParam.z);
    float strength = _GlitchJitterParam.w * _PostEffectWeight;
    float shift = (Hash(row + tick * 17.0) - 0.5) * 0.1 * strength;
    shift += sin(at.y * _DistortFrequency * 6.2831853 + _Lumo_Time.y) * 0.01 * strength * step(0.001, _DistortFrequency);
    vec2 moved = vec2(at.x + shift, at.y);
    vec2 split = vec2(_GlitchJitterParam.y * _MainTex_TexelSize.x * strength, 0.0);
    return vec3(texture(_MainTex, moved + split).r, texture(_MainTex, moved).g, texture(_MainTex, moved - split).b);
}
#endif

#ifdef GRAIN
// Scales the colour by the tiled pattern; a white pattern changes nothing.
vec3 ApplyGrain(vec3 color, vec2 at) {
    float grain = texture(_GrainTex, at * _Grain_Params.xy).r;
    return mix(color, color * grain, clamp(_Grain_Intensity, 0.0, 1.0) * _PostEffectWeight);
}
#endif

#ifdef LINEBLOCK
// Inside each of the first `_LineBlock_Params.x` bands, which start at their value and are as many rows high as their
// width, the colour is pulled towards its inverse by the fade.
vec3 ApplyLineBlocks(vec3 color, vec2 at) {
    float inside = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (float(i) >= _LineBlock_Params.x)
            break;
        float start = _LineBlock_Params_BlockValues[i];
        float height = _LineBlock_Params_BlockWidthes[i] * _MainTex_TexelSize.y;
        inside = max(inside, step(start, at.y) * step(at.y, start + height));
    }
    return mix(color, vec3(1.0) - color, inside * clamp(_LineBlock_Params.y, 0.0, 1.0) * _PostEffectWeight);
}
#endif

#if defined(COLOR_GRADING_HDR_2D) || defined(COLOR_GRADING_LDR_2D)
// Blends the two slices of the strip either side of blue.
vec3 LookUpStrip(vec3 colour) {
    vec3 scaleOffset = _Lut2D_Params.xyz;
    float slice = colour.b * scaleOffset.z;
    float lower = floor(slice);
    vec2 at = colour.rg * scaleOffset.z * scaleOffset.xy + scaleOffset.xy * 0.5;
    at.x += lower * scaleOffset.y;
    return mix(texture(_Lut2D, at).rgb, texture(_Lut2D, at + vec2(scaleOffset.y, 0.0)).rgb, slice - lower);
}

vec3 ApplyGrading(vec3 color) {
#ifdef COLOR_GRADING_HDR_2D
    vec3 light = color * _PostExposure;
    vec3 logc = 0.244161 * log(max(5.555556 * light + 0.047996, vec3(1e-10))) / log(10.0) + 0.386036;
    logc = mix(5.301883 * light + 0.092819, logc, step(vec3(0.011361), light));
    vec3 graded = LookUpStrip(clamp(logc, 0.0, 1.0));
#else
    vec3 graded = LookUpStrip(clamp(color, 0.0, 1.0));
#endif
    return mix(color, graded, _PostEffectWeight);
}
#endif

#ifdef VIGNETTE
// Darkens with the distance from the centre, tinted by the vignette's colour; sharper settings keep the middle clear
// for longer.
vec3 ApplyVignette(vec3 color, vec2 at) {
    float distanceFromCentre = length(at - _VignetteCenter.xy) * 1.41421356;
    float falloff = pow(clamp(distanceFromCentre, 0.0, 1.0), 1.0 + 3.0 * clamp(_VignetteSharpness + 1.0, 0.0, 2.0));
    float darken = clamp(falloff * _VignetteIndensity, 0.0, 1.0) * _PostEffectWeight;
    return color * mix(vec3(1.0), _VignetteColor.rgb * (1.0 - darken), darken);
}
#endif

void main() {
    vec2 at = uv;
#ifdef DISTORTION
    at += texture(_DistortionTex, uv).rg;
#endif
#if defined(GLITCH_JITTER)
    vec3 color = ApplyGlitch(at);
#elif defined(FXAA)
    vec3 color = Antialias(at);
#else
    vec3 color = Fetch(at);
#endif
#ifdef DEPTH_OF_FIELD
    vec4 focus = texture(_DepthBlurTex, at);
    color = mix(color, focus.rgb, clamp(focus.a, 0.0, 1.0) * _PostEffectWeight);
#endif
#ifdef BLUR
    float blurAmount = clamp(_BlurIntensity, 0.0, 1.0) * texture(_BlurMask, uv).r * _PostEffectWeight;
    color = mix(color, texture(_BlurTex, at).rgb, blurAmount);
#endif
#ifdef BLOOM
    // The pyramid's last up-sample, which is smaller than the picture and filtered up here.
    color += texture(_BloomTex, at).rgb * _Bloom_Settings.y * _Bloom_Color.rgb * _PostEffectWeight;
#endif
#if defined(COLOR_GRADING_HDR_2D) || defined(COLOR_GRADING_LDR_2D)
    color = ApplyGrading(color);
#endif
#ifdef LINEBLOCK
    color = ApplyLineBlocks(color, uv);
#endif
#ifdef GRAIN
    color = ApplyGrain(color, uv);
#endif
#ifdef VIGNETTE
    color = ApplyVignette(color, uv);
#endif
    outColor = vec4(color, 1.0);
}
#endif
