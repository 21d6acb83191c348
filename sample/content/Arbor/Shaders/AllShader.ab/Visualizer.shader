{
    // The painter's overlay. Pass 0 shows the surface in its vertex colours, 3 its edges; passes 1 and 2 put a small
    // cube at every vertex, tinted by the vertex colour or in "_VertexColor", and pass 4 a line along every normal.
    // The markers are instanced, one instance for each vertex, from the buffers "_Points", "_PointColors" and
    // "_Normals", placed by "_MaxtirTrans".
    "name": "Hidden/Editor/UltraRenderPipeline/Visualizer",
    "properties": {"_VertexColor": "#00FF00FF", "_EdgeColor": "#000000FF", "_NormalColor": "#FFEB04FF",
                   "_EdgeSize": 1, "_NormalLength": 1},
    "passes": [{"zTest": "LessEqual", "cull": "Back"},
               {"zTest": "LessEqual", "cull": "Back"},
               {"zTest": "LessEqual", "cull": "Back"},
               {"zTest": "LessEqual", "zWrite": "Off", "cull": "Off", "srcBlend": "SrcAlpha",
                "dstBlend": "OneMinusSrcAlpha"},
               {"zTest": "LessEqual", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform vec4 _VertexColor;
uniform vec4 _EdgeColor;
uniform vec4 _NormalColor;
uniform float _EdgeSize;
uniform float _NormalLength;
uniform mat4 _MaxtirTrans;
varying vec4 tint;
varying vec3 barycentric;

#if defined(VERTEX) && (PASS == 1 || PASS == 2 || PASS == 4)
// Three floats to a position or normal, four to a colour.
layout(std430, binding = 0) readonly buffer _Points { float _PointValues[]; };
layout(std430, binding = 1) readonly buffer _PointColors { vec4 _PointColorValues[]; };
layout(std430, binding = 2) readonly buffer _Normals { float _NormalValues[]; };
vec3 Point(int i) { return vec3(_PointValues[3 * i], _PointValues[3 * i + 1], _PointValues[3 * i + 2]); }
vec3 Normal(int i) { return vec3(_NormalValues[3 * i], _NormalValues[3 * i + 1], _NormalValues[3 * i + 2]); }
#endif

#ifdef VERTEX
void main() {
#if PASS == 0
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
#elif PASS == 3
    // Each corner of a triangle is one of its three vertices in turn, so the edges are where a coordinate is small.
    int corner = gl_VertexID % 3;
    barycentric = vec3(corner == 0, corner == 1, corner == 2);
    tint = _EdgeColor;
    gl_Position = ObjectToClip(inPosition);
#elif PASS == 4
    vec3 base = (_MaxtirTrans * vec4(Point(gl_InstanceID), 1.0)).xyz;
    vec3 direction = normalize(mat3(_MaxtirTrans) * Normal(gl_InstanceID));
    tint = _NormalColor;
    gl_Position = _MatrixVP * vec4(base + direction * _NormalLength * inUv.x, 1.0);
#else
    vec3 place = (_MaxtirTrans * vec4(Point(gl_InstanceID), 1.0)).xyz;
#if PASS == 1
    tint = _PointColorValues[gl_InstanceID];
#else
    tint = _VertexColor;
#endif
    gl_Position = _MatrixVP * vec4(place + inPosition * 0.05 * _EdgeSize, 1.0);
#endif
}
#else
void main() {
#if PASS == 3
    float nearest = min(barycentric.x, min(barycentric.y, barycentric.z));
    float edge = 1.0 - smoothstep(0.0, 0.02 * _EdgeSize, nearest);
    outColor = vec4(tint.rgb, tint.a * edge);
#else
    outColor = tint;
#endif
}
#endif
