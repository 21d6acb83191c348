#pragma once

#include "platform/animation/Animator.h"
#include "platform/graphics/MaterialPropertyBlock.h"
#include "platform/graphics/Renderer.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/particles/ParticleSystem.h"

#include <optional>

namespace Vesk {

/// Searches and adjustments of the hierarchies of pooled models and effects. Names compare exactly. Pre-order visits a
/// node and then its children first to last; reverse pre-order takes the children last to first.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckUtils {
public:
    /// Remembers one named particle system below a transform, so that scripts can recolour or retime it.
    class SCRIPT_CLASS() ParticleHelper final : public Object {
    public:
        CONSTRUCTOR static Ref<ParticleHelper> Create(const Ref<Transform>& tr, const std::string& name);

        Ref<ParticleSystem> ps;
        bool inited = false;
        /// The particle system's object when one was found, else the object of the transform searched.
        Ref<SceneObject> go;

        PATCHABLE void SetStartColor(Color color);
        PATCHABLE void SetStartLifeTime(float lifeTime);
    };

    /// Remembers one named particle renderer below a transform.
    class SCRIPT_CLASS() ParticleRenderHelper final : public Object {
    public:
        CONSTRUCTOR static Ref<ParticleRenderHelper> Create(const Ref<Transform>& tr, const std::string& name);

        Ref<ParticleRenderer> psr;
        bool inited = false;

        PATCHABLE void SetPropertyBlock(const Ref<MaterialPropertyBlock>& block);
    };

    /// On the object and everything below it.
    PATCHABLE static void ApplyLayer(const Ref<Transform>& tr, int layer);
    /// The object's own animator, else the first below it in pre-order.
    PATCHABLE static Ref<Animator> FindAnim(const Ref<Transform>& tr);
    /// In pre-order, the component of `type` of each node named `name`, or of every node for an empty name or none.
    PATCHABLE static std::vector<Ref<Component>>
    FindComponents(const Ref<Transform>& tr, const std::optional<std::string>& name, const TypeRef& type);
    PATCHABLE static Ref<Component> FindComponent(const Ref<Transform>& tr, const std::optional<std::string>& name,
                                                  const TypeRef& type);
    /// The object's own renderer, else that of the first node named `DuckDefine::BodyName` in pre-order.
    PATCHABLE static Ref<Renderer> FindRender(const Ref<Transform>& tr);
    /// `root` when it has the name, else the first match in reverse pre-order.
    PATCHABLE static Ref<Transform> FindTr(const Ref<Transform>& root, const std::string& name);
    /// Logs each instance found below `tr`, which should hold none, without looking inside it.
    PATCHABLE static void CheckIt(const Ref<Transform>& tr, const std::string& say);
    /// Clears the active trails of the object and of everything below it.
    PATCHABLE static void ClearTrail(const Ref<SceneObject>& go);
    PATCHABLE static void SetSliderBlock(const Ref<Renderer>& renderer, const Ref<MaterialPropertyBlock>& block,
                                         float value);
    /// The hierarchy as text: the root's name and a colon, then a line per node with its components.
    PATCHABLE static std::string Detail(const Ref<Transform>& tr);
    /// The full type name of any value a script holds, a copied one included; "null" for none.
    PATCHABLE static std::string GetTypeName(const Any& ob);
    /// The animator's hash of a parameter or state name.
    PATCHABLE static int GetAnimator(const std::string& name);
    /// The main camera's ray through a screen point, scaled to its render size; zero vectors without a camera.
    PATCHABLE static void GetRayInfo(float x, float y, OUT Vector3& origin, OUT Vector3& direction);
};

} // namespace Vesk
