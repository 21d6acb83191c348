{
    // What a distortion effect draws into the distortion target: "_DistortionStrength" times the red and green of its
    // texture, moved from 0..1 to -1..1, as an offset in texture coordinates of the picture, faded by the alpha.
    "name": "Q5/Effect/Distortion",
    "queue": 3000,
    "properties": {"_MainTex": "white", "_DistortionStrength": 0.05},
    "passes": [{"srcBlend": "One", "dstBlend": "One", "zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform float _DistortionStrength;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inUv;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() {
    vec4 offset = texture(_MainTex, uv);
    outColor = vec4((offset.rg * 2.0 - 1.0) * _DistortionStrength * offset.a, 0.0, 0.0);
}
#endif
