{
    // Bloom's pyramid. Passes 0 to 3 keep what is brighter than "_Threshold" (x the threshold, y it less the knee, z twice
    // the knee, w a quarter over the knee) with a soft knee, the source limited to "_Params".x and the result to
    // "_PreFilterClamp", which keeps single bright pixels from flickering; 0 and 1 copy,
    // 2 and 3 also halve with thirteen taps. The multiple-target variants, 1 and 3, read the same colour. Pass 4 halves
    // with four taps, 5 doubles with a box of four, 6 halves with thirteen taps and 7 doubles with a tent of nine; the
    // up passes add the level below, "_BloomTex", spread by "_SampleScale".
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Bloom",
    "properties": {"_SampleScale": 1, "_Threshold": [1, 0.5, 1, 0.25], "_PreFilterClamp": 1, "_Params": [65472, 0, 0, 0]},
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _BloomTex;
uniform sampler2D _AutoExposureTex;
uniform float _SampleScale;
uniform vec4 _Threshold;
uniform float _PreFilterClamp;
uniform vec4 _Params;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
vec3 Tap(vec2 at) { return texture(_MainTex, at).rgb; }

vec3 Down4(vec2 at) {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
    return (Tap(at + d.xy) + Tap(at + d.zy) + Tap(at + d.xw) + Tap(at + d.zw)) * 0.25;
}

vec3 Down13(vec2 at) {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 a = Tap(at + t * vec2(-2.0, -2.0)), b = Tap(at + t * vec2(0.0, -2.0)), c = Tap(at + t * vec2(2.0, -2.0));
    vec3 d = Tap(at + t * vec2(-1.0, -1.0)), e = Tap(at + t * vec2(1.0, -1.0));
    vec3 f = Tap(at + t * vec2(-2.0, 0.0)), g = Tap(at), h = Tap(at + t * vec2(2.0, 0.0));
    vec3 i = Tap(at + t * vec2(-1.0, 1.0)), j = Tap(at + t * vec2(1.0, 1.0));
    vec3 k = Tap(at + t * vec2(-2.0, 2.0)), l = Tap(at + t * vec2(0.0, 2.0)), m = Tap(at + t * vec2(2.0, 2.0));
    return (d + e + i + j) * 0.125 + (a + b + g + f) * 0.03125 + (b + c + h + g) * 0.03125 +
           (f + g + l + k) * 0.03125 + (g + h + m + l) * 0.03125;
}

vec3 UpBox(vec2 at) {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(-1.0, -1.0, 1.0, 1.0) * (_SampleScale * 0.5);
    return (Tap(at + d.xy) + Tap(at + d.zy) + Tap(at + d.xw) + Tap(at + d.zw)) * 0.25;
}

vec3 UpTent(vec2 at) {
    vec4 d = _MainTex_TexelSize.xyxy * vec4(1.0, 1.0, -1.0, 0.0) * _SampleScale;
    vec3 sum = Tap(at - d.xy) + Tap(at - d.wy) * 2.0 + Tap(at - d.zy) + Tap(at + d.zw) * 2.0 + Tap(at) * 4.0 +
               Tap(at + d.xw) * 2.0 + Tap(at + d.zy) + Tap(at + d.wy) * 2.0 + Tap(at + d.xy);
    return sum / 16.0;
}

// Keeps the part above the threshold, with a quadratic knee below it.
vec3 Prefilter(vec3 color) {
    color = min(color * texture(_AutoExposureTex, uv).r, vec3(min(_Params.x, 65472.0)));
    float brightness = max(color.r, max(color.g, color.b));
    float soft = clamp(brightness - _Threshold.y, 0.0, _Threshold.z);
    soft = soft * soft * _Threshold.w;
    float kept = max(soft, brightness - _Threshold.x) / max(brightness, 0.00001);
    return min(color * kept, vec3(_PreFilterClamp));
}

void main() {
#if PASS == 0 || PASS == 1
    outColor = vec4(Prefilter(Tap(uv)), 1.0);
#elif PASS == 2 || PASS == 3
    outColor = vec4(Prefilter(Down13(uv)), 1.0);
#elif PASS == 4
    outColor = vec4(Down4(uv), 1.0);
#elif PASS == 5
    outColor = vec4(UpBox(uv) + texture(_BloomTex, uv).rgb, 1.0);
#elif PASS == 6
    outColor = vec4(Down13(uv), 1.0);
#else
    outColor = vec4(UpTent(uv) + texture(_BloomTex, uv).rgb, 1.0);
#endif
}
#endif
