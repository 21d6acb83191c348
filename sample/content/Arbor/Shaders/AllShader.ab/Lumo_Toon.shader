{
    // Two-band toon lighting under the main light, with the pipeline's shadows, fog, reflection and extra lights as
    // their keywords switch them on. The second output marks toon pixels for the effects that read it.
    "name": "Q5/Toon/Lumo_Toon",
    "tags": {"SHADOWTYPE": "Toon", "REFELCTIONTYPE": "Toon"},
    "properties": {"_MainTex": "white", "_Color": "#FFFFFFFF", "_ShadeColor": "#8C8CA6FF", "_ShadeStep": 0.5,
                   "_ShadeSoftness": 0.05, "_ReflectionStrength": 0.25, "_Mask": 1},
    "keywords": ["Lumo_FORWARD_PROJECTSHADOW", "Lumo_FORWARD_SCREENSPACESHADOW", "Lumo_FORWARD_WARFOG",
                 "Lumo_FORWARD_REFLECTION", "Lumo_MUTIL_LIGHT", "Lumo_DEPETH"],
    "passes": [{}, {"depthOnly": true, "colorMask": 0}]
}
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec4 _ShadeColor;
uniform float _ShadeStep;
uniform float _ShadeSoftness;
uniform float _ReflectionStrength;
uniform float _Mask;

uniform vec4 _MainLightDirection;
uniform vec4 _MainLightColor;
uniform vec4 _ScreenParams;
uniform sampler2D _ShadowMap;
uniform mat4 _WorldToShadow;
uniform vec4 _ShadowParams;

uniform sampler2D _Lumo_Shadow_Tex;
uniform mat4 _Lumo_Shadow_ProjectorMatrix;
uniform float _Lumo_Shadow_Thickness;
uniform sampler2D _Lumo_ScreenSpaceShadow_Tex;
uniform vec4 _Lumo_ShadowColor;
uniform vec4 _Lumo_FogColor;
uniform sampler2D _Lumo_WarFog_Tex;
uniform mat4 _Lumo_WarFog_ProjectorMatrix;
uniform float _Lumo_WarFog_HeightStar;
uniform float _Lumo_WarFog_HeightEnd;
uniform sampler2D _Lumo_Reflection_Tex;
uniform vec4 _Lumo_MutilLight_Postions[32];
uniform vec4 _Lumo_MutilLight_Colors[32];
uniform vec4 _Lumo_MutilLight_Attenuations[32];

varying vec2 uv;
varying vec3 worldPosition;
varying vec3 worldNormal;

#ifdef VERTEX
void main() {
    uv = inUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(_ObjectToWorld) * inNormal;
    gl_Position = _MatrixVP * world;
}
#else
#if PASS == 1
void main() { outColor = vec4(0.0); }
#else
// 1 in light, towards 0 in shadow.
float Shadowing(vec3 normal) {
    float lit = 1.0;
    if (_ShadowParams.x > 0.0) {
        vec4 coord = _WorldToShadow * vec4(worldPosition + normal * _ShadowParams.z, 1.0);
        bool inside = all(greaterThanEqual(coord.xyz, vec3(0.0))) && all(lessThanEqual(coord.xyz, vec3(1.0)));
        if (inside && coord.z - _ShadowParams.y * 0.01 > texture(_ShadowMap, coord.xy).r)
            lit -= _ShadowParams.x;
    }
#ifdef Lumo_FORWARD_PROJECTSHADOW
    vec4 projected = _Lumo_Shadow_ProjectorMatrix * vec4(worldPosition, 1.0);
    vec2 place = projected.xy / projected.w * 0.5 + 0.5;
    if (all(greaterThanEqual(place, vec2(0.0))) && all(lessThanEqual(place, vec2(1.0))))
        lit *= 1.0 - clamp(texture(_Lumo_Shadow_Tex, place).r * _Lumo_Shadow_Thickness, 0.0, 1.0);
#endif
#ifdef Lumo_FORWARD_SCREENSPACESHADOW
    lit *= texture(_Lumo_ScreenSpaceShadow_Tex, gl_FragCoord.xy / _ScreenParams.xy).r;
#endif
    return clamp(lit, 0.0, 1.0);
}

void main() {
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 normal = normalize(worldNormal);
    float facing = dot(normal, normalize(_MainLightDirection.xyz)) * 0.5 + 0.5;
    float band = smoothstep(_ShadeStep - _ShadeSoftness, _ShadeStep + _ShadeSoftness, facing) * Shadowing(normal);
    vec3 light = mix(_ShadeColor.rgb, vec3(1.0), band) * max(_MainLightColor.rgb, vec3(0.0));
    vec3 color = albedo.rgb * light;

#ifdef Lumo_MUTIL_LIGHT
    for (int i = 0; i < 32; ++i) {
        vec3 toLight = _Lumo_MutilLight_Postions[i].xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight);
        vec4 attenuation = _Lumo_MutilLight_Attenuations[i];
        float fade = clamp(1.0 + distanceSquared * attenuation.x, 0.0, 1.0) / (1.0 + distanceSquared * attenuation.y);
        float turned = max(dot(normal, toLight * inversesqrt(max(distanceSquared, 1e-4))), 0.0);
        color += albedo.rgb * _Lumo_MutilLight_Colors[i].rgb * fade * step(0.01, turned);
    }
#endif
#ifdef Lumo_FORWARD_REFLECTION
    color = mix(color, texture(_Lumo_Reflection_Tex, gl_FragCoord.xy / _ScreenParams.xy).rgb, _ReflectionStrength);
#endif
#ifdef Lumo_FORWARD_WARFOG
    vec4 fogPlace = _Lumo_WarFog_ProjectorMatrix * vec4(worldPosition, 1.0);
    float revealed = texture(_Lumo_WarFog_Tex, fogPlace.xy / fogPlace.w * 0.5 + 0.5).r;
    float height = _Lumo_WarFog_HeightEnd - _Lumo_WarFog_HeightStar;
    float low = height > 0.0 ? 1.0 - clamp((worldPosition.y - _Lumo_WarFog_HeightStar) / height, 0.0, 1.0) : 1.0;
    color = mix(color, _Lumo_FogColor.rgb, (1.0 - revealed) * low * _Lumo_FogColor.a);
#endif
    outColor = vec4(color, albedo.a);
    outMask = vec4(_Mask);
}
#endif
#endif
