#pragma once

#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/math/AnimationCurve.h"
#include "ui/widgets/NoiseValues.h"

namespace Vesk {

/// An image for the glitch shader: each vertex carries its corner of the quad in its red and green bytes.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIGlichImage final : public Image {
public:
    /// Write the values below into the material when it is updated.
    bool isPopulateMeshUpdateMatPro = true;
    float segment = 32.69262f;
    float colorDrift = 0.04f;
    float weight = 0;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    void UpdateMaterial() override;
};

/// An image whose material gets the noise values every frame while `updateEnabled`.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIGlichArtImage final : public Image {
public:
    PROPERTY float timeValue() const { return _noise.timeValue; }
    PROPERTY void setTimeValue(float value) { _noise.timeValue = value; }
    PROPERTY float fade() const { return _noise.fade; }
    PROPERTY void setFade(float value) { _noise.fade = value; }
    PROPERTY float lineBlockStrength() const { return _noise.lineBlockStrength; }
    PROPERTY void setLineBlockStrength(float value) { _noise.lineBlockStrength = value; }
    PROPERTY float contrast() const { return _noise.contrast; }
    PROPERTY void setContrast(float value) { _noise.contrast = value; }
    PROPERTY float saturation() const { return _noise.saturation; }
    PROPERTY void setSaturation(float value) { _noise.saturation = value; }
    PROPERTY float brightness() const { return _noise.brightness; }
    PROPERTY void setBrightness(float value) { _noise.brightness = value; }
    PROPERTY bool useRGBSplit() const { return _noise.useRGBSplit; }
    PROPERTY void setUseRGBSplit(bool value) { _noise.useRGBSplit = value; }
    PROPERTY bool useLineBlock() const { return _noise.useLineBlock; }
    PROPERTY void setUseLineBlock(bool value) { _noise.useLineBlock = value; }
    PROPERTY bool useScanLine() const { return _noise.useScanLine; }
    PROPERTY void setUseScanLine(bool value) { _noise.useScanLine = value; }
    PROPERTY bool useBlock() const { return _noise.useBlock; }
    PROPERTY void setUseBlock(bool value) { _noise.useBlock = value; }
    bool updateEnabled = true;

    NO_SCRIPT void Update() override;

protected:
    void OnEnable() override;

private:
    NoiseValues _noise{.saturation = 0.85f, .brightness = 1.4f};
};

/// The same for a raw image.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIGlichArtRawImage final : public RawImage {
public:
    PROPERTY float timeValue() const { return _noise.timeValue; }
    PROPERTY void setTimeValue(float value) { _noise.timeValue = value; }
    PROPERTY float fade() const { return _noise.fade; }
    PROPERTY void setFade(float value) { _noise.fade = value; }
    PROPERTY float lineBlockStrength() const { return _noise.lineBlockStrength; }
    PROPERTY void setLineBlockStrength(float value) { _noise.lineBlockStrength = value; }
    PROPERTY float contrast() const { return _noise.contrast; }
    PROPERTY void setContrast(float value) { _noise.contrast = value; }
    PROPERTY float saturation() const { return _noise.saturation; }
    PROPERTY void setSaturation(float value) { _noise.saturation = value; }
    PROPERTY float brightness() const { return _noise.brightness; }
    PROPERTY void setBrightness(float value) { _noise.brightness = value; }
    PROPERTY bool useBlock() const { return _noise.useBlock; }
    PROPERTY void setUseBlock(bool value) { _noise.useBlock = value; }
    PROPERTY bool useScanLine() const { return _noise.useScanLine; }
    PROPERTY void setUseScanLine(bool value) { _noise.useScanLine = value; }
    PROPERTY bool useLineBlock() const { return _noise.useLineBlock; }
    PROPERTY void setUseLineBlock(bool value) { _noise.useLineBlock = value; }
    PROPERTY bool useRGBSplit() const { return _noise.useRGBSplit; }
    PROPERTY void setUseRGBSplit(bool value) { _noise.useRGBSplit = value; }
    bool updateEnabled = true;

    NO_SCRIPT void Update() override;

