{
    // Bakes colour grading into a strip look-up texture of "_Lut2D_Params".x slices across (x the slice size, y and z
    // half a texel, w size / (size - 1)): a texel's place stands for a colour, red across a slice, green up it and blue
    // from slice to slice, and the texel holds that colour graded. Pass 0 grades display colours; pass 1 first looks
    // them up in the user's strip "_MainTex" ("_UserLut2D_Params": 1 / width, 1 / height, height - 1, and how much of
    // it counts); pass 2 reads its colours as LogC, grades them as light and may tonemap them.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Lut2DBaker",
    "properties": {"_Lut2D_Params": [32, 0.00048828125, 0.015625, 1.032258], "_UserLut2D_Params": [0, 0, 0, 1],
                   "_ColorBalance": [1, 1, 1, 0], "_ColorFilter": [1, 1, 1, 1], "_HueSatCon": [0, 1, 1, 0],
                   "_ChannelMixerRed": [1, 0, 0, 0], "_ChannelMixerGreen": [0, 1, 0, 0],
                   "_ChannelMixerBlue": [0, 0, 1, 0], "_Lift": [0, 0, 0, 0], "_InvGamma": [1, 1, 1, 0],
                   "_Gain": [1, 1, 1, 0], "_Brightness": 1, "_CustomToneCurve": [1, 0, 0, 0],
                   "_ToeSegmentA": [0, 0, 1, 1], "_ToeSegmentB": [0, 1, 0, 0], "_MidSegmentA": [0, 0, 1, 1],
                   "_MidSegmentB": [0, 1, 0, 0], "_ShoSegmentA": [0, 0, 1, 1], "_ShoSegmentB": [0, 1, 0, 0]},
    "keywords": ["TONEMAPPING_NEUTRAL", "TONEMAPPING_ACES", "TONEMAPPING_CUSTOM"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform sampler2D _Curves;
uniform vec4 _Lut2D_Params;
uniform vec4 _UserLut2D_Params;
uniform vec4 _ColorBalance;
uniform vec4 _ColorFilter;
uniform vec4 _HueSatCon;
uniform vec4 _ChannelMixerRed;
uniform vec4 _ChannelMixerGreen;
uniform vec4 _ChannelMixerBlue;
uniform vec4 _Lift;
uniform vec4 _InvGamma;
uniform vec4 _Gain;
uniform float _Brightness;
uniform vec4 _CustomToneCurve;
uniform vec4 _ToeSegmentA;
uniform vec4 _ToeSegmentB;
uniform vec4 _MidSegmentA;
uniform vec4 _MidSegmentB;
uniform vec4 _ShoSegmentA;
uniform vec4 _ShoSegmentB;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
const float kLogcCut = 0.011361;
const float kLogcA = 5.555556;
const float kLogcB = 0.047996;
const float kLogcC = 0.244161;
const float kLogcD = 0.386036;
const float kLogcE = 5.301883;
const float kLogcF = 0.092819;
// The middle grey of the log encoding, about which contrast turns.
const float kLogMiddleGrey = 0.4135884;

vec3 LinearToLogC(vec3 x) {
    vec3 logc = kLogcC * log(max(kLogcA * x + kLogcB, vec3(1e-10))) / log(10.0) + kLogcD;
    return mix(kLogcE * x + kLogcF, logc, step(vec3(kLogcCut), x));
}

vec3 LogCToLinear(vec3 x) {
    vec3 linear = (pow(vec3(10.0), (x - kLogcD) / kLogcC) - kLogcB) / kLogcA;
    return mix((x - kLogcF) / kLogcE, linear, step(vec3(kLogcE * kLogcCut + kLogcF), x));
}

float Luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

// The colour that a texel of the strip stands for, each channel 0 to 1.
vec3 StripColour(vec2 at) {
    vec2 corner = at - _Lut2D_Params.yz;
    vec3 colour;
    colour.r = fract(corner.x * _Lut2D_Params.x);
    colour.b = corner.x - colour.r / _Lut2D_Params.x;
    colour.g = corner.y;
    return colour * _Lut2D_Params.w;
}

// Looks a colour up in a strip of (1 / width, 1 / height, height - 1), blending the two slices either side of blue.
vec3 LookUpStrip(sampler2D strip, vec3 colour, vec3 scaleOffset) {
    float slice = colour.b * scaleOffset.z;
    float lower = floor(slice);
    vec2 at = colour.rg * scaleOffset.z * scaleOffset.xy + scaleOffset.xy * 0.5;
    at.x += lower * scaleOffset.y;
    return mix(texture(strip, at).rgb, texture(strip, at + vec2(scaleOffset.y, 0.0)).rgb, slice - lower);
}

// White balance happens on the cone responses.
vec3 WhiteBalance(vec3 c) {
    const mat3 toCones = mat3(0.390405, 0.0708416, 0.0231082, 0.549941, 0.963172, 0.128021, 0.00892632, 0.00135775,
                              0.936245);
    const mat3 fromCones = mat3(2.85847, -0.210182, -0.0418120, -1.62879, 1.15820, -0.118169, -0.0248910,
                                0.000324281, 1.06867);
    return fromCones * ((toCones * c) * _ColorBalance.rgb);
}

vec3 RgbToHsv(vec3 c) {
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-4;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 HsvToRgb(vec3 c) {
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

// A curve's sample at t in 0..1: the first row holds the hue and saturation curves, the second the channel curves.
vec4 Curve(float t, float row) { return texture(_Curves, vec2(clamp(t, 0.0, 1.0) + 0.5 / 128.0, row)); }

vec3 MixChannels(vec3 c) {
    return vec3(dot(c, _ChannelMixerRed.rgb), dot(c, _ChannelMixerGreen.rgb), dot(c, _ChannelMixerBlue.rgb));
}

// Hue shift from the hue curve and the shift itself; saturation scaled by the three saturation curves, each flat at
// 0.5, which leaves it alone.
vec3 HueAndSaturation(vec3 c) {
    vec3 hsv = RgbToHsv(c);
    float hue = hsv.x + _HueSatCon.x;
    hue += (Curve(hsv.x, 0.25).r - 0.5);
    hsv.x = fract(hue);
    vec3 shifted = HsvToRgb(hsv);
    float scale = Curve(hsv.x, 0.25).g * 2.0 * Curve(hsv.y, 0.25).b * 2.0 * Curve(Luminance(c), 0.25).a * 2.0;
    float luma = Luminance(shifted);
    return luma + (shifted - luma) * _HueSatCon.y * scale;
}

vec3 GradeLight(vec3 c) {
    c = WhiteBalance(c);
    vec3 logc = LinearToLogC(c);
    c = LogCToLinear((logc - kLogMiddleGrey) * _HueSatCon.z + kLogMiddleGrey);
    c *= _ColorFilter.rgb;
    c = MixChannels(c);
    c = c * _Gain.rgb + _Lift.rgb;
    c = sign(c) * pow(abs(c), _InvGamma.rgb);
    c = HueAndSaturation(max(c, vec3(0.0)));
    return max(c, vec3(0.0));
}

vec3 GradeDisplay(vec3 c) {
    c = WhiteBalance(c);
    c *= _ColorFilter.rgb;
    c *= _Brightness;
    c = (c - 0.5) * _HueSatCon.z + 0.5;
    c = MixChannels(c);
    c = _Gain.rgb * (_Lift.rgb * (1.0 - c) + pow(max(c, vec3(0.0)), _InvGamma.rgb));
    c = HueAndSaturation(clamp(c, 0.0, 1.0));
    // The channels' curves, then the master curve over all three.
    c = clamp(c, 0.0, 1.0);
    c = vec3(Curve(c.r, 0.75).r, Curve(c.g, 0.75).g, Curve(c.b, 0.75).b);
    c = vec3(Curve(c.r, 0.75).a, Curve(c.g, 0.75).a, Curve(c.b, 0.75).a);
    return clamp(c, 0.0, 1.0);
}

float Segment(float x, vec4 a, vec4 b) {
    float scaled = (x - a.x) * a.z;
    float y = scaled > 0.0 ? exp(b.x + b.y * log(scaled)) : 0.0;
    return y * a.w + a.y;
}

float CustomCurve(float x) {
    float normalised = x * _CustomToneCurve.x;
    if (normalised < _CustomToneCurve.y)
        return Segment(normalised, _ToeSegmentA, _ToeSegmentB);
    if (normalised < _CustomToneCurve.z)
        return Segment(normalised, _MidSegmentA, _MidSegmentB);
    return Segment(normalised, _ShoSegmentA, _ShoSegmentB);
}

// A filmic curve, normalised so that its white lands on 1.
vec3 Filmic(vec3 x, float a, float b, float c, float d, float e, float f) {
    return ((x * (a * x + c * b) + d * e) / (x * (a * x + b) + d * f)) - e / f;
}

vec3 Tonemap(vec3 c) {
#if defined(TONEMAPPING_NEUTRAL)
    const float white = 5.3;
    vec3 curve = Filmic(c, 0.2, 0.29, 0.24, 0.272, 0.02, 0.3);
    return clamp(curve / Filmic(vec3(white), 0.2, 0.29, 0.24, 0.272, 0.02, 0.3), 0.0, 1.0);
#elif defined(TONEMAPPING_ACES)
    // A fit of the filmic reference response, with the exposure it expects.
    vec3 x = c * 0.6;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
#elif defined(TONEMAPPING_CUSTOM)
    return vec3(CustomCurve(c.r), CustomCurve(c.g), CustomCurve(c.b));
#else
    return c;
#endif
}

void main() {
    vec3 colour = StripColour(uv);
#if PASS == 2
    outColor = vec4(Tonemap(GradeLight(LogCToLinear(colour))), 1.0);
#elif PASS == 1
    vec3 looked = LookUpStrip(_MainTex, colour, _UserLut2D_Params.xyz);
    outColor = vec4(GradeDisplay(mix(colour, looked, _UserLut2D_Params.w)), 1.0);
#else
    outColor = vec4(GradeDisplay(colour), 1.0);
#endif
}
#endif
