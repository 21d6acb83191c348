{
    // The UI camera's picture effect. Passes 0 and 1 are a dual filter whose taps lie "_BlurRadius" half-pixels apart;
    // pass 2 composes the picture with the warm tint through two masks, the eye-shaped vignette and the white flash.
    "name": "Q5/Post/UI-CameraEffect",
    "properties": {"_TimeValue": 0, "_OvalA": 0.6, "_OvalB": 0.4, "_Angel": 0, "_WarmColor": "#00000000",
                   "_Strengh": 0, "_WhiteFlash": 0, "_BlurRadius": 1, "_HalfPixelX": 0.001, "_HalfPixelY": 0.001,
                   "_FunctionalMask": "white", "_Mask": "white"},
    "keywords": ["EYE_EFFECT", "WARM_EFFECT"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform sampler2D _FunctionalMask;
uniform sampler2D _Mask;
uniform float _TimeValue;
uniform float _OvalA;
uniform float _OvalB;
uniform float _Angel;
uniform vec4 _WarmColor;
uniform float _Strengh;
uniform float _WhiteFlash;
uniform float _BlurRadius;
uniform float _HalfPixelX;
uniform float _HalfPixelY;
varying vec2 uv;
#ifdef VERTEX
// Drawn by blits, whose quad runs from -0.5 to 0.5 and is scaled to the target.
void main() {
    uv = inPosition.xy + 0.5;
    gl_Position = ObjectToClip(inPosition);
}
#else
vec4 Tap(vec2 offset) { return texture(_MainTex, uv + offset * vec2(_HalfPixelX, _HalfPixelY) * _BlurRadius); }
void main() {
#if PASS == 0
    outColor = (Tap(vec2(0.0)) * 4.0 + Tap(vec2(-1.0, -1.0)) + Tap(vec2(1.0, 1.0)) + Tap(vec2(1.0, -1.0)) +
                Tap(vec2(-1.0, 1.0))) / 8.0;
#elif PASS == 1
    outColor = (Tap(vec2(-2.0, 0.0)) + Tap(vec2(2.0, 0.0)) + Tap(vec2(0.0, -2.0)) + Tap(vec2(0.0, 2.0)) +
                (Tap(vec2(-1.0, 1.0)) + Tap(vec2(1.0, 1.0)) + Tap(vec2(1.0, -1.0)) + Tap(vec2(-1.0, -1.0))) * 2.0) /
               12.0;
#else
    vec4 color = texture(_MainTex, uv);
#ifdef WARM_EFFECT
    // The warm colour shows where the mask is, and the functional mask keeps parts of the screen out of it.
    float warm = texture(_Mask, uv).a * texture(_FunctionalMask, uv).a * _Strengh;
    color.rgb = mix(color.rgb, color.rgb * (1.0 - _WarmColor.a) + _WarmColor.rgb * _WarmColor.a, clamp(warm, 0.0, 1.0));
#endif
#ifdef EYE_EFFECT
    // An oval opening, turned by "_Angel" degrees, that widens as "_TimeValue" runs from 0 to 1.
    vec2 centred = uv - 0.5;
    float turn = radians(_Angel);
    centred = vec2(centred.x * cos(turn) - centred.y * sin(turn), centred.x * sin(turn) + centred.y * cos(turn));
    vec2 radii = vec2(_OvalA, _OvalB) * max(_TimeValue, 0.0001);
    float inside = length(centred / radii);
    float edge = max(_Strengh, 0.02);
    color.rgb *= 1.0 - smoothstep(1.0 - edge, 1.0, inside);
#endif
    color.rgb = mix(color.rgb, vec3(1.0), clamp(_WhiteFlash, 0.0, 1.0));
    outColor = color;
#endif
}
#endif
