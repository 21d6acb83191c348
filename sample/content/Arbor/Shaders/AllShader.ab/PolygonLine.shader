{
    // A regular polygon outline of the motion layer's line graphics, an edge's middle at the top. uv0 is the place in the
    // rectangle; uv1 holds the width and the part drawn, clockwise from the top; uv2 the edge count times 10 plus 2
    // for dashes plus 1 for a tail, and the number of dashes; uv3 the dashes' gap and phase.
    "name": "Q5/Outine/PolygonLine", "queue": 3000,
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
    float flags = floor(shape.x + 0.5);
    float edges = max(floor(flags / 10.0), 3.0);
    float rest = flags - floor(flags / 10.0) * 10.0;
    bool isDotted = rest >= 2.0;
    bool hasTail = rest - (isDotted ? 2.0 : 0.0) >= 1.0;
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0)
        turn += 1.0;
    // The distance to the centre in the polygon's own measure: constant along each edge.
    float sector = 6.2831853 / edges;
    float along = mod(turn * 6.2831853 + sector * 0.5, sector) - sector * 0.5;
    float d = length(p) * cos(along) / cos(sector * 0.5);
    float halfWidth = (1.0 - line.x) * 0.5;
    float soft = max(fwidth(d), 1e-5);
    float outline = 1.0 - smoothstep(halfWidth - soft, halfWidth + soft, abs(d - 0.25));
    float drawn = turn < line.y ? 1.0 : 0.0;
    if (isDotted)
        drawn *= Dash(turn, shape.y, dashes.x, dashes.y);
    if (hasTail)
        drawn *= turn / max(line.y, 1e-5);
    outColor = vec4(tint.rgb, tint.a * outline * drawn);
}
#endif
