{
    // What the reflection camera draws in place of an object tagged "REFELCTIONTYPE": its texture times its colour.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_ReflectionReplace",
    "tags": {"REFELCTIONTYPE": "Toon"},
    "properties": {"_MainTex": "white", "_Color": "#FFFFFFFF"}
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inUv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() { outColor = texture(_MainTex, uv) * _Color; }
#endif
