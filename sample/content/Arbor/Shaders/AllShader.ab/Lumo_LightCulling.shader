{
    // One texel per 8 by 8 pixel tile: red is the number of extra lights whose sphere reaches the tile on screen, green
    // the index of the first of them plus 1 (0 for none). Both stay whole numbers below 2048.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_LightCulling",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform vec4 _Lumo_MutilLight_Postions[32];
uniform float _MutilLight_Count;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() {
    vec2 place = uv * 2.0 - 1.0;
    float count = 0.0;
    float first = 0.0;
    for (int i = 0; i < int(min(_MutilLight_Count, 32.0)); ++i) {
        vec4 light = _Lumo_MutilLight_Postions[i];
        vec4 view = _MatrixV * vec4(light.xyz, 1.0);
        vec4 center = _MatrixP * view;
        vec4 edge = _MatrixP * (view + vec4(light.w, light.w, 0.0, 0.0));
        float w = max(abs(center.w), 1e-4);
        vec2 radius = abs(edge.xy / max(abs(edge.w), 1e-4) - center.xy / w);
        vec2 distance = abs(place - center.xy / w);
        if (view.z - light.w < 0.0 && all(lessThanEqual(distance, radius + 0.02))) {
            count += 1.0;
            if (first == 0.0)
                first = float(i + 1);
        }
    }
    outColor = vec4(count, first, 0.0, 1.0);
}
#endif
