#include "battle/appearance/DisappearPro.h"

#include "battle/appearance/AvatarLeg.h"
#include "core/logging/ZLogger.h"
#include "platform/device/Time.h"
#include "platform/graphics/Material.h"

namespace Vesk {

void DisappearPro::Init(const Ref<AvatarLeg>& flag, int shader, float time, float delay) {
    _flag = flag;
    _shader = shader;
    _time = time;
    _delay = delay;
    _timer = 0;
    _switched = false;
}

void DisappearPro::CheckTint() const {
    const Ref<Material> material = _flag ? _flag->mat() : nullptr;
    if (material && !material->HasProperty(colorName))
        ZLogger::Error("A fade of {0} wears {1}, which has no {2}", name(),
                       material->shader ? material->shader->name() : "no shader", colorName);
}

void DisappearPro::Tint(float alpha) {
    if (const Ref<Material> material = _flag ? _flag->mat() : nullptr)
        material->SetColor(colorName, Color(1, 1, 1, alpha));
}

void DisappearPro::Update() {
    // While the part loads its next look it still wears the old material, which others may share, and a switch now
    // would be taken for the next look's. The part takes the fade off with the old look.
    if (_flag && !_flag->done())
        return;
    const float dt = Time::deltaTime();
    if (_delay >= 0) {
        _delay -= dt;
        if (_delay < 0) {
            _switched = true;
            if (_flag)
                _flag->SetShader(_shader, false, false);
            CheckTint();
            Tint(0.5f);
        }
        return;
    }
    // Started without a delay, the fade has not switched: the part's material may be the shared one, and a tint of it
    // would fade every actor that wears it, for as long as the asset stays loaded.
    if (!std::exchange(_switched, true) && _flag) {
        _flag->WearOwnCopy();
        CheckTint();
    }
    _timer += dt;
    if (_timer < _time) {
        Tint(0.5f - 0.5f * _timer / _time);
        return;
    }
    Tint(0);
    DestroyImmediate(Ref(this));
}

void BurnPro::Init(const Ref<AvatarLeg>& flag, int shader, const Ref<Texture>& texture, float time, float delay) {
    _flag = flag;
    _shader = shader;
    _texture = texture;
    _time = time;
    _delay = delay;
    _timer = 0;
    _switched = false;
}

void BurnPro::Update() {
    const float dt = Time::deltaTime();
    const auto material = [&] { return _flag ? _flag->mat() : nullptr; };
    if (_delay >= 0) {
        _delay -= dt;
        if (_delay < 0) {
            _switched = true;
            if (_flag)
                _flag->SetShader(_shader, false, false);
            if (const Ref<Material> burnt = material()) {
                burnt->SetTexture(burnName, _texture);
                burnt->SetColor(burnColor, Color(1, 0, 0, 1));
                burnt->SetFloat(cutout, 0);
            }
        }
        return;
    }
    // As for the fade: one started without a delay burns a copy of its own.
    if (!std::exchange(_switched, true) && _flag)
        _flag->WearOwnCopy();
    _timer += dt;
    const Ref<Material> burnt = material();
    if (_timer < _time) {
        if (burnt)
            burnt->SetFloat(cutout, _timer / _time);
        return;
    }
    if (burnt)
        burnt->SetFloat(cutout, 1);
    DestroyImmediate(Ref(this));
}

} // namespace Vesk
