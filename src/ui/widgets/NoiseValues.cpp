#include "ui/widgets/NoiseValues.h"

namespace Vesk {
namespace {

void Switch(Material& material, bool isOn, bool& wasOn, std::string_view keyword) {
    if (isOn) {
        material.EnableKeyword(keyword);
        wasOn = true;
    } else if (std::exchange(wasOn, false)) {
        material.DisableKeyword(keyword);
    }
}

} // namespace

void NoiseValues::WriteTo(Material& material) {
    static const int timeId = Shader::PropertyToID("_TimeValue"), fadeId = Shader::PropertyToID("_Fade"),
                     splitId = Shader::PropertyToID("_UseRGBSplit"),
                     strengthId = Shader::PropertyToID("_LineBlockStrength"),
                     contrastId = Shader::PropertyToID("_Contrast"), saturationId = Shader::PropertyToID("_Saturation"),
                     brightnessId = Shader::PropertyToID("_Brightness");
    material.SetFloat(timeId, timeValue);
    material.SetFloat(fadeId, fade);
    material.SetFloat(strengthId, lineBlockStrength);
    material.SetFloat(contrastId, contrast);
    material.SetFloat(brightnessId, brightness);
    material.SetFloat(saturationId, saturation);
    material.SetInt(splitId, useRGBSplit ? 1 : 0);
    Switch(material, useLineBlock, lastUseLineBlock, LineBlockKeyword);
    Switch(material, useScanLine, lastUseScanLine, ScanLineKeyword);
    Switch(material, useBlock, lastUseBlock, BlockKeyword);
}

} // namespace Vesk
