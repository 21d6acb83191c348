{
    // A picture torn into horizontal bands that slide sideways, with its colour channels drifting apart: `_Weight`
    // from 0 (clean) to 1 (torn), `_Segment` bands over the picture, `_UVRect` the sprite's corners in its texture.
    "name": "Arbor/UI/Glitch", "queue": 3000,
    "properties": {"_MainTex": "white", "_Color": "#FFFFFFFF", "_Segment": 32.0, "_ColorDrift": 0.04, "_Weight": 0.0,
                   "_UVRect": [0, 0, 1, 1]},
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false,
                "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Segment;
uniform float _ColorDrift;
uniform float _Weight;
uniform vec4 _UVRect;
varying vec2 uv;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
vec4 pick(vec2 at) { return texture(_MainTex, vec2(clamp(at.x, _UVRect.x, _UVRect.z), at.y)); }
void main() {
    float height = max(_UVRect.w - _UVRect.y, 1e-4);
    float band = floor((uv.y - _UVRect.y) / height * _Segment / 4.0);
    float slide = (fract(sin(band * 12.9898 + _Weight * 7.0) * 43758.5453) - 0.5) * 0.25 * _Weight;
    float drift = _ColorDrift * _Weight * (_UVRect.z - _UVRect.x);
    vec2 at = vec2(uv.x + slide * (_UVRect.z - _UVRect.x), uv.y);
    vec4 middle = pick(at);
    vec4 color = vec4(pick(at + vec2(drift, 0.0)).r, middle.g, pick(at - vec2(drift, 0.0)).b, middle.a);
    outColor = color * tint * _Color;
}
#endif
