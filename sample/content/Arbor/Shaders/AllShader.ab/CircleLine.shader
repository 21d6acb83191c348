{
    // A ring of the motion layer's line graphics. uv0 is the place in the rectangle; uv1 holds the width (negative
    // without a tail) and the part drawn (negative without dashes), clockwise from the top.
    "name": "Q5/Outine/CircleLine", "queue": 3000,
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off"}]
}
#glsl
varying vec2 uv;
varying vec2 line;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv;
    line = inUv2;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() {
    vec2 p = uv - 0.5;
    float r = length(p);
    float halfWidth = abs(line.x) * 0.5;
    float soft = max(fwidth(r), 1e-5);
    float ring = 1.0 - smoothstep(halfWidth - soft, halfWidth + soft, abs(r - 0.25));
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0)
        turn += 1.0;
    float drawn = turn < abs(line.y) ? 1.0 : 0.0;
    outColor = vec4(tint.rgb, tint.a * ring * drawn);
}
#endif
