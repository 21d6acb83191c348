/*
 * Recolours the particle renderers under an object through one shared property block, leaving
 * their materials unwritten. GetShaderMat picks the renderers and records each one's starting
 * colour and brightness; SetColor, SetIntensity and Reset work from those records and do nothing
 * until it has run. The three lists run parallel, one index per renderer.
 */
#include "battle/appearance/ExchangeParticle.h"

#include "platform/graphics/Material.h"
#include "platform/particles/ParticleRenderer.h"

namespace Vesk {

ExchangeParticle::ExchangeParticle() : _mpb(New<MaterialPropertyBlock>()) {}

void ExchangeParticle::GetShaderMat(const Ref<SceneObject>& go, const std::string& shaderName, const std::string& key) {
    _init = true;
    _renderers.clear();
    _preColor.clear();
    _preIntensity.clear();
    // The block goes whole onto every renderer kept now, and must carry nothing set for those kept before.
    _mpb->Clear();
    _key = key;
    for (const Ref<ParticleRenderer>& renderer : go->GetComponentsInChildren<ParticleRenderer>(true)) {
        const Ref<Material> material = renderer->sharedMaterial();
        if (!material || !material->shader || material->shader->name() != shaderName)
            continue;
        const Color color = material->GetColor(key);
        const float brightest = std::max({color.r, color.g, color.b});
        _renderers.push_back(renderer);
        _preColor.push_back(color);
        // This equals log2(brightest * 255 / 191): a brightest channel of 191/255 gives 0, twice
        // that gives 1, and black gives minus infinity.
        _preIntensity.push_back(std::log2(255 / (191 / brightest)));
    }
}

void ExchangeParticle::SetColor(Color color) {
    if (!_init)
        return;
    _mpb->SetColor(_key, color);
    for (size_t i = 0; i < _renderers.size(); ++i)
        Apply(i);
}

void ExchangeParticle::SetIntensity(float value, float maxValue) {
    if (!_init)
        return;
    // A value of 0 leaves the recorded colour, and value equal to maxValue brings every non-black
    // colour's brightest channel to 2^maxValue * 191 / 255. With stops 1, maxValue 4 and value 2,
    // the factor is 2^1.5, about 2.83. Scaling starts from the recorded colour, so repeated calls
    // do not build up.
    for (size_t i = 0; i < _renderers.size(); ++i) {
        const float stops = _preIntensity[i];
        // Black has no brightness to scale, and a range of 0 none to scale it by.
        const float factor =
            std::isfinite(stops) && maxValue != 0 ? std::exp2((maxValue - stops) / maxValue * value) : 1;
        const Color& pre = _preColor[i];
        _mpb->SetColor(_key, Color(factor * pre.r, factor * pre.g, factor * pre.b, pre.a));
        Apply(i);
    }
}

void ExchangeParticle::Reset() {
    if (!_init)
        return;
    for (size_t i = 0; i < _renderers.size(); ++i) {
        _mpb->SetColor(_key, _preColor[i]);
        Apply(i);
    }
}

void ExchangeParticle::Dispose() {
    if (!_init)
        return;
    // Must come first: Reset needs both the flag and the lists.
    Reset();
    _init = false;
    _renderers.clear();
    _preColor.clear();
    _preIntensity.clear();
}

void ExchangeParticle::Apply(size_t index) {
    if (const Ref<ParticleRenderer>& renderer = _renderers[index])
        renderer->SetPropertyBlock(_mpb);
}

} // namespace Vesk
