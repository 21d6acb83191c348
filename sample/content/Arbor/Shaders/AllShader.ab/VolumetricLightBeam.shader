{
    // A translucent cone of light. The mesh is a unit cylinder along +z, scaled to the beam's length and wider radius;
    // the vertex stage narrows it to the cone. Blending, depth test and stencil test come from the material, and the
    // inner copy of a double-sided mesh is what shows when the camera stands inside the beam.
    "name": "Q5/VolumerticLights/VolumetricLightBeam",
    "queue": 3000,
    "properties": {"_ColorFlat": "#FFFFFFFF", "_ConeRadius": [0.1, 1, 0, 0], "_ConeSlopeCosSin": [1, 0, 0, 0],
                   "_ConeApexOffsetZ": 0.1, "_AlphaInside": 1, "_AlphaOutside": 1, "_AttenuationLerpLinearQuad": 1,
                   "_DistanceFadeStart": 0, "_DistanceFadeEnd": 3, "_DistanceCamClipping": 0.5, "_FresnelPow": 8,
                   "_GlareBehind": 0.5, "_GlareFrontal": 0.5, "_DrawCap": 0, "_Stencil": 2,
                   "_NoiseLocal": [0.07, 0.18, 0.05, 0.5], "_NoiseParam": [0.5, 1, 1, 0],
                   "_CameraParams": [0, 0, 1, -1], "_BlendSrcFactor": 1, "_BlendDstFactor": 1, "_ZTestMode": 4,
                   "_StencilMode": 5},
    "keywords": ["VL_ALPHA_AS_BLACK", "VL_NOISE_3D"],
    "passes": [{"srcBlend": "_BlendSrcFactor", "dstBlend": "_BlendDstFactor", "zTest": "_ZTestMode", "zWrite": "Off",
                "cull": "Back", "stencilRef": "_Stencil", "stencilComp": "_StencilMode", "stencilPass": "Keep"}]
}
#glsl
uniform vec4 _ColorFlat;
uniform vec4 _ConeRadius;
uniform vec4 _ConeSlopeCosSin;
uniform float _AlphaInside;
uniform float _AlphaOutside;
uniform float _AttenuationLerpLinearQuad;
uniform float _DistanceFadeStart;
uniform float _DistanceFadeEnd;
uniform float _DistanceCamClipping;
uniform float _FresnelPow;
uniform float _GlareBehind;
uniform float _GlareFrontal;
uniform float _DrawCap;
uniform vec4 _NoiseLocal;
uniform vec4 _NoiseParam;
uniform vec4 _CameraParams;
uniform vec4 _CameraPosition;
uniform vec4 _Time;
#ifdef VL_NOISE_3D
uniform sampler3D _VL_NoiseTex3D;
uniform vec4 _VL_NoiseGlobal;
#endif
// x: distance along the beam from 0 to 1; y: 1 on the cap; z: 1 on the inner copy.
varying vec3 along;
varying vec3 worldPosition;
varying vec3 localPosition;
varying vec3 worldNormal;

#ifdef VERTEX
void main() {
    float widest = max(_ConeRadius.x, _ConeRadius.y);
    float radius = mix(_ConeRadius.x, _ConeRadius.y, inPosition.z) / widest;
    vec3 position = vec3(inPosition.xy * radius, inPosition.z);
    vec2 side = length(inPosition.xy) > 0.0001 ? normalize(inPosition.xy) : vec2(0.0);
    vec3 normal = inUv.x > 0.5 ? vec3(0.0, 0.0, -1.0) : vec3(side * _ConeSlopeCosSin.x, -_ConeSlopeCosSin.y);
    along = vec3(inPosition.z, inUv.x, inUv.y);
    localPosition = position;
    worldPosition = (_ObjectToWorld * vec4(position, 1.0)).xyz;
    worldNormal = normalize(mat3(_ObjectToWorld) * normal);
    gl_Position = ObjectToClip(position);
}
#else
void main() {
    if (along.y > 0.5 && _DrawCap < 0.5)
        discard;
    // Fades from the start distance to the end, linearly, quadratically or between the two.
    float distance = along.x * _DistanceFadeEnd;
    float fade = clamp((_DistanceFadeEnd - distance) / max(_DistanceFadeEnd - _DistanceFadeStart, 0.0001), 0.0, 1.0);
    float attenuation = mix(fade, fade * fade, _AttenuationLerpLinearQuad);
    attenuation *= smoothstep(0.0, max(_DistanceFadeStart, 0.0001), distance) * step(0.0001, _DistanceFadeStart) +
                   (1.0 - step(0.0001, _DistanceFadeStart));

    // The sides fade out where the view grazes them, so the cone has no hard outline.
    vec3 toCamera = _CameraPosition.xyz - worldPosition;
    float cameraDistance = length(toCamera);
    vec3 view = toCamera / max(cameraDistance, 0.0001);
    float facing = abs(dot(normalize(worldNormal), view));
    float fresnel = pow(facing, _FresnelPow * 0.25);
    float glare = mix(_GlareBehind, _GlareFrontal, clamp(dot(-view, normalize(_CameraParams.xyz)), 0.0, 1.0));
    fresnel = mix(fresnel, 1.0, glare * fresnel);
    float inside = clamp(_CameraParams.w, 0.0, 1.0);
    float intensity = mix(_AlphaOutside, _AlphaInside, inside) * attenuation * fresnel;
    intensity *= clamp(cameraDistance / max(_DistanceCamClipping, 0.0001), 0.0, 1.0);

#ifdef VL_NOISE_3D
    vec3 place = _NoiseParam.w > 0.5 ? localPosition : worldPosition;
    vec3 velocity = _NoiseParam.y > 0.5 ? _VL_NoiseGlobal.xyz : _NoiseLocal.xyz;
    float scale = _NoiseParam.z > 0.5 ? _VL_NoiseGlobal.w : _NoiseLocal.w;
    float noise = texture(_VL_NoiseTex3D, fract(place * scale + velocity * _Time.y)).a;
    intensity *= mix(1.0, noise, _NoiseParam.x);
#endif

#ifdef VL_ALPHA_AS_BLACK
    outColor = vec4(_ColorFlat.rgb * _ColorFlat.a * intensity, intensity);
#else
    outColor = vec4(_ColorFlat.rgb, _ColorFlat.a * intensity);
#endif
}
#endif
