{
    // Pass 0 halves the picture and keeps each pixel's signed circle of confusion in alpha, as a fraction of
    // "_MaxCoC" mapped to 0..1: (depth - "_Distance") x "_LensCoeff" / depth, below 0.5 in front of the focus. Passes 1
    // to 4 gather over one to four rings of a disc "_MaxCoC" wide, the background and the foreground apart, so that a
    // sharp object in front keeps its edge and a blurred one in front spreads over what lies behind it. Their alpha is
    // how much of the blurred picture the uber pass takes.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_DepthOfField",
    "keywords": ["Lumo_DEPETH"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _UltraDepthTexture;
uniform vec4 _ProjectionParams;
uniform float _Distance;
uniform float _LensCoeff;
uniform float _MaxCoC;
uniform float _RcpMaxCoC;
uniform float _RcpAspect;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
#if PASS == 0
float RawDepth(vec2 at) {
#ifdef Lumo_DEPETH
    return texture(_UltraDepthTexture, at).r;
#else
    return texture(_CameraDepthTexture, at).r;
#endif
}

// The distance along the view axis, for either projection.
float EyeDepth(float raw) {
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    if (_ProjectionParams.x > 0.5)
        return mix(near, far, raw);
    return 2.0 * near * far / (far + near - (raw * 2.0 - 1.0) * (far - near));
}

void main() {
    // A tap between four pixels of the full picture averages them.
    vec3 color = texture(_MainTex, uv).rgb;
    float depth = EyeDepth(RawDepth(uv));
    float coc = (depth - _Distance) * _LensCoeff / max(depth, 1e-5);
    outColor = vec4(color, clamp(coc * _RcpMaxCoC, -1.0, 1.0) * 0.5 + 0.5);
}
#else
#if PASS == 1
const int Rings = 1;
#elif PASS == 2
const int Rings = 2;
#elif PASS == 3
const int Rings = 3;
#else
const int Rings = 4;
#endif

float CoC(vec4 tap) { return (tap.a * 2.0 - 1.0) * _MaxCoC; }

void main() {
    vec4 centre = texture(_MainTex, uv);
    float centreCoC = CoC(centre);
    // Distances are fractions of the screen's height; a texel of this half-size image is the soft edge of a disc.
    float margin = _MainTex_TexelSize.y;
    vec4 background = vec4(centre.rgb, 1.0) * step(0.0, centreCoC);
    vec4 foreground = vec4(centre.rgb, 1.0) * step(centreCoC, 0.0);
    float count = 1.0;
    for (int ring = 1; ring <= Rings; ++ring) {
        int taps = ring * 8;
        float radius = _MaxCoC * float(ring) / float(Rings);
        for (int i = 0; i < taps; ++i) {
            float angle = 6.2831853 * (float(i) + 0.5 * float(ring & 1)) / float(taps);
            vec2 offset = vec2(cos(angle), sin(angle)) * radius;
            vec4 tap = texture(_MainTex, uv + vec2(offset.x * _RcpAspect, offset.y));
            float tapCoC = CoC(tap);
            // What lies behind reaches this pixel no further than this pixel's own blur, so it cannot smear over a
            // sharp object in front of it.
            float behind = max(min(centreCoC, tapCoC), 0.0);
            background += vec4(tap.rgb, 1.0) * clamp((behind - radius + margin) / margin, 0.0, 1.0);
            foreground += vec4(tap.rgb, 1.0) * clamp((-tapCoC - radius + margin) / margin, 0.0, 1.0);
            count += 1.0;
        }
    }
    vec3 far = background.rgb / max(background.a, 1e-4);
    vec3 near = foreground.rgb / max(foreground.a, 1e-4);
    float cover = clamp(foreground.a * 3.14159265 / count, 0.0, 1.0) * step(1e-4, foreground.a);
    float pixel = _MainTex_TexelSize.y * 0.5;
    float amount = max(smoothstep(pixel, pixel * 3.0, abs(centreCoC)), cover);
    vec3 color = background.a > 1e-4 ? mix(far, near, cover) : near;
    outColor = vec4(color, amount);
}
#endif
#endif
