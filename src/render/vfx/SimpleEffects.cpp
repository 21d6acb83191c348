#include "render/vfx/SimpleEffects.h"

#include "core/logging/BaseLogger.h"
#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Mathf.h"
#include "platform/scene/SceneObject.h"
#include "render/vfx/ContentKeys.h"

#include <cmath>
#include <utility>

namespace Vesk {

void SimpleAnimate::Start() {
    if (!_tm)
        _tm = transform();
    _curCycleTime = 0;
    _origScale = _tm->localScale();
    _origPos = _tm->localPosition();
}

void SimpleAnimate::Update() {
    if (!_tm || _tm->IsDestroyed())
        return;
    // Content may give the type as a number that names none, which would otherwise scale the object.
    if (animType != SimpleAnimateType::TRANSLATION && animType != SimpleAnimateType::SCALE &&
        animType != SimpleAnimateType::ROTATION) {
        if (!std::exchange(_isTypeReported, true))
            ZLogger::Error("{0} animates by type {1}, which does not exist, and moves nothing", ToString(),
                           int(animType));
        return;
    }
    const float step = unscaleFlag ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (animType == SimpleAnimateType::ROTATION) {
        _tm->setLocalRotation(_tm->localRotation() * Quaternion::Euler(speed * step));
        return;
    }
    // Without a period the wave has no shape: the start stays.
    if (!(cycleTime > 0))
        return;
    _curCycleTime += step;
    // A frame longer than the period would leave the time past it, and the wave would run away from its place.
    if (_curCycleTime > cycleTime)
        _curCycleTime = std::fmod(_curCycleTime, cycleTime);
    const float phase = _curCycleTime / cycleTime;
    const float rise = phase < 0.5f ? phase : 1 - phase;
    const Vector3 offset = speed * (cycleTime * rise);
    if (animType == SimpleAnimateType::TRANSLATION)
        _tm->setLocalPosition(offset + _origPos);
    else
        _tm->setLocalScale(offset + _origScale);
}

void SimpleTwinkle::OnFieldsLoaded() {
    SortContentKeys(*this, "aniCurve", aniCurve.get());
}

void SimpleTwinkle::Start() {
    if (ccType == ColorChangeType::VERTEX_COLOR) {
        if (const Ref<MeshFilter> filter = GetComponent<MeshFilter>()) {
            _mesh = filter->mesh();
            _colorsLen = _mesh->vertexCount();
            _colors.assign(size_t(_colorsLen), Color::white());
        }
    } else if (const Ref<Renderer> renderer = GetComponent<Renderer>()) {
        _mat = renderer->material();
        if (_mat)
            _color = _mat->GetColor(shaderColorName);
    }
}

void SimpleTwinkle::Update() {
    const float now = Time::time();
    if (now - _lastedUpdateTime < updateTime)
        return;
    const float alpha = Mathf::Clamp01(aniCurve ? aniCurve->Evaluate(now) : 1);
    if (ccType == ColorChangeType::SHADER_COLOR && _mat) {
        _color.a = alpha;
        _mat->SetColor(shaderColorName, _color);
    } else if (ccType == ColorChangeType::VERTEX_COLOR && _mesh) {
        for (Color& color : _colors)
            color.a = alpha;
        _mesh->setColors(_colors);
    }
    _lastedUpdateTime = now;
}

void EffectDelay::ShowChildren(bool shown) {
    // A child that wakes may destroy another child, or this object and all its children, before their turn.
    for (const Ref<SceneObject>& child : std::vector(sceneObject()->children()))
        if (child)
            child->SetActive(shown);
}

void EffectDelay::OnEnable() {
    _done = false;
    _timer = delayTime;
    ShowChildren(false);
}

void EffectDelay::Start() {
    // A delay that is not a number counts as none, as no timer would ever run out on it and the children would stay
    // hidden.
    if (!(delayTime > 0)) {
        ShowChildren(true);
        _done = true;
    }
}

void EffectDelay::Update() {
    if (_done)
        return;
    _timer -= Time::deltaTime();
    if (!(_timer > 0)) {
        ShowChildren(true);
        _done = true;
    }
}

void OrrinToonEmotion::FindMaterials() {
    const Ref<SceneObject> body = sceneObject()->FindChild("body");
    if (const Ref<Renderer> renderer = body ? body->GetComponent<Renderer>() : nullptr)
        mMat = renderer->sharedMaterials();
    // The offsets to put back are those the materials had when first found. A script sets a new character's face as
    // soon as it is made, before its first frame: taken at start, that face was put back on the shared materials, and
    // every other character using them kept it.
    if (mMat.empty() || std::exchange(_areDefaultsTaken, true))
        return;
    for (size_t i = 0; i < defaultOffset.size(); ++i)
        if (const Ref<Material> material = MaterialAt(i))
            defaultOffset[i] = material->mainTextureOffset();
}

Ref<Material> OrrinToonEmotion::MaterialAt(size_t index) const {
    return index < mMat.size() && mMat[index] && !mMat[index]->IsDestroyed() ? mMat[index] : nullptr;
}

void OrrinToonEmotion::Start() {
    FindMaterials();
}

void OrrinToonEmotion::OnDestroy() {
    for (size_t i = 0; i < defaultOffset.size(); ++i)
        if (const Ref<Material> material = MaterialAt(i))
            material->setMainTextureOffset(defaultOffset[i]);
}

void AnimationEventCallBack::VoidCallBackFun() {
    if (VoidCallBackAction)
        VoidCallBackAction();
}

void AnimationEventCallBack::IntCallBackFun(int value) {
    if (IntCallBackAction)
        IntCallBackAction(value);
}

void AnimationEventCallBack::StringCallBackFun(const std::string& value) {
    if (StringCallBackAction)
        StringCallBackAction(value);
}

void OrrinToonEmotion::SetMatOffset1(float offset) {
    SetMatOffset(0, offset);
}

void OrrinToonEmotion::SetMatOffset2(float offset) {
    SetMatOffset(1, offset);
}

void OrrinToonEmotion::SetMatOffset3(float offset) {
    SetMatOffset(2, offset);
}

void OrrinToonEmotion::SetMatOffset4(float offset) {
    SetMatOffset(3, offset);
}

void OrrinToonEmotion::SetMatOffset(size_t index, float offset) {
    if (const Ref<Material> material = MaterialAt(index))
        material->setMainTextureOffset({offset, 0});
}

void BatchingHelper::SetMaterialProperties(const Ref<Material>& material, bool enableInstancing) {
    BaseLogger::Assert(bool(material), "material != null");
    if (material)
        material->enableInstancing = enableInstancing;
}

bool BatchingHelper::IsGpuInstancingEnabled(const Ref<Material>& material) {
    return material && material->enableInstancing;
}

} // namespace Vesk
