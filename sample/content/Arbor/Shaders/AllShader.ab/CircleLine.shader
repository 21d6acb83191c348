{
    // A ring of the motion layer's line graphics. uv0 is the place in the rectangle; uv1 holds the width (negative
    // without a tail) and the part drawn (negative without dashes), clockwise from the top; uv2 the edge's softness and
    // the number of dashes; uv3 the dashes' gap and phase. A tail fades in along the part drawn.
    "name": "Q5/Outine/CircleLine", "queue": 3000,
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
    vec2 p = uv - 0.5;
    float r = length(p);
    float halfWidth = abs(line.x) * 0.5;
    float soft = max(max(shape.x, fwidth(r)), 1e-5);
    float ring = 1.0 - smoothstep(halfWidth - soft, halfWidth + soft, abs(r - 0.25));
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0)
        turn += 1.0;
    float fill = abs(line.y);
    float drawn = turn < fill ? 1.0 : 0.0;
    if (line.y > 0.0)
        drawn *= Dash(turn, shape.y, dashes.x, dashes.y);
    if (line.x > 0.0)
        drawn *= turn / max(fill, 1e-5);
    outColor = vec4(tint.rgb, tint.a * ring * drawn);
}
#endif
