/*
 * Walks object hierarchies to find or change what hangs in them, and holds no state outside the
 * two helper objects. Two recursive walks, one in each child order, call a visitor until it
 * answers true, and most of the searches and the layer change are visitors run through them. The
 * order decides which of several equal matches wins. The helpers search once, at creation, and
 * later calls act on what was found then.
 */
#include "world/pool/DuckUtils.h"

#include "core/logging/ZLogger.h"
#include "core/scene/CameraExtensions.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/TrailRenderer.h"
#include "world/pool/DuckDefine.h"

namespace Vesk {

namespace {

// A true answer from `visit` climbs out through every level, so no later node is seen; a visitor
// that must reach the whole hierarchy returns false throughout. The start node itself is visited
// too.
template <class Visit>
bool PreOrder(const Ref<SceneObject>& node, const Visit& visit) {
    if (visit(node))
        return true;
    for (const Ref<SceneObject>& child : node->children())
        if (PreOrder(child, visit))
            return true;
    return false;
}

// With children B and C that each hold an X, this reaches C's X first, where `PreOrder` reaches
// B's.
template <class Visit>
bool ReversePreOrder(const Ref<SceneObject>& node, const Visit& visit) {
    if (visit(node))
        return true;
    const auto& children = node->children();
    // The index is tested before it is lowered: three children give 2, 1, 0, and a childless node
    // never enters the body.
    for (size_t i = children.size(); i-- > 0;)
        if (ReversePreOrder(children[i], visit))
            return true;
    return false;
}

/// Every node matches an empty name or none.
bool IsNamed(const SceneObject& node, const std::optional<std::string>& name) {
    return !name || name->empty() || node.name() == *name;
}

// Compares without `IsNamed`, so here an empty name is no wildcard and matches only a node whose
// own name is empty.
Ref<SceneObject> FindByName(const Ref<Transform>& tr, const std::string& name) {
    Ref<SceneObject> found;
    PreOrder(tr->sceneObject(), [&](const Ref<SceneObject>& node) {
        if (node->name() != name)
            return false;
        found = node;
        return true;
    });
    return found;
}

// Each level indents by two spaces, so a node at depth 2 starts after four. Component types follow
// the name in brackets with nothing between them.
void Describe(const Ref<SceneObject>& node, int depth, std::string& text) {
    text.append(size_t(depth) * 2, ' ');
    text += node->name();
    text += ' ';
    for (const Ref<Component>& component : node->components())
        text += "[" + component->GetType().fullName + "]";
    text += '\n';
    for (const Ref<SceneObject>& child : node->children())
        Describe(child, depth + 1, text);
}

void CheckChildren(const Ref<SceneObject>& node, const std::string& say) {
    for (const Ref<SceneObject>& child : node->children()) {
        // The mark counts anywhere in the name. A marked child is logged and not entered, so a
        // marked node inside another gives one line, while its siblings are still checked. The
        // start node's own name is never tested.
        if (child->name().find("(Clone)") != std::string::npos)
            ZLogger::Error("有毒 {0}", say);
        else
            CheckChildren(child, say);
    }
}

} // namespace

Ref<DuckUtils::ParticleHelper> DuckUtils::ParticleHelper::Create(const Ref<Transform>& tr, const std::string& name) {
    Ref helper = New<ParticleHelper>();
    helper->go = tr->sceneObject();
    if (const Ref<SceneObject> node = FindByName(tr, name)) {
        // Tells that the named node exists, not that it has a particle system: `inited` can be
        // true while `ps` is none, and `go` then stays the searched object.
        helper->inited = true;
        helper->ps = node->GetComponent<ParticleSystem>();
        if (helper->ps)
            helper->go = node;
    }
    return helper;
}

// Without a particle system this does nothing, so callers need not test `ps` first.
void DuckUtils::ParticleHelper::SetStartColor(Color color) {
    if (ps)
        ps->main->startColor = color;
}

void DuckUtils::ParticleHelper::SetStartLifeTime(float lifeTime) {
    if (ps)
        ps->main->startLifetime = lifeTime;
}

Ref<DuckUtils::ParticleRenderHelper> DuckUtils::ParticleRenderHelper::Create(const Ref<Transform>& tr,
                                                                             const std::string& name) {
    Ref helper = New<ParticleRenderHelper>();
    if (const Ref<SceneObject> node = FindByName(tr, name)) {
        // As in `ParticleHelper`, set for a node that was found even if it carries no renderer.
        helper->inited = true;
        helper->psr = node->GetComponent<ParticleRenderer>();
    }
    return helper;
}

void DuckUtils::ParticleRenderHelper::SetPropertyBlock(const Ref<MaterialPropertyBlock>& block) {
    if (psr)
        psr->SetPropertyBlock(block);
}

void DuckUtils::ApplyLayer(const Ref<Transform>& tr, int layer) {
    ReversePreOrder(tr->sceneObject(), [layer](const Ref<SceneObject>& node) {
        node->setLayer(layer);
        // False keeps the walk going, so that no node is left on its old layer.
        return false;
    });
}

Ref<Animator> DuckUtils::FindAnim(const Ref<Transform>& tr) {
    return tr->sceneObject()->GetComponentInChildren<Animator>(true);
}

// A node adds at most one entry, the component that `GetComponent` gives for the type, and nodes
// without one are skipped.
std::vector<Ref<Component>> DuckUtils::FindComponents(const Ref<Transform>& tr, const std::optional<std::string>& name,
                                                      const TypeRef& type) {
    std::vector<Ref<Component>> found;
    PreOrder(tr->sceneObject(), [&](const Ref<SceneObject>& node) {
        if (IsNamed(*node, name))
            if (Ref<Component> component = node->GetComponent(type))
                found.push_back(std::move(component));
        return false;
    });
    return found;
}

Ref<Component> DuckUtils::FindComponent(const Ref<Transform>& tr, const std::optional<std::string>& name,
                                        const TypeRef& type) {
    Ref<Component> found;
    PreOrder(tr->sceneObject(), [&](const Ref<SceneObject>& node) {
        if (!IsNamed(*node, name))
            return false;
        found = node->GetComponent(type);
        // A node with the right name but no such component does not end the search; a later
        // namesake may still supply it.
        return bool(found);
    });
    return found;
}

Ref<Renderer> DuckUtils::FindRender(const Ref<Transform>& tr) {
    if (Ref<Renderer> own = tr->sceneObject()->GetComponent<Renderer>())
        return own;
    Ref<Renderer> found;
    PreOrder(tr->sceneObject(), [&](const Ref<SceneObject>& node) {
        if (node->name() != DuckDefine::BodyName)
            return false;
        found = node->GetComponent<Renderer>();
        // Goes on past body nodes that have no renderer, so the result is none only when no body
        // node has one.
        return bool(found);
    });
    return found;
}

Ref<Transform> DuckUtils::FindTr(const Ref<Transform>& root, const std::string& name) {
    Ref<Transform> found;
    ReversePreOrder(root->sceneObject(), [&](const Ref<SceneObject>& node) {
        if (node->name() != name)
            return false;
        found = node->transform();
        return true;
    });
    return found;
}

void DuckUtils::CheckIt(const Ref<Transform>& tr, const std::string& say) {
    CheckChildren(tr->sceneObject(), say);
}

void DuckUtils::ClearTrail(const Ref<SceneObject>& go) {
    for (const Ref<TrailRenderer>& trail : go->GetComponentsInChildren<TrailRenderer>())
        trail->Clear();
}

void DuckUtils::SetSliderBlock(const Ref<Renderer>& renderer, const Ref<MaterialPropertyBlock>& block, float value) {
    // Only this value is written; whatever else the caller put in the block goes to the renderer
    // with it.
    block->SetFloat("_Silder", value);
    renderer->SetPropertyBlock(block);
}

std::string DuckUtils::Detail(const Ref<Transform>& tr) {
    std::string text = tr->sceneObject()->name() + ":\n";
    Describe(tr->sceneObject(), 0, text);
    return text;
}

int DuckUtils::GetAnimator(const std::string& name) {
    return Animator::StringToHash(name);
}

std::string DuckUtils::GetTypeName(const Any& ob) {
    // A value that carries its own type is named by that; otherwise the object held is asked, and
    // without one the text is "null".
    if (ob.type())
        return ob.type()->fullName;
    return ob.object() ? ob.object()->GetType().fullName : "null";
}

void DuckUtils::GetRayInfo(float x, float y, Vector3& origin, Vector3& direction) {
    // Set before the camera is looked up, so the early return leaves zeros rather than the
    // caller's old values.
    origin = direction = {0, 0, 0};
    const Ref<Camera> camera = Camera::main();
    if (!camera)
        return;
    const Ray ray = CameraExtensions::UltraScreenPointToRay(camera, {x, y, 0});
    origin = ray.origin;
    direction = ray.direction;
}

} // namespace Vesk
