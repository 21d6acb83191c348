{
    // The photo mode's guides over the picture: lines "_CalibartionLineWidth" pixels wide at the fractions of the height
    // in "_Horizontalines" and of the width in "_VerticalLines", and, outside a band of half height
    // "_FixedAspectRatio" about the middle, a shade of strength "_FixedAspectFactor" / 2.
    "name": "Hidden/Q5/Lumo-ToonURP/Lumo_Calibration",
    "passes": [{"srcBlend": "SrcAlpha", "dstBlend": "OneMinusSrcAlpha", "zTest": "Always", "zWrite": "Off",
                "cull": "Off"}]
}
#glsl
uniform vec4 _ScreenParams;
uniform float _FixedAspectRatio;
uniform float _FixedAspectFactor;
uniform float _HorizontalinesCount;
uniform float _VerticalLinesCount;
uniform float _CalibartionLineWidth;
uniform float _Horizontalines[16];
uniform float _VerticalLines[16];
varying vec2 uv;
#ifdef VERTEX
void main() {
    uv = inPosition.xy * 0.5 + 0.5;
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
}
#else
void main() {
    vec2 pixel = uv * _ScreenParams.xy;
    float halfWidth = max(_CalibartionLineWidth, 1.0) * 0.5;
    float line = 0.0;
    for (int i = 0; i < int(min(_HorizontalinesCount, 16.0)); ++i)
        line = max(line, step(abs(pixel.y - _Horizontalines[i] * _ScreenParams.y), halfWidth));
    for (int i = 0; i < int(min(_VerticalLinesCount, 16.0)); ++i)
        line = max(line, step(abs(pixel.x - _VerticalLines[i] * _ScreenParams.x), halfWidth));
    if (line > 0.0) {
        outColor = vec4(1.0, 1.0, 1.0, 0.8);
        return;
    }
    float outside = step(_FixedAspectRatio, abs(uv.y - 0.5));
    outColor = vec4(0.0, 0.0, 0.0, outside * clamp(_FixedAspectFactor * 0.5, 0.0, 1.0));
}
#endif
