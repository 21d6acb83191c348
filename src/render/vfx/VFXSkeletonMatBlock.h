#pragma once

#include "platform/canvas/Graphic.h"
#include "render/vfx/VFXEffect.h"

#include <array>
#include <unordered_map>

namespace Vesk {

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") GraphicType { Skeleton, Other };

/// Sends up to five float and five vector parameters to the material of the UI graphic on its object, each only when
/// its value changed. Slots without a name are skipped.
class SCRIPT_CLASS("Brenn.Plugins.Extend") VFXSkeletonMatBlock final : public VFXSingleton {
public:
    std::vector<std::string> floatParamNames;
    float floatParam0 = 0;
    float floatParam1 = 0;
    float floatParam2 = 0;
    float floatParam3 = 0;
    float floatParam4 = 0;
    std::vector<std::string> vectorParamNames;
    Vector4 vectorParam0;
    Vector4 vectorParam1;
    Vector4 vectorParam2;
    Vector4 vectorParam3;
    Vector4 vectorParam4;

    /// The graphic on the object, found on first use.
    PROPERTY PATCHABLE Ref<Graphic> curGraphic();
    PROPERTY PATCHABLE Ref<Material> renderMaterial();
    /// No skeletal-animation graphic exists here, so it stays `Other`.
    PROPERTY GraphicType curGraphicType() const { return _curGraphicType; }

    PATCHABLE void SetFloatShaderParam(const std::string& name, float value);
    PATCHABLE void SetVectorShaderParam(const std::string& name, Vector4 value);

    /// Sends what changed.
    PATCHABLE void ExcuteUpdate() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool HasParam(const std::string& name);

    GraphicType _curGraphicType = GraphicType::Other;
    Ref<Graphic> _curGraphic;
    std::vector<float> _floatParamCache;
    std::vector<Vector4> _vectorParamCache;
    std::unordered_map<std::string, bool> _paramsEnableStates{5};
};

} // namespace Vesk
