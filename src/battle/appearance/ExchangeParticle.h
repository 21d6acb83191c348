#pragma once

#include "platform/math/Color.h"
#include "platform/object/Object.h"

#include <vector>

namespace Vesk {

class MaterialPropertyBlock;
class ParticleRenderer;
class SceneObject;

/// Recolours and brightens the particle effects of one shader under an object, through a property block of its own,
/// and puts their colours back. The shared materials are never changed. Until `GetShaderMat` it does nothing.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ExchangeParticle final : public Object {
public:
    CONSTRUCTOR static Ref<ExchangeParticle> Create() { return New<ExchangeParticle>(); }
    ExchangeParticle();

    /// Keeps the particle renderers under `go`, inactive ones included, whose shader is named `shaderName`, with
    /// their colours `key`.
    void GetShaderMat(const Ref<SceneObject>& go, const std::string& shaderName, const std::string& key);
    void SetColor(Color color);
    /// Brightens each kept colour by 2 to the power ((maxValue - p) / maxValue * value), p being its brightness in
    /// stops over 191/255. A black colour, or a `maxValue` of 0, keeps its colour.
    void SetIntensity(float value, float maxValue);
    void Reset();
    void Dispose();

    PROPERTY bool init() const { return _init; }

private:
    void Apply(size_t index);

    std::vector<Ref<ParticleRenderer>> _renderers;
    std::vector<Color> _preColor;
    std::vector<float> _preIntensity;
    std::string _key;
    Ref<MaterialPropertyBlock> _mpb;
    bool _init = false;
};

} // namespace Vesk
