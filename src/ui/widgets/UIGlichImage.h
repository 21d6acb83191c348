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

/// An image whose material gets the noise values every frame while `updateEnabled`, of either kind of image. The
/// values are the image's own fields, under the names that the shaders' values have.
template <class Picture>
class GlitchArt : public Picture, public NoiseValues {
public:
    GlitchArt() : NoiseValues{.saturation = 0.85f, .brightness = 1.4f} {}

    bool updateEnabled = true;

    NO_SCRIPT void Update() override {
        if (const Ref<Material> shown = this->material(); updateEnabled && shown)
            Keywords().Write(*shown, *this);
    }

protected:
    void OnEnable() override {
        Picture::OnEnable();
        Keywords().Forget();
    }

private:
    NoiseKeywords Keywords() { return {_lastUseLineBlock, _lastUseScanLine, _lastUseBlock}; }

    bool _lastUseLineBlock = false;
    bool _lastUseScanLine = false;
    bool _lastUseBlock = false;
};

class SCRIPT_CLASS("Brenn.Plugins.UI") UIGlichArtImage final : public GlitchArt<Image> {};

/// The same for a raw image.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIGlichArtRawImage final : public GlitchArt<RawImage> {};

/// Gives a UI graphic a material of its own and drives the noise values on it every frame. The copy lives as long
/// as its last user.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIChannelNoiseAnim final : public Component {
public:
    static constexpr std::string_view SCAN_lINE = NoiseKeywords::ScanLineKeyword;
    static constexpr std::string_view BLOCK = NoiseKeywords::BlockKeyword;
    static constexpr std::string_view LINE_BLOCK = NoiseKeywords::LineBlockKeyword;

    /// The graphic of `target`, or of this object without one, gets the copy.
    void Init(const Ref<SceneObject>& target);
    void Initialized() { Keywords().Forget(); }
    /// None is ignored.
    void SetNoiseMat(const Ref<Material>& material);
    PROPERTY Ref<Material> NoiseMat() const { return noiseMat; }

    Ref<Material> noiseMat;
    float TimeValue = 0;
    float Fade = 1;
    float LineBlockStrength = 0;
    float Contrast = 1;
    float Saturation = 1;
    float Brightness = 1;
    bool UseRGBSplit = false;
    bool UseLineBlock = false;
    bool UseScanLine = false;
    bool UseBlock = false;
    /// Whether this driver has switched each keyword on, and so will switch it off.
    TRANSIENT bool lastUseLineBlock = false;
    TRANSIENT bool lastUseScanLine = false;
    TRANSIENT bool lastUseBlock = false;

    NO_SCRIPT void Start() override { Init(nullptr); }
    NO_SCRIPT void Update() override;

private:
    NoiseKeywords Keywords() { return {lastUseLineBlock, lastUseScanLine, lastUseBlock}; }

    /// The copy that this driver made, which copies of the driver are not given.
    Ref<Material> _made;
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
