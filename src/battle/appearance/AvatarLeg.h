#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "platform/object/Containers.h"
#include "world/pool/DuckResult.h"

namespace Vesk {

class Animator;
class AvatarInfo;
class DuckMat;
class DuckPeer;
class Material;
class Renderer;
class SceneObject;

/// `AvatarLeg`: loads one visible part of an actor, a model with its material, through the instance pool, and puts
/// them together: the material variant that the actor wants (the base, another shader, or the flash), integer shader
/// overrides that it takes back, and the model's size, measured once per pooled instance.
///
/// A cycle is `ReadyToWork`, the owner's `OK` once both requests are done, then `Knock` and `Combine`. Only a changed
/// id loads anything; `load` says whether `Knock` and `Combine` will act.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") AvatarLeg final : public Object, public ILoad {
public:
    /// An override of a material's integer property, and the value it had before.
    struct MatValue {
        int pre = 0;
        int now = 0;
    };

    AvatarLeg() = default;
    ~AvatarLeg() override;

    /// Binds the owner and takes two fresh handles; the part starts with the base material, not flashing.
    Ref<AvatarLeg> SetInfo(const Ref<ILen>& iLen, const Ref<ILoad>& iLoad);
    /// Pool ids of the model and its material, 0 for none.
    void ReadyToWork(int modelIndex, int matIndex);
    void OK() override;
    /// Passed on to the owner.
    void Crash(const std::string& log = "") override;
    /// Takes the current model and material off before a swap.
    void Knock();
    /// Adopts the new model and material.
    void Combine();
    /// Copies the measured size into `height` and `radius`.
    void CalcSize();
    /// Which variant the part wears; it takes effect at once when the material has loaded, else at `Combine`. A shader
    /// that is no id of the string table is refused, and nothing changes.
    void SetShader(int shader, bool shared, bool flash);
    /// A private copy of the shader it wears, not flashing: for an effect that writes to the material, which others
    /// may share.
    void WearOwnCopy() { SetShader(_shader, false, false); }
    void SetInt(const std::string& name, int value);
    /// Fades the model out after `delay` seconds, over `time`, in the shader with that text id; an id that is not in
    /// the string table, a time that is not finite or a delay that is no number is refused.
    void SetBurn(int shader, float time, float delay);
    /// Gives back what it loaded and resets, keeping its owner and handles.
    void Dispose();
    /// Gives back everything and returns to the factory.
    void Del();

    bool load() const { return _load; }
    bool modelLoad() const { return _modelDr && _modelDr->load(); }
    bool done() const { return _done; }
    const Ref<SceneObject>& model() const { return _model; }
    const Ref<Animator>& anim() const { return _anim; }
    const Ref<Material>& mat() const { return _mat; }
    DetNumber height() const { return _height; }
    void setHeight(DetNumber height) { _height = height; }
    DetNumber radius() const { return _radius; }
    void setRadius(DetNumber radius) { _radius = radius; }

private:
    void _Done();
    /// Takes the part's material and fades off its model, and, when the model goes back to the pool, any look's clones.
    void TakeOff(bool modelLeaves);
    Ref<Material> Variant() const;
    void Measure(AvatarInfo& info) const;
    /// Its handles hold it only while they hold a claim, so that one let go of with nothing loaded is freed.
    void HoldWhileClaiming();

    Ref<ILoad> _iLoad;
    /// What the handles are bound to in place of this one.
    Ref<DuckPeer> _peer;
    Ref<DuckResult> _modelDr;
    Ref<DuckResult> _matDr;
    bool _loading = false;
    bool _load = false;
    bool _done = false;
    int _num = 2;
    int _count = 0;
    Ref<SceneObject> _model;
    Ref<Renderer> _render;
    Ref<Animator> _anim;
    Ref<Material> _mat;
    /// The pool that `_mat` came from and goes back to.
    Ref<DuckMat> _duckMat;
    DetNumber _height;
    DetNumber _radius;
    int _shader = 0;
    bool _shared = true;
    bool _flash = false;
    std::optional<OrderedMap<std::string, MatValue>> _setShaderIntList;
};

} // namespace Vesk
