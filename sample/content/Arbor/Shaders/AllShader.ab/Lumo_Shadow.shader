{
    // Pass 0 writes the rows of the shadow light's world-to-shadow matrix into a 2 by 2 target: row 0 top left, row 1
    // top right, row 2 bottom left, row 3 bottom right. Passes 1 and 2 turn the cached shadow map, a copy of the light's
    // depth, into screen-space shadowing from the scene depth: 1 lit, 0 in shadow, filtered over a Vogel disc of
    // "_PenumbraParam".x taps or a 5 by 5 grid, "_PenumbraParam".y wide in shadow-map coordinates. The scene depth is
    // the pipeline's own depth copy when it renders with one, since the camera then makes no depth texture.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Shadow",
    "keywords": ["Lumo_DEPETH"],
    "passes": [{"zTest": "Always", "zWrite": "Off", "cull": "Off"}, {"zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _UltraDepthTexture;
uniform mat4 _WorldToShadow;
uniform mat4 _Shadow_BakeMatrix;
uniform vec4 _PenumbraParam;
uniform mat4 _MatrixV;
uniform mat4 _MatrixP;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
#if PASS == 0
void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    int row = (1 - texel.y) * 2 + texel.x;
    outColor = vec4(_WorldToShadow[0][row], _WorldToShadow[1][row], _WorldToShadow[2][row], _WorldToShadow[3][row]);
}
#else
float Lit(vec3 coord, vec2 offset) {
    return coord.z - 0.002 > texture(_MainTex, coord.xy + offset).r ? 0.0 : 1.0;
}

void main() {
#ifdef Lumo_DEPETH
    float depth = texture(_UltraDepthTexture, uv).r;
#else
    float depth = texture(_CameraDepthTexture, uv).r;
#endif
    vec4 world = inverse(_MatrixP * _MatrixV) * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec4 coord = _Shadow_BakeMatrix * vec4(world.xyz / world.w, 1.0);
    if (depth >= 1.0 || any(lessThan(coord.xyz, vec3(0.0))) || any(greaterThan(coord.xyz, vec3(1.0)))) {
        outColor = vec4(1.0);
        return;
    }
    float lit = 0.0;
#if PASS == 1
    int taps = clamp(int(_PenumbraParam.x), 1, 64);
    for (int i = 0; i < taps; ++i) {
        float r = sqrt((float(i) + 0.5) / float(taps)) * _PenumbraParam.y;
        float angle = float(i) * 2.4;
        lit += Lit(coord.xyz, vec2(cos(angle), sin(angle)) * r);
    }
    lit /= float(taps);
#else
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += Lit(coord.xyz, vec2(x, y) * _PenumbraParam.y * 0.5);
    lit /= 25.0;
#endif
    outColor = vec4(lit);
}
#endif
#endif
