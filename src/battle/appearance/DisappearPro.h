#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

class AvatarLeg;
class Texture;

/// Fades a model part out: after `delay` seconds the part switches to a private copy of the shader with that text id
/// at half alpha, which then falls to 0 over `time` seconds, when the component removes itself. A negative delay fades
/// a private copy of the current shader without switching. While the part loads another look the fade waits, and goes
/// with the old look.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") DisappearPro final : public Component {
public:
    static inline const std::string colorName = "_TintColor";

    NO_SCRIPT void Init(const Ref<AvatarLeg>& flag, int shader, float time, float delay);

private:
    void Update() override;
    /// Says so when the material it is to fade has no tint to fade: content that picked the wrong shader.
    void CheckTint() const;
    void Tint(float alpha);

    Ref<AvatarLeg> _flag;
    float _time = 0;
    float _timer = 0;
    float _delay = 0;
    int _shader = 0;
    /// The part wears a copy of its own to write to.
    bool _switched = false;
};

/// Burns a model part away through a cut-out threshold that rises from 0 to 1 over `time` seconds, after `delay`.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") BurnPro final : public Component {
public:
    static inline const std::string burnName = "_BurnTex";
    static inline const std::string burnColor = "_BurnColor";
    static inline const std::string cutout = "_Cutout";

    NO_SCRIPT void Init(const Ref<AvatarLeg>& flag, int shader, const Ref<Texture>& texture, float time, float delay);

private:
    void Update() override;

    Ref<AvatarLeg> _flag;
    Ref<Texture> _texture;
    float _time = 0;
    float _timer = 0;
    float _delay = 0;
    int _shader = 0;
    /// The part wears a copy of its own to write to.
    bool _switched = false;
};

} // namespace Vesk
