{
    // Pass 0 adds one soft disc per quad into a single-channel target, its weight in the second uv set's x; the quads
    // come in the unit square. Pass 1 colours the summed heat from cold blue through green and yellow to red.
    "name": "Q5/Effect/HeatMap",
    "passes": [{"srcBlend": "One", "dstBlend": "One", "zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
varying vec2 uv;
varying float weight;
#ifdef VERTEX
void main() {
#if PASS == 0
    uv = inUv;
    weight = inUv2.x;
    gl_Position = vec4(inPosition.xy * 2.0 - 1.0, 0.0, 1.0);
#else
    uv = inPosition.xy * 0.5 + 0.5;
    weight = 1.0;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
#endif
}
#else
void main() {
#if PASS == 0
    float fall = clamp(1.0 - length(uv - 0.5) * 2.0, 0.0, 1.0);
    outColor = vec4(fall * fall * weight, 0.0, 0.0, 1.0);
#else
    float heat = clamp(texture(_MainTex, uv).r, 0.0, 1.0);
    vec3 cold = mix(vec3(0.0, 0.0, 1.0), vec3(0.0, 1.0, 0.0), clamp(heat * 2.0, 0.0, 1.0));
    vec3 hot = mix(vec3(1.0, 1.0, 0.0), vec3(1.0, 0.0, 0.0), clamp(heat * 2.0 - 1.0, 0.0, 1.0));
    outColor = vec4(heat < 0.5 ? cold : hot, heat);
#endif
}
#endif
