{
    // A copy through the flip of "_UVTransform".
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_CopyStd",
    "properties": {"_UVTransform": [1, 1, 0, 0]},
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _UVTransform;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = (inPosition.xy * 0.5 + 0.5) * _UVTransform.xy + _UVTransform.zw;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() { outColor = texture(_MainTex, uv); }
#endif
