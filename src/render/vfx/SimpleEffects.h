#pragma once

#include "platform/graphics/Renderer.h"
#include "platform/math/AnimationCurve.h"
#include "platform/object/Delegate.h"
#include "platform/scene/Component.h"

namespace Vesk {

class Mesh;

/// Moves or scales its transform back and forth on a triangle wave, or spins it at a constant rate. It runs only while
/// a camera sees the renderer on its object.
class SCRIPT_CLASS("Brenn.Plugins.Extend") SimpleAnimate final : public Component, public VisibilityListener {
public:
    enum class SimpleAnimateType { TRANSLATION, SCALE, ROTATION };

    SimpleAnimateType animType = SimpleAnimateType::ROTATION;
    /// Degrees a second for rotation, amplitude a second otherwise.
    Vector3 speed;
    /// The wave's period in seconds; at zero the remembered place or scale is kept.
    float cycleTime = 1;
    bool unscaleFlag = true;
    Ref<Transform> _tm;

    NO_SCRIPT void OnBecameVisible() override { setEnabled(true); }
    NO_SCRIPT void OnBecameInvisible() override { setEnabled(false); }

private:
    void Start() override;
    void Update() override;

    float _curCycleTime = 0;
    Vector3 _origScale = Vector3::one();
    Vector3 _origPos;
    /// Whether a type that does not exist has been logged.
    bool _isTypeReported = false;
};

/// Fades the alpha of a material colour, or of every vertex colour, along a curve, at most every `updateTime` seconds.
class SCRIPT_CLASS("Brenn.Plugins.Extend") SimpleTwinkle final : public Component, public VisibilityListener {
public:
    enum class ColorChangeType { SHADER_COLOR, VERTEX_COLOR };

    ColorChangeType ccType = ColorChangeType::SHADER_COLOR;
    std::string shaderColorName = "_Color";
    /// Alpha over time; its value is clamped to 0..1.
    Ref<AnimationCurve> aniCurve = New<AnimationCurve>();
    float updateTime = 0.1f;

    NO_SCRIPT void OnBecameVisible() override { setEnabled(true); }
    NO_SCRIPT void OnBecameInvisible() override { setEnabled(false); }

private:
    void OnFieldsLoaded() override;
    void Start() override;
    void Update() override;

    Ref<Material> _mat;
    Color _color = Color::white();
    Ref<Mesh> _mesh;
    int _colorsLen = 0;
    std::vector<Color> _colors;
    float _lastedUpdateTime = 0;
};

/// Keeps its children inactive for `delayTime` seconds after each enable.
class SCRIPT_CLASS("Brenn.Plugins.Extend") EffectDelay final : public Component {
public:
    float delayTime = 0;

private:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void ShowChildren(bool shown);

    float _timer = 0;
    bool _done = false;
};

/// Hands animation events to the scripts' callbacks; an event without one is ignored.
class SCRIPT_CLASS("Brenn.Plugins.Extend") AnimationEventCallBack final : public Component {
public:
    AnimationEventCallBack() { SkipFrameCalls(); }

    Delegate<void()> VoidCallBackAction;
    Delegate<void(int)> IntCallBackAction;
    Delegate<void(const std::string&)> StringCallBackAction;

    PATCHABLE void VoidCallBackFun();
    PATCHABLE void IntCallBackFun(int value);
    PATCHABLE void StringCallBackFun(const std::string& value);
};

/// Changes a toon character's expression by shifting the main-texture offsets of the first four materials of its
/// "body" child, and puts them back when destroyed, since those materials are shared. Missing materials are skipped.
class SCRIPT_CLASS("Brenn.Plugins.Extend") OrrinToonEmotion final : public Component {
public:
    std::vector<Ref<Material>> mMat;
    std::array<Vector2, 4> defaultOffset{};

    PATCHABLE void SetMatOffset1(float offset);
    PATCHABLE void SetMatOffset2(float offset);
    PATCHABLE void SetMatOffset3(float offset);
    PATCHABLE void SetMatOffset4(float offset);

private:
    void OnEnable() override { FindMaterials(); }
    void Start() override;
    void OnDestroy() override;
    void FindMaterials();
    void SetMatOffset(size_t index, float offset);
    Ref<Material> MaterialAt(size_t index) const;

    /// A copy of a character whose offsets were taken carries them along: the shared materials may show its face by
    /// then, which is no offset to put back.
    STORED bool _areDefaultsTaken = false;
};

/// GPU instancing of materials.
class SCRIPT_CLASS("Brenn.Plugins.Extend") BatchingHelper {
public:
    /// Logs a failed assertion for none.
    PATCHABLE static void SetMaterialProperties(const Ref<Material>& material, bool enableInstancing);
    PATCHABLE static bool IsGpuInstancingEnabled(const Ref<Material>& material);
};

} // namespace Vesk
