{
    // A bar of the motion layer's line graphics: the mesh already covers the part drawn, so it is the plain colour.
    "name": "Q5/Outine/StraightLine", "queue": 3000,
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off"}]
}
#glsl
varying vec4 tint;
#ifdef VERTEX
void main() {
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() { outColor = tint; }
#endif
