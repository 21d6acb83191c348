{
    // Pass 0 writes into red how much nearby geometry hides each pixel: from the view-space position and normal that
    // the depth gives, "_OcclusionSlices".x directions are searched both ways in "_OcclusionSamples".x steps out to
    // "_OcclusioRadius".x world units, and every point found above the surface counts by how squarely it faces it and
    // how close it is. Pass 1 darkens "_MainTex" by that, times "_OcclusionIntensity". Positions come from the
    // camera's projection, which serves orthographic cameras too, so "_FarCorner" is left unread.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Occlusion",
    "keywords": ["Lumo_DEPETH"],
    "properties": {"_OcclusionIntensity": 0},
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform sampler2D _OcclusionTexture;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _UltraDepthTexture;
uniform vec4 _ScreenParams;
uniform mat4 _MatrixP;
uniform vec4 _OcclusioRadius;
uniform vec4 _OcclusionSlices;
uniform vec4 _OcclusionSamples;
uniform float _OcclusionIntensity;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
#if PASS == 0
float RawDepth(vec2 at) {
#ifdef Lumo_DEPETH
    return texture(_UltraDepthTexture, at).r;
#else
    return texture(_CameraDepthTexture, at).r;
#endif
}

vec3 ViewPosition(mat4 unproject, vec2 at) {
    vec4 view = unproject * vec4(at * 2.0 - 1.0, RawDepth(at) * 2.0 - 1.0, 1.0);
    return view.xyz / view.w;
}

// Of the two neighbours on an axis, the nearer in depth, so that an edge does not bend the normal.
vec3 Tangent(mat4 unproject, vec3 centre, vec2 step) {
    vec3 ahead = ViewPosition(unproject, uv + step) - centre;
    vec3 behind = centre - ViewPosition(unproject, uv - step);
    return abs(ahead.z) < abs(behind.z) ? ahead : behind;
}

void main() {
    if (RawDepth(uv) >= 1.0) {
        outColor = vec4(0.0);
        return;
    }
    mat4 unproject = inverse(_MatrixP);
    vec2 texel = 1.0 / _ScreenParams.xy;
    vec3 centre = ViewPosition(unproject, uv);
    vec3 normal = normalize(cross(Tangent(unproject, centre, vec2(texel.x, 0.0)), Tangent(unproject, centre, vec2(0.0, texel.y))));
    if (normal.z < 0.0)
        normal = -normal;

    // The search radius on the screen, from the world radius at this depth.
    float radius = _OcclusioRadius.x;
    vec4 across = _MatrixP * vec4(centre + vec3(radius, radius, 0.0), 1.0);
    vec4 here = _MatrixP * vec4(centre, 1.0);
    vec2 reach = abs(across.xy / across.w - here.xy / here.w) * 0.5;

    int slices = clamp(int(_OcclusionSlices.x), 1, 16);
    int steps = clamp(int(_OcclusionSamples.x), 1, 32);
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    float occlusion = 0.0;
    for (int slice = 0; slice < slices; ++slice) {
        float angle = 3.14159265 * (float(slice) + jitter) / float(slices);
        vec2 direction = vec2(cos(angle), sin(angle)) * reach;
        for (int side = -1; side <= 1; side += 2) {
            for (int i = 0; i < steps; ++i) {
                vec2 at = uv + direction * float(side) * (float(i) + 0.5 + 0.5 * jitter) / float(steps);
                if (any(lessThan(at, vec2(0.0))) || any(greaterThan(at, vec2(1.0))))
                    break;
                vec3 offset = ViewPosition(unproject, at) - centre;
                float distance = length(offset);
                if (distance < 1e-4)
                    continue;
                float facing = max(dot(normal, offset / distance) - 0.1, 0.0);
                occlusion += facing * (1.0 - clamp(distance * _OcclusioRadius.y, 0.0, 1.0));
            }
        }
    }
    // Half the directions at most can rise above a plane, so the sum is scaled up to reach full shade.
    occlusion = clamp(occlusion * 4.0 / float(slices * 2 * steps), 0.0, 1.0);
    outColor = vec4(occlusion, occlusion, occlusion, 1.0);
}
#else
void main() {
    vec4 color = texture(_MainTex, uv);
    float occlusion = texture(_OcclusionTexture, uv).r;
    outColor = vec4(color.rgb * (1.0 - clamp(occlusion * _OcclusionIntensity, 0.0, 1.0)), color.a);
}
#endif
#endif
