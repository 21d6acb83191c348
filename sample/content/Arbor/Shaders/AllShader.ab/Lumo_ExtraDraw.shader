{
    // The highlight of a registered object: its surface drawn again in "_ExtraDrawColor".
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_ExtraDraw",
    "queue": 3000,
    "properties": {"_ExtraDrawColor": "#FFFFFFFF"},
    "passes": [{"zTest": "LessEqual", "zWrite": "Off"}]
}
#glsl
uniform vec4 _ExtraDrawColor;
#ifdef VERTEX
void main() { gl_Position = ObjectToClip(inPosition); }
#else
void main() { outColor = _ExtraDrawColor; }
#endif
