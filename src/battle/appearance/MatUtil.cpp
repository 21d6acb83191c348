/*
 * Changes how characters are drawn in battle and keeps or hands back what is needed to undo it.
 * `LoadSpecialMat` fills `exchangeList`, whose loads report through `Done`. `ExChangeTo` then
 * dresses a character in clones from one entry and records in `_lookClones` what each clone
 * replaced, and `ExChangeToOrigin` and `TakeOffLooks` undo it from that record. Queue and stencil
 * changes rely on the caller instead, who keeps the returned list and passes it back while the
 * character has the same slots. `GenHeatMap` stands apart and needs just the heat material. The
 * state is static, one set for all characters.
 */
#include "battle/appearance/MatUtil.h"

#include "battle/appearance/ExchangeMat.h"
#include "core/logging/ZLogger.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/SkinnedMeshRenderer.h"
#include "platform/object/Format.h"
#include "world/pool/DuckLoadMgr.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Vesk {

namespace {

/// Every material slot of every skinned renderer under `go`, in walking order, empty slots passed over.
template <class F>
void ForEachMaterial(const Ref<SceneObject>& go, F visit) {
    // The slot list is copied, so `visit` cannot disturb the walk by changing the renderer's
    // materials. The change and reset methods below match values to materials by position alone,
    // so both walks must keep this order.
    for (const Ref<SkinnedMeshRenderer>& renderer : go->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        for (const Ref<Material>& material : std::vector(renderer->sharedMaterials()))
            if (material)
                visit(*material);
}

/// These go into the shared block or the characters' shared materials, which keep them past the battle: a value that
/// is no number, or endless, would draw them wrong from then on.
void CheckFinite(const char* what, std::initializer_list<float> values) {
    for (const float value : values)
        if (!std::isfinite(value))
            throw ArgumentError(Format("A material's {0} must be finite, not {1}", what, value));
}

// Looked up once, so the walks below ask each material by id instead of by name.
const int Stencil = Shader::PropertyToID("_Stencil");
const int ShadowCasterStrength = Shader::PropertyToID("_ShadowCasterStrength");

} // namespace

// The block is made at the first call and then kept, so a value set for one list of renderers is
// still in it when the next list gets it.
MaterialPropertyBlock& MatUtil::SharedBlock() {
    static const Ref block = New<MaterialPropertyBlock>();
    return *block;
}

// An index outside the list fails in `At`, an empty entry here. The reference is good only while
// something holds the entry, so a caller that stores it must take a `Ref`, as `ExChangeTo` does in
// its records.
ExchangeMat& MatUtil::Exchange(int index) {
    const Ref<ExchangeMat>& exchange = At(exchangeList, index);
    if (!exchange)
        throw Error(Format("There is no exchange material {0}", index));
    return *exchange;
}

void MatUtil::LoadSpecialMat() {
    // The old entries give back their handles before the list goes, since nothing else here would
    // reach them afterwards.
    for (const Ref<ExchangeMat>& exchange : exchangeList)
        if (exchange)
            exchange->Dispose();
    exchangeList.clear();
    // Both counters are set before the first `Start`, because a load may report at once. With five
    // paths, the fifth report makes `_loadCount` equal to `_loadNum` and sets `_init`.
    _loadNum = static_cast<int>(matPath.size());
    _loadCount = 0;
    // Without a look to load, every one has reported: no report would come to say so.
    _init = _loadNum == 0;
    // The whole list is built before anything starts, in the order of `matPath`, so that an index
    // into one is an index into the other.
    for (const std::string& path : std::vector(matPath))
        exchangeList.push_back(New<ExchangeMat>(path, Done));
    // Walks a copy, which keeps the loop valid and the entries alive should the list change while
    // one starts.
    for (const Ref<ExchangeMat>& exchange : std::vector(exchangeList))
        exchange->Start();

    _matHeatOK = false;
    // The member is emptied before `Del`, so code that runs during the release finds no handle to
    // use again.
    if (const Ref<SmallDuck> old = std::exchange(_matHeatDuck, nullptr))
        old->Del();
    // The path is captured by value: `heatMatPath` can be changed while the load runs, and the
    // message must name what was asked for. An object of another type leaves `_matHeat` null and
    // the flag false, so `GenHeatMap` goes on returning none.
    _matHeatDuck = DuckLoadMgr::Instance()->SimpleLoad(nullptr, [path = heatMatPath](const Ref<EngineObject>& object) {
        _matHeat = As<Material>(object);
        _matHeatOK = static_cast<bool>(_matHeat);
        // Else no heat map would ever be drawn, without a word.
        if (object && !_matHeat)
            ZLogger::Error("The heat map's material {0} is no material", path);
    });
    // A holder of its own keeps the handle alive through `ReadyToWork`, even if the member is
    // replaced or emptied meanwhile.
    const Ref<SmallDuck> heat = _matHeatDuck;
    heat->ReadyToWork(DuckLoadMgr::PathId(heatMatPath));
}

// Counts reports, not successes. The comparison is for equality, so `_init` is set by the one
// report that completes the count.
void MatUtil::Done() {
    if (++_loadCount == _loadNum)
        _init = true;
}

// `_lookClones` is left alone. Its records hold their own `Ref` to the exchange material, so
// `TakeOffLooks` can still undress a character after this, while `ExChangeToOrigin` needs the
// entry in `exchangeList`.
void MatUtil::ReleaseSpecialMat() {
    _init = false;
    for (const Ref<ExchangeMat>& exchange : exchangeList)
        if (exchange)
            exchange->Dispose();
    exchangeList.clear();
    if (const Ref<SmallDuck> heat = std::exchange(_matHeatDuck, nullptr))
        heat->Del();
    // Forgotten with its handle, so that the heat map is not drawn with a released material.
    _matHeat = nullptr;
    _matHeatOK = false;
}

void MatUtil::Clear() {
    for (const Ref<ExchangeMat>& exchange : exchangeList)
        if (exchange)
            exchange->Clear();
}

// Works in two passes, first counting what the character needs, then replacing slot by slot. The
// returned renderers are the list that `ExChangeToOrigin` expects, together with the same index.
std::vector<Ref<SkinnedMeshRenderer>> MatUtil::ExChangeTo(int index, const Ref<SceneObject>& go) {
    ExchangeMat& exchange = Exchange(index);
    std::vector<Ref<SkinnedMeshRenderer>> renderers = go->GetComponentsInChildren<SkinnedMeshRenderer>(true);
    // Checked before anything is kept: a character exchanged half-way could not be restored.
    OrderedMap<std::string, size_t> wanted;
    // Counts slots by material name: a character with two slots of "Body" and one of "Hair" asks
    // for two clones of the first and one of the second.
    for (const Ref<SkinnedMeshRenderer>& renderer : renderers)
        for (const Ref<Material>& material : renderer->sharedMaterials())
            if (material)
                ++wanted[material->name()];
    exchange.CheckServes(wanted);
    // A clone that only this record holds can never be given back. The records are swept once they have doubled since
    // the last sweep: a sweep at every exchange made a battle of thousands of actors cost as the square of them.
    if (_lookClones.size() >= _lookSweepAt) {
        // The record's key is itself one holder, so a count of 1 means that no renderer or other
        // owner has the clone any more.
        std::erase_if(_lookClones, [](const auto& look) { return look.first.identity()->HolderCount() == 1; });
        // With 100 records left the next sweep comes at 200, with 10 left at 64. The floor keeps
        // small battles from sweeping again and again.
        _lookSweepAt = std::max<size_t>(64, 2 * _lookClones.size());
    }
    for (const Ref<SkinnedMeshRenderer>& renderer : renderers) {
        std::vector<Ref<Material>> clones;
        for (const Ref<Material>& material : renderer->sharedMaterials()) {
            if (!material) {
                // An empty slot stays empty in the new list. Leaving it out would move the later
                // materials to other parts of the mesh.
                clones.emplace_back();
                continue;
            }
            clones.push_back(exchange.GetExchangeMat(material->name(), material->GetTexture("_MainTex")));
            // The record keeps the replaced material alive while the clone is worn, and its own
            // `Ref` keeps the pool that the clone came from.
            _lookClones[clones.back()] = {material, Ref(&exchange)};
        }
        renderer->setSharedMaterials(clones);
    }
    return renderers;
}

// `index` must be the one given to `ExChangeTo`, because the clones go to the pool of that entry.
// If one look was put on over another, a call takes off the upper one: its recorded origin is the
// lower look's clone, whose own record stays.
void MatUtil::ExChangeToOrigin(int index, const std::vector<Ref<SkinnedMeshRenderer>>& list) {
    ExchangeMat& exchange = Exchange(index);
    for (const Ref<SkinnedMeshRenderer>& renderer : list) {
        if (!renderer)
            continue;
        std::vector<Ref<Material>> originals;
        for (const Ref<Material>& clone : renderer->sharedMaterials()) {
            // Only a look's clone goes back. Once the way back is made, a slot holds the character's own material,
            // which would be pooled as a clone, later destroyed with the clones, and replaced here by nothing.
            const auto look = clone ? _lookClones.find(clone) : _lookClones.end();
            if (look == _lookClones.end()) {
                originals.push_back(clone);
                continue;
            }
            // The origin is copied out before `erase`, which destroys the record it is read from.
            originals.push_back(look->second.origin);
            _lookClones.erase(look);
            exchange.RecycleMat(clone);
        }
        renderer->setSharedMaterials(originals);
    }
}

// Needs no index and no renderer list: it searches the object itself and takes the pool from each
// record. With no looks recorded it returns before walking the children.
void MatUtil::TakeOffLooks(const Ref<SceneObject>& go) {
    if (_lookClones.empty() || !go)
        return;
    for (const Ref<SkinnedMeshRenderer>& renderer : go->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        std::vector<Ref<Material>> worn = renderer->sharedMaterials();
        bool changed = false;
        for (Ref<Material>& slot : worn) {
            const auto look = slot ? _lookClones.find(slot) : _lookClones.end();
            if (look == _lookClones.end())
                continue;
            // The slot of the copied list gets the origin back, while the local `Ref`s to clone
            // and pool outlive the record. After `ReleaseSpecialMat` that record may be the last
            // holder of the pool.
            const Ref<Material> clone = std::exchange(slot, look->second.origin);
            const Ref<ExchangeMat> exchange = look->second.exchange;
            _lookClones.erase(look);
            exchange->RecycleMat(clone);
            changed = true;
        }
        // A renderer without a look is not written to.
        if (changed)
            renderer->setSharedMaterials(worn);
    }
}

void MatUtil::SetRimValue(const std::vector<Ref<SkinnedMeshRenderer>>& list, float value) {
    CheckFinite("rim progress", {value});
    const Ref block(&SharedBlock());
    block->SetFloat("_TranProgress", value);
    for (const Ref<SkinnedMeshRenderer>& renderer : list)
        if (renderer)
            renderer->SetPropertyBlock(block);
}

void MatUtil::SetMatColorValue(const std::vector<Ref<SkinnedMeshRenderer>>& list, const std::string& key,
                               Vector4 color) {
    CheckFinite("colour", {color.x, color.y, color.z, color.w});
    const Ref block(&SharedBlock());
    block->SetColor(key, Color(color));
    for (const Ref<SkinnedMeshRenderer>& renderer : list)
        if (renderer)
            renderer->SetPropertyBlock(block);
}

// Reaches just the first material of a renderer and returns no old values, so a caller that wants
// to undo it must read them beforehand.
void MatUtil::SetMatFloatValue(const std::vector<Ref<Renderer>>& list, const std::string& key, float value) {
    CheckFinite("value", {value});
    for (const Ref<Renderer>& renderer : list)
        if (renderer)
            if (const Ref<Material> material = renderer->sharedMaterial())
                material->SetFloat(key, value);
}

// Slots with queues 2000, empty and 3000 give the list 2000, 3000: the empty slot has no entry.
std::vector<int> MatUtil::ChangeRenderQueue(const Ref<SceneObject>& go, int renderQueue) {
    std::vector<int> old;
    ForEachMaterial(go, [&](Material& material) {
        old.push_back(material.renderQueue());
        material.setRenderQueue(renderQueue);
    });
    return old;
}

void MatUtil::ResetRenderQueue(const Ref<SceneObject>& go, const std::vector<int>& queueList) {
    size_t next = 0;
    // `next` counts filled slots, as the change did. Entries left over at the end are ignored.
    ForEachMaterial(go, [&](Material& material) { material.setRenderQueue(At(queueList, next++)); });
}

std::vector<float> MatUtil::ChangeStencil(const Ref<SceneObject>& go, float stencil) {
    CheckFinite("stencil", {stencil});
    std::vector<float> old;
    ForEachMaterial(go, [&](Material& material) {
        // Materials without the property add nothing to the list. If the first and third of three
        // have it, the list has two entries, and the reset must pass over the second material in
        // the same way.
        if (!material.HasProperty(Stencil))
            return;
        old.push_back(material.GetFloat(Stencil));
        material.SetFloat(Stencil, stencil);
    });
    return old;
}

void MatUtil::ResetStencil(const Ref<SceneObject>& go, const std::vector<float>& stencilList) {
    size_t next = 0;
    ForEachMaterial(go, [&](Material& material) {
        if (!material.HasProperty(Stencil))
            return;
        material.SetFloat(Stencil, next < stencilList.size() ? stencilList[next] : 1);
        ++next;
    });
}

std::vector<float> MatUtil::SetShadowCasterStrength(const Ref<SceneObject>& go, float value) {
    CheckFinite("shadow strength", {value});
    std::vector<float> old;
    ForEachMaterial(go, [&](Material& material) {
        if (!material.HasProperty(ShadowCasterStrength))
            return;
        old.push_back(material.GetFloat(ShadowCasterStrength));
        material.SetFloat(ShadowCasterStrength, value);
    });
    return old;
}

// With `change`, the caller must keep the returned material and pass it as `material` in the later
// call without `change`; nothing here remembers it. The search ends at the first part with the
// name.
Ref<Material> MatUtil::ChangeMatReplaceMainTex(const Ref<SceneObject>& go, const std::string& partName,
                                               const Ref<Material>& material, bool change) {
    for (const Ref<SkinnedMeshRenderer>& renderer : go->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        if (renderer->sceneObject()->name() != partName)
            continue;
        Ref<Material> current = renderer->sharedMaterial();
        if (change) {
            // The texture is set on a copy, since `material` may be worn by others.
            const Ref copy = New<Material>(material);
            copy->SetTexture("_MainTex", current ? current->GetTexture("_MainTex") : nullptr);
            renderer->setSharedMaterial(copy);
            // Copies that only this record still holds can never be handed back; they go once the record has doubled
            // since its last sweep, as the looks' records do.
            if (_partCopies.size() >= _partSweepAt) {
                std::erase_if(_partCopies,
                              [](const Ref<Material>& made) { return made.identity()->HolderCount() == 1; });
                _partSweepAt = std::max<size_t>(64, 2 * _partCopies.size());
            }
            _partCopies.insert(copy);
            return current;
        }
        // The part gets its material before the copy is destroyed, so the renderer is never left
        // with a destroyed one. If `material` is the copy itself, it stays on and must live.
        renderer->setSharedMaterial(material);
        // Only a copy made here is destroyed: without a change first, the part wears a material that others share.
        if (const auto made = _partCopies.find(current); current != material && made != _partCopies.end()) {
            _partCopies.erase(made);
            // The texture belongs to the part's own material too, so the copy lets go of it before
            // it is destroyed.
            current->SetTexture("_MainTex", nullptr);
            DestroyImmediate(current);
        }
        return nullptr;
    }
    return nullptr;
}

Ref<SceneObject> MatUtil::DrawMatLineGrid(const std::vector<Vector3>& posList, float scale,
                                          const Ref<MaterialPropertyBlock>& mpb,
                                          const Ref<SceneObject>& templateObject) {
    if (!lineGridMesh)
        throw Error("There is no builder of ground grids");
    // Checked on the template: a copy that cannot take the grid would be left in the scene.
    if (!templateObject)
        throw ArgumentError("A ground grid needs a template object");
    if (!templateObject->GetComponent<MeshFilter>() || !templateObject->GetComponent<MeshRenderer>())
        throw ArgumentError(Format("The template {0} of a ground grid needs a mesh filter and a mesh renderer",
                                   templateObject->name()));
    // Built before the template is copied: if the builder throws, no object is left in the scene.
    const Ref<Mesh> mesh = lineGridMesh(posList, scale);
    Ref<SceneObject> copy = Instantiate(templateObject);
    copy->GetComponent<MeshFilter>()->sharedMesh = mesh;
    copy->GetComponent<MeshRenderer>()->SetPropertyBlock(mpb);
    return copy;
}

Ref<MaterialPropertyBlock> MatUtil::GenMaterialPropertyBlockForTexture(const std::string& name,
                                                                       const Ref<Texture>& texture) {
    Ref block = New<MaterialPropertyBlock>();
    block->SetTexture(name, texture);
    return block;
}

void MatUtil::SetMaterialPropertyBlock(const Ref<MaterialPropertyBlock>& mpb, const Ref<SceneObject>& go) {
    if (const Ref<MeshRenderer> renderer = go->GetComponent<MeshRenderer>())
        renderer->SetPropertyBlock(mpb);
}

// Null is allowed and switches heat maps off.
void MatUtil::SetHeatMaterial(const Ref<Material>& material) {
    _matHeat = material;
    _matHeatOK = static_cast<bool>(material);
}

Ref<RenderTexture> MatUtil::GenHeatMap(int width, int height, const std::vector<Vector4>& heatPoints) {
    // Asked before the size is checked, so without a material even a size of 0 by 0 gives none,
    // not an error.
    if (!_matHeatOK || !_matHeat)
        return nullptr;
    if (width <= 0 || height <= 0)
        throw ArgumentError(Format("A heat map of {0} by {1} pixels cannot be made", width, height));

    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Vector2> weights;
    std::vector<int> triangles;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (const Vector4& point : heatPoints) {
        // Each point becomes a quad in shares of the picture. In 100 by 50 pixels, a point at (50,
        // 25) with radius 10 spans 0.4 to 0.6 across and 0.3 to 0.7 up.
        const int first = static_cast<int>(vertices.size());
        const float left = (point.x - point.z) / w, right = (point.x + point.z) / w;
        const float bottom = (point.y - point.z) / h, top = (point.y + point.z) / h;
        vertices.insert(vertices.end(), {{left, bottom, 0}, {left, top, 0}, {right, top, 0}, {right, bottom, 0}});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // The weight travels in the second texture coordinates, the same at all four corners,
        // while the first run from 0 to 1 across the quad. The second point's triangles are 4, 5,
        // 6 and 4, 6, 7.
        weights.insert(weights.end(), 4, Vector2(point.w, 0));
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    // One half-float channel can hold sums above 1, which an 8-bit channel would cut off.
    const Ref<RenderTexture> sum = RenderTexture::GetTemporary(width, height, 0, RenderTextureFormat::RHalf);
    CommandBuffer draw;
    draw.SetRenderTarget(sum);
    // A temporary target may hold what its last user drew.
    draw.ClearRenderTarget(false, true, Color(0, 0, 0, 0));
    // Without points the cleared target is still coloured, so the caller gets a picture of zero
    // heat, not none.
    if (!vertices.empty()) {
        const Ref quads = New<Mesh>();
        quads->setVertices(vertices);
        quads->setUv(uv);
        quads->setUv2(weights);
        quads->setTriangles(triangles);
        draw.DrawMesh(quads, Matrix4x4::identity(), _matHeat, 0, 0);
    }
    // Until here the commands are just recorded. They must run before the blit reads `sum`.
    Graphics::ExecuteCommandBuffer(draw);

    Ref result = New<RenderTexture>(width, height, 0, RenderTextureFormat::ARGB32);
    // Pass 0 of the material drew the discs, pass 1 turns their sum into colours. The result is a
    // texture of its own because `sum` goes back to the pool.
    Graphics::Blit(sum, result, _matHeat, 1);
    RenderTexture::ReleaseTemporary(sum);
    return result;
}

} // namespace Vesk
