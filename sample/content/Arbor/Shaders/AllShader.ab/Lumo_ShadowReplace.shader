{
    // What the shadow projector draws in place of a caster tagged "SHADOWTYPE": full coverage in its one channel.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_ShadowReplace",
    "tags": {"SHADOWTYPE": "Toon"}
}
#glsl
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = vec4(1.0); }
#endif
