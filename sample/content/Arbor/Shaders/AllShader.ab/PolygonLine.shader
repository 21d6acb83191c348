{
    // A square outline of the motion layer's line graphics. uv1 holds the width, as 1 minus the outline's thickness,
    // and the part drawn, clockwise from the top.
    "name": "Q5/Outine/PolygonLine", "queue": 3000,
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
    float d = max(abs(p.x), abs(p.y));
    float halfWidth = (1.0 - line.x) * 0.5;
    float soft = max(fwidth(d), 1e-5);
    float outline = 1.0 - smoothstep(halfWidth - soft, halfWidth + soft, abs(d - 0.25));
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0)
        turn += 1.0;
    float drawn = turn < line.y ? 1.0 : 0.0;
    outColor = vec4(tint.rgb, tint.a * outline * drawn);
}
#endif
