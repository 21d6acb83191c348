{
    // Shows a model view's target in a raw image. The model camera clears to a colour of alpha 0, so only the model
    // covers the UI behind it; "_BackGroundDiff" from 0 to 1 lets that much of the cleared background show as well.
    "name": "Q5/UI/UIModel", "queue": 3000,
    "properties": {"_MainTex": "white", "_Color": "#FFF", "_BackGroundDiff": 0, "_ColorMask": 15, "_Stencil": 0,
                   "_StencilComp": 0, "_StencilOp": 0, "_StencilReadMask": 255, "_StencilWriteMask": 255},
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off", "colorMask": "_ColorMask", "stencilRef": "_Stencil", "stencilComp": "_StencilComp",
                "stencilPass": "_StencilOp", "stencilReadMask": "_StencilReadMask",
                "stencilWriteMask": "_StencilWriteMask"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _BackGroundDiff;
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
    vec4 picture = texture(_MainTex, uv);
    outColor = vec4(picture.rgb, max(picture.a, clamp(_BackGroundDiff, 0.0, 1.0))) * tint * _Color;
}
#endif
