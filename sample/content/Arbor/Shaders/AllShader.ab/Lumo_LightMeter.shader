{
    // Draws the 128 counters of "_HistogramBuffer", the frame's log2 luminance, as bars scaled to the fullest one,
    // over a line at each EV; the line of 0 EV is brighter. "_ScaleOffsetRes" holds the scale and offset that take
    // EV into 0..1, and the size of a pixel of the output.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_LightMeter",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
layout(std430, binding = 0) readonly buffer _HistogramBuffer { uint bins[]; };
uniform vec4 _ScaleOffsetRes;
const int Bins = 128;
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
    float bar = step(uv.y, 0.9 * float(count) / float(fullest)) * step(0.5, float(count));

    float ev = (uv.x - _ScaleOffsetRes.y) / _ScaleOffsetRes.x;
    float pixelInEv = _ScaleOffsetRes.z / _ScaleOffsetRes.x;
    float line = step(abs(fract(ev + 0.5) - 0.5), 0.5 * pixelInEv);
    float zero = step(abs(ev), 0.5 * pixelInEv);
    vec3 color = vec3(0.08) + line * vec3(0.17) + zero * vec3(0.35);
    outColor = vec4(mix(color, vec3(1.0, 0.85, 0.35), bar), 1.0);
}
#endif
