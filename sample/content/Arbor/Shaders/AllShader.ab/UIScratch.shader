{
    // The cover of a scratch card: the picture with its alpha taken from the red channel of the eraser's mask, which
    // spans the whole rectangle.
    "name": "Arbor/UI/Scratch", "queue": 3000,
    "properties": {"_MainTex": "white", "_RendTex": "white", "_Color": "#FFFFFFFF"},
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform sampler2D _RendTex;
uniform vec4 _Color;
varying vec2 uv;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() {
    vec4 color = texture(_MainTex, uv) * tint * _Color;
    outColor = vec4(color.rgb, color.a * texture(_RendTex, uv).r);
}
#endif
