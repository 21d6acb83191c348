{
    // Pass 0 writes into red how much nearby geometry hides each pixel: from the view-space position and normal that
    // the depth gives, "_OcclusionSlices".x directions are searched both ways in "_OcclusionSamples".x steps out to
    // "_OcclusioRadius".x world units, and every point found above the surface counts by how squarely it faces it and
    // how close it is. Pass 1 darkens "_MainTex" by that, times "_OcclusionIntensity". A perspective camera's rays
    // reach "_FarCorner" at a depth of 1; an orthographic camera's keep the width that its projection gives.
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
uniform vec4 _ProjectionParams;
uniform mat4 _MatrixP;
uniform vec4 _FarCorner;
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

// The distance along the view axis, for either projection.
float EyeDepth(float raw) {
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    if (_ProjectionParams.x > 0.5)
        return mix(near, far, raw);
    return 2.0 * near * far / (far + near - (raw * 2.0 - 1.0) * (far - near));
}

// The half extent of the view at a depth, in view-space units.
vec2 Spread(float eye) {
    return _ProjectionParams.x > 0.5 ? vec2(1.0 / _MatrixP[0][0], 1.0 / _MatrixP[1][1]) : _FarCorner.xy * eye;
}

vec3 ViewPosition(vec2 at) {
    float eye = EyeDepth(RawDepth(at));
    return vec3((at * 2.0 - 1.0) * Spread(eye), -eye);
}

// Of the two neighbours on an axis, the nearer in depth, so that an edge does not bend the normal.
vec3 Tangent(vec3 centre, vec2 step) {
    vec3 ahead = ViewPosition(uv + step) - centre;
    vec3 behind = centre - ViewPosition(uv - step);
    return abs(ahead.z) < abs(behind.z) ? ahead : behind;
}

void main() {
    if (RawDepth(uv) >= 1.0) {
        outColor = vec4(0.0);
        return;
    }
    vec2 texel = 1.0 / _ScreenParams.xy;
    vec3 centre = ViewPosition(uv);
    vec3 normal = normalize(cross(Tangent(centre, vec2(texel.x, 0.0)), Tangent(centre, vec2(0.0, texel.y))));
    if (normal.z < 0.0)
        normal = -normal;

    // The search radius on the screen, from the world radius at this depth.
    vec2 reach = 0.5 * _OcclusioRadius.x / Spread(-centre.z);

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
                vec3 offset = ViewPosition(at) - centre;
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
