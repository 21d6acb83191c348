{
    // Draws the 256 counters of "_HistogramBuffer", the frame's gamma-space values from dark to bright, as white bars
    // on black, scaled to the fullest bin. "_Params".xy is the output's size in pixels.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_HistogramCollect",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
layout(std430, binding = 0) readonly buffer _HistogramBuffer { uint bins[]; };
uniform vec4 _Params;
const int Bins = 256;
varying vec2 uv;
// The fullest bin, found once for each corner rather than once for each pixel.
flat varying uint fullest;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    fullest = 1u;
    for (int i = 0; i < Bins; ++i)
        fullest = max(fullest, bins[i]);
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() {
    uint count = bins[clamp(int(uv.x * float(Bins)), 0, Bins - 1)];
    // A bin with any count shows at least a pixel.
    float height = max(float(count) / float(fullest), step(0.5, float(count)) / max(_Params.y, 1.0));
    outColor = vec4(vec3(step(uv.y, height)), 1.0);
}
#endif
