/*
 * Writes a set of noise values into a material: numbers as shader properties, three of the effects
 * as keywords. The `NoiseKeywords` object remembers which keywords it has switched on, so the same
 * one must be used from call to call for them to be switched off again.
 */
#include "ui/widgets/NoiseValues.h"

namespace Vesk {
namespace {

// Disables the keyword only when `wasOn` says an earlier call enabled it, so one the material had
// from elsewhere is left alone. Starting from false, the calls off, on, off, off do nothing,
// enable, disable and do nothing.
void Switch(Material& material, bool isOn, bool& wasOn, std::string_view keyword) {
    if (isOn) {
        material.EnableKeyword(keyword);
        wasOn = true;
    } else if (std::exchange(wasOn, false)) {
        material.DisableKeyword(keyword);
    }
}

} // namespace

void NoiseKeywords::Write(Material& material, const NoiseValues& values) {
    // The ids are looked up by name once, on the first call.
    static const int timeId = Shader::PropertyToID("_TimeValue"), fadeId = Shader::PropertyToID("_Fade"),
                     splitId = Shader::PropertyToID("_UseRGBSplit"),
                     strengthId = Shader::PropertyToID("_LineBlockStrength"),
                     contrastId = Shader::PropertyToID("_Contrast"), saturationId = Shader::PropertyToID("_Saturation"),
                     brightnessId = Shader::PropertyToID("_Brightness");
    material.SetFloat(timeId, values.timeValue);
    material.SetFloat(fadeId, values.fade);
    material.SetFloat(strengthId, values.lineBlockStrength);
    material.SetFloat(contrastId, values.contrast);
    material.SetFloat(brightnessId, values.brightness);
    material.SetFloat(saturationId, values.saturation);
    material.SetInt(splitId, values.useRGBSplit ? 1 : 0);
    Switch(material, values.useLineBlock, lineBlock, NoiseKeywords::LineBlockKeyword);
    Switch(material, values.useScanLine, scanLine, NoiseKeywords::ScanLineKeyword);
    Switch(material, values.useBlock, block, NoiseKeywords::BlockKeyword);
}

} // namespace Vesk
