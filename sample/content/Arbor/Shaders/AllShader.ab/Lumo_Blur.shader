{
    // A dual filter: pass 0 halves the picture with five taps, pass 1 doubles it with eight. "_BlurRadius" spreads the
    // taps, in texels of the source; it has no default, since some passes set it as a global, which a default would hide.
    // Pass 2 softens the war fog with nine taps; pass 3 blurs along "_BlurOffset", given in texture coordinates.
    // Pass 4 lays a blurred picture over a sharp one outside a circle: "_Deuplicate" is the sharp one, "_RoundPos" the
    // circle's centre and "_BlurRadius" its radius, both in the view's units from -1 to 1; the edge is soft.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Blur",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurRadius;
uniform vec4 _BlurOffset;
uniform sampler2D _Deuplicate;
uniform vec4 _RoundPos;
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
#elif PASS == 2
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(_MainTex, uv + vec2(x, y) * _MainTex_TexelSize.xy);
    outColor = sum / 9.0;
#elif PASS == 3
    outColor = texture(_MainTex, uv) * 0.375 + (texture(_MainTex, uv + _BlurOffset.xy) +
                                                 texture(_MainTex, uv - _BlurOffset.xy)) * 0.25 +
               (texture(_MainTex, uv + _BlurOffset.xy * 2.0) + texture(_MainTex, uv - _BlurOffset.xy * 2.0)) * 0.0625;
#elif PASS == 4
    float outside = smoothstep(_BlurRadius * 0.8, _BlurRadius, length(uv * 2.0 - 1.0 - _RoundPos.xy));
    outColor = mix(texture(_Deuplicate, uv), texture(_MainTex, uv), outside);
#else
    outColor = (Tap(vec2(-2.0, 0.0)) + Tap(vec2(2.0, 0.0)) + Tap(vec2(0.0, -2.0)) + Tap(vec2(0.0, 2.0)) +
                (Tap(vec2(-1.0, 1.0)) + Tap(vec2(1.0, 1.0)) + Tap(vec2(1.0, -1.0)) + Tap(vec2(-1.0, -1.0))) * 2.0) /
               12.0;
#endif
}
#endif
