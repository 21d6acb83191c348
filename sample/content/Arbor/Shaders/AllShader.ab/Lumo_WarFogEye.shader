{
    // A reveal of the war fog: the mesh opens the fog where it lies, fully at its middle and softly towards its edge.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_WarFogEye",
    "passes": [{"srcBlend": "One", "dstBlend": "One", "blendOp": "Max", "zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inUv;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() { outColor = vec4(1.0 - smoothstep(0.8, 1.0, length(uv - 0.5) * 2.0)); }
#endif
