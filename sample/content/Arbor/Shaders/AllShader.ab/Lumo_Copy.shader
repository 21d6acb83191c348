{
    // The pipeline's copy: colour, or the depth of a depth texture, which reads as red.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Copy",
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() { outColor = texture(_MainTex, uv); }
#endif