protected:
    void OnEnable() override;

private:
    NoiseValues _noise{.saturation = 0.85f, .brightness = 1.4f};
};

/// Gives a UI graphic a material of its own and drives the noise values on it every frame. The copy lives as long
/// as its last user.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIChannelNoiseAnim final : public Component {
public:
    static constexpr std::string_view SCAN_lINE = NoiseValues::ScanLineKeyword;
    static constexpr std::string_view BLOCK = NoiseValues::BlockKeyword;
    static constexpr std::string_view LINE_BLOCK = NoiseValues::LineBlockKeyword;

    /// The graphic of `target`, or of this object without one, gets the copy.
    void Init(const Ref<SceneObject>& target);
    void Initialized() { _noise.Forget(); }
    /// None is ignored.
    void SetNoiseMat(const Ref<Material>& material);
    PROPERTY Ref<Material> NoiseMat() const { return noiseMat; }

    PROPERTY float TimeValue() const { return _noise.timeValue; }
    PROPERTY void setTimeValue(float value) { _noise.timeValue = value; }
    PROPERTY float Fade() const { return _noise.fade; }
    PROPERTY void setFade(float value) { _noise.fade = value; }
    PROPERTY bool UseBlock() const { return _noise.useBlock; }
    PROPERTY void setUseBlock(bool value) { _noise.useBlock = value; }
    PROPERTY bool UseScanLine() const { return _noise.useScanLine; }
    PROPERTY void setUseScanLine(bool value) { _noise.useScanLine = value; }
    PROPERTY bool UseLineBlock() const { return _noise.useLineBlock; }
    PROPERTY void setUseLineBlock(bool value) { _noise.useLineBlock = value; }
    PROPERTY bool UseRGBSplit() const { return _noise.useRGBSplit; }
    PROPERTY void setUseRGBSplit(bool value) { _noise.useRGBSplit = value; }
    PROPERTY float LineBlockStrength() const { return _noise.lineBlockStrength; }
    PROPERTY void setLineBlockStrength(float value) { _noise.lineBlockStrength = value; }
    PROPERTY float Contrast() const { return _noise.contrast; }
    PROPERTY void setContrast(float value) { _noise.contrast = value; }
    PROPERTY float Saturation() const { return _noise.saturation; }
    PROPERTY void setSaturation(float value) { _noise.saturation = value; }
    PROPERTY float Brightness() const { return _noise.brightness; }
    PROPERTY void setBrightness(float value) { _noise.brightness = value; }
    /// Whether this driver has switched each keyword on, and so will switch it off.
    PROPERTY bool lastUseLineBlock() const { return _noise.lastUseLineBlock; }
    PROPERTY void setLastUseLineBlock(bool value) { _noise.lastUseLineBlock = value; }
    PROPERTY bool lastUseScanLine() const { return _noise.lastUseScanLine; }
    PROPERTY void setLastUseScanLine(bool value) { _noise.lastUseScanLine = value; }
    PROPERTY bool lastUseBlock() const { return _noise.lastUseBlock; }
    PROPERTY void setLastUseBlock(bool value) { _noise.lastUseBlock = value; }

    Ref<Material> noiseMat;

    NO_SCRIPT void Start() override { Init(nullptr); }
    NO_SCRIPT void Update() override;

private:
    NoiseValues _noise;
};

/// Curves that a layout sets for its scripts to read.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIAnimationCurve final : public Component {
public:
    Ref<AnimationCurve> positionCurve;
    Ref<AnimationCurve> deltaPosCurve;
    Ref<AnimationCurve> scaleCurve;
    Ref<AnimationCurve> commonCurve;
    bool useDeltaPos = false;
    bool useScale = false;

protected:
    void OnFieldsLoaded() override;
};

} // namespace Vesk
