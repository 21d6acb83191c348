{
    // The toon light overlay, drawn over the image on a full-screen quad. Pass 0 adds the tinted light colour in a band
    // from the top, fading out over "_TopLightDrawAreaHeight"; pass 1 multiplies the image towards the bottom tint in a
    // band from the bottom. The overlay does not read the image, so "_TopLightDesaturate" has nothing to act on.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_ToonAnimPostVolume",
    "properties": {"_UVTransform": [1, 1, 0, 0], "_CurrentLightColor": [1, 1, 1, 1], "_TopLightIntensity": 0,
                   "_TopLightDesaturate": 0, "_TopLightTintColor": [1, 1, 1, 1], "_TopLightDrawAreaHeight": 0.5,
                   "_BottomDarkenIntensity": 0, "_BottomDarkenDrawAreaHeight": 0.5, "_BottomLightTintColor": [0, 0, 0, 1]},
    "passes": [{"srcBlend": "One", "dstBlend": "One", "zTest": "Always", "zWrite": "Off", "cull": "Off"},
               {"srcBlend": "DstColor", "dstBlend": "Zero", "zTest": "Always", "zWrite": "Off", "cull": "Off"}]
}
#glsl
uniform vec4 _UVTransform;
uniform vec4 _CurrentLightColor;
uniform float _TopLightIntensity;
uniform vec4 _TopLightTintColor;
uniform float _TopLightDrawAreaHeight;
uniform float _BottomDarkenIntensity;
uniform float _BottomDarkenDrawAreaHeight;
uniform vec4 _BottomLightTintColor;
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = (inPosition.xy * 0.5 + 0.5) * _UVTransform.xy + _UVTransform.zw;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() {
#if PASS == 0
    float band = clamp((uv.y - (1.0 - _TopLightDrawAreaHeight)) / max(_TopLightDrawAreaHeight, 0.0001), 0.0, 1.0);
    outColor = vec4(_TopLightTintColor.rgb * _CurrentLightColor.rgb * _TopLightIntensity * band, 1.0);
#else
    float band = clamp(1.0 - uv.y / max(_BottomDarkenDrawAreaHeight, 0.0001), 0.0, 1.0);
    outColor = vec4(mix(vec3(1.0), _BottomLightTintColor.rgb, clamp(_BottomDarkenIntensity * band, 0.0, 1.0)), 1.0);
#endif
}
#endif
