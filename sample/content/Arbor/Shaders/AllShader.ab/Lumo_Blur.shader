{
    // A dual filter: pass 0 halves the picture with five taps, pass 1 doubles it with eight. "_BlurRadius" spreads the
    // taps, in texels of the source; it has no default, since some passes set it as a global, which a default would hide.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Blur",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurRadius;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
vec4 Tap(vec2 offset) { return texture(_MainTex, uv + offset * _MainTex_TexelSize.xy * _BlurRadius); }
void main() {
#if PASS == 0
    outColor = (Tap(vec2(0.0)) * 4.0 + Tap(vec2(-1.0, -1.0)) + Tap(vec2(1.0, 1.0)) + Tap(vec2(1.0, -1.0)) +
                Tap(vec2(-1.0, 1.0))) / 8.0;
#else
    outColor = (Tap(vec2(-2.0, 0.0)) + Tap(vec2(2.0, 0.0)) + Tap(vec2(0.0, -2.0)) + Tap(vec2(0.0, 2.0)) +
                (Tap(vec2(-1.0, 1.0)) + Tap(vec2(1.0, 1.0)) + Tap(vec2(1.0, -1.0)) + Tap(vec2(-1.0, -1.0))) * 2.0) /
               12.0;
#endif
}
#endif
