{
    // A bar of the motion layer's line graphics: the mesh already covers the part drawn. uv0 runs from 0 at the left
    // to the part drawn at the right; uv2 holds 1 for a tail plus 2 for dashes, and the number of dashes over the
    // whole width; uv3 the dashes' gap and phase. A tail fades in from the left.
    "name": "Q5/Outine/StraightLine", "queue": 3000,
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off"}]
}
#glsl
varying vec2 uv;
varying vec2 line;
varying vec2 shape;
varying vec2 dashes;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv;
    line = inUv2;
    shape = inUv3;
    dashes = inUv4;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
// 1 on the dashes, 0 in their gaps: `count` dashes along t from 0 to 1, each followed by a gap of `gap` of its period
// (half of it when no gap is set), shifted by `offset` periods.
float Dash(float t, float count, float gap, float offset) {
    float blank = gap > 0.0 ? clamp(gap, 0.0, 1.0) : 0.5;
    return fract(t * max(count, 1.0) + offset) < 1.0 - blank ? 1.0 : 0.0;
}
void main() {
    float flags = floor(shape.x + 0.5);
    float drawn = 1.0;
    if (flags >= 2.0)
        drawn *= Dash(uv.x, shape.y, dashes.x, dashes.y);
    if (flags == 1.0 || flags == 3.0)
        drawn *= uv.x / max(line.y, 1e-5);
    outColor = vec4(tint.rgb, tint.a * drawn);
}
#endif
