/*
 * Renders one camera into its target, and the overlays onto the screen. Render takes a camera
 * through its listeners, Cull and DrawPicture; Cull fills a list of draws, and Sort orders it with
 * the opaque draws first. The count of those splits the list for the later steps: shadow map,
 * depth texture, opaque draws, the rest, then image effects. The steps hand their results to
 * shaders through globals, so their order matters. Listeners may destroy the camera between steps,
 * so it is tested again after they ran.
 */
#include "platform/graphics/CameraRendering.h"

#include "platform/device/Screen.h"
#include "platform/device/Settings.h"
#include "platform/device/Time.h"
#include "platform/graphics/Graphics.h"
#include "platform/object/Console.h"
#include "platform/object/ScopeExit.h"
#include "platform/scene/Layers.h"

namespace Vesk {
namespace {

const int timeId = Shader::PropertyToID("_Time");
const int cameraPositionId = Shader::PropertyToID("_CameraPosition");
const int projectionParamsId = Shader::PropertyToID("_ProjectionParams");
const int screenParamsId = Shader::PropertyToID("_ScreenParams");
const int depthTextureId = Shader::PropertyToID("_CameraDepthTexture");
const int lightDirectionId = Shader::PropertyToID("_MainLightDirection");
const int lightColorId = Shader::PropertyToID("_MainLightColor");
const int shadowMapId = Shader::PropertyToID("_ShadowMap");
const int worldToShadowId = Shader::PropertyToID("_WorldToShadow");
const int shadowParamsId = Shader::PropertyToID("_ShadowParams");

/// The memory of the last list, for the next one.
DrawList spareList;

/// Sorts by `key`, keeping equal keys in their order, in memory that it keeps from call to call: the standard stable
/// sort borrows a buffer every time, which would cost each frame an allocation.
template <class Key>
void StableSort(DrawList& items, const Key& key) {
    using Entry = std::pair<decltype(key(items.front())), uint32_t>;
    // Every key type has its own instantiation, and so its own two buffers. A key must not sort
    // with itself, as the inner call would empty the buffers of the outer one.
    static std::vector<Entry> order;
    static DrawList sorted;
    order.clear();
    for (uint32_t i = 0; i < items.size(); ++i)
        order.emplace_back(key(items[i]), i);
    // The index in each pair breaks ties, which makes an unstable sort stable: the keys 5, 3, 5
    // become (5,0), (3,1), (5,2) and end as (3,1), (5,0), (5,2). Keys must be comparable, so they
    // may hold no NaN.
    std::ranges::sort(order);
    sorted.clear();
    for (const Entry& entry : order)
        sorted.push_back(std::move(items[entry.second]));
    // Moved back rather than swapped, so that each list keeps its own capacity.
    std::ranges::move(sorted, items.begin());
    // Drops the moved-from items but keeps the capacity for the next call.
    sorted.clear();
}

// The six planes around what a view sees, with their normals pointing inwards. The test may let
// through a box that lies just outside a corner, but drops none that reaches inside.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection) {
        // A point is inside when each clip coordinate lies between -w and w, which means that w +
        // axis and w - axis are not negative. Both are linear in the point, so sums and
        // differences of rows give the planes. They stay unnormalised, as only the sign of a
        // distance is used.
        for (int axis = 0; axis < 3; ++axis) {
            _planes[2 * axis] = viewProjection.GetRow(3) + viewProjection.GetRow(axis);
            _planes[2 * axis + 1] = viewProjection.GetRow(3) - viewProjection.GetRow(axis);
        }
    }

    bool Touches(Bounds box) const {
        return std::ranges::all_of(_planes, [&](Vector4 plane) {
            const Vector3 normal = plane.xyz();
            // The furthest that the box extends along the normal, from the absolute value of each
            // part. For the normal (1, 0, 0), w = 5 and an extent of 2, a box centred at x = -6
            // gives -6 + 5 + 2 = 1 and touches; one at -8 gives -1 and is out.
            const float reach = Vector3::Dot(Vector3::Max(normal, -normal), box.extents);
            return Vector3::Dot(normal, box.center) + plane.w + reach >= 0;
        });
    }

private:
    std::array<Vector4, 6> _planes;
};

/// Calls the running components of an object that implement an interface. Any call may destroy anything.
template <class Interface, class F>
void ForEachRunning(const Ref<Camera>& camera, F call) {
    // The camera and the number of components are read anew in each round, since a call may have
    // destroyed the camera or changed its components. The local reference holds the component
    // during its own call.
    for (size_t i = 0; camera && i < camera->sceneObject()->components().size(); ++i) {
        const Ref<Component> component = camera->sceneObject()->components()[i];
        if (auto* listener = dynamic_cast<Interface*>(component.get()); listener && component->PrepareForCall())
            Guarded([&] { call(*listener); });
    }
}

template <class Event>
void RunBuffers(CommandRunner& runner, const AttachedBuffers<Event>& buffers, Event event) {
    for (const auto& [at, buffer] : buffers.entries())
        if (at == event && buffer)
            runner.Run(*buffer);
}

// A queue of 0 or more on the item wins over the material's; a negative one defers to it. The
// material is read without a test, so callers check IsDrawable first.
int QueueOf(const DrawItem& item) {
    return item.queue >= 0 ? item.queue : item.material->renderQueue();
}

/// Draws with the shader's pass for depth, or else its first.
void DrawDepth(const DrawItem& item) {
    const Shader& shader = *item.material->shader;
    // The pass is named by its index because drawing with AllPasses leaves out passes for depth.
    // With a depth pass in second place this gives 1, and without any it gives 0.
    const auto found = std::ranges::find(shader.passes(), true, &ShaderPass::isDepthOnly);
    CommandRunner::Draw(item, shader, found == shader.passes().end() ? 0 : int(found - shader.passes().begin()));
}

/// Lends a cleared depth texture as the current target. The global of `id` gets it once it is drawn.
Ref<RenderTexture> BeginDepthTexture(int id, int width, int height) {
    // Emptied first, so that what is drawn into the texture cannot read it, or an older one,
    // through the global.
    Shader::SetGlobalTexture(id, nullptr);
    Ref<RenderTexture> texture = RenderTexture::GetTemporary(width, height, 24, RenderTextureFormat::Depth);
    Device::SetTarget(texture, TargetSet(texture).area());
    Device::Clear(true, false, {});
    return texture;
}

// The global is the record of the loan, so it is read before it is emptied. Without the emptying,
// a later camera that draws no such texture would find this one and release it again.
void ReturnDepthTexture(int id) {
    RenderTexture::ReleaseTemporary(As<RenderTexture>(Shader::GetGlobalTexture(id)));
    Shader::SetGlobalTexture(id, nullptr);
}

/// Where the camera draws in its target. The screen's picture may be smaller than the screen, whose pixels the camera's
/// rectangle counts, so there it shrinks by the same factor.
Rect DrawnRect(const Camera& camera) {
    const Rect pixels = camera.pixelRect();
    if (camera.targetTexture() || (Screen::width() <= Texture::MaxSize && Screen::height() <= Texture::MaxSize))
        return pixels;
    // If the screen is 8000 pixels wide and its picture 4000, the factor is 0.5, and a rectangle
    // from 2000 with a width of 6000 becomes one from 1000 with a width of 3000. Each axis has its
    // own factor.
    const auto [width, height] = Graphics::screenSize();
    const float x = float(width) / float(Screen::width());
    const float y = float(height) / float(Screen::height());
    return {pixels.x * x, pixels.y * y, pixels.width * x, pixels.height * y};
}

int ShadowMapSize(const Light& light) {
    const int64_t level = light.shadowResolution == LightShadowResolution::FromQualitySettings
                              ? Settings::GetInteger("graphics.shadowResolution", 1)
                              : int(light.shadowResolution);
    // Each level doubles the side: 0 gives 512, 1 gives 1024 and 3 gives 4096. The clamp comes
    // before the shift, so a setting of 9 also gives 4096 and one of -1 gives 512.
    return 512 << std::clamp<int64_t>(level, 0, 3);
}

} // namespace

void CameraRendering::Render(const Ref<Camera>& camera) {
    CameraRendering rendering(camera);
    // Taking the list leaves the spare one empty, so a listener that renders another camera in the
    // meantime fills a list of its own. The scope exit returns the memory on every way out, the
    // early return included.
    rendering._items.swap(spareList);
    const ScopeExit keepMemory([&] {
        rendering._items.clear();
        rendering._items.swap(spareList);
    });

    Camera::onPreCull.ForEach([&](const auto& listener) { Guarded([&] { listener(camera); }); });
    rendering.CallListeners(&CameraListener::OnPreCull);
    if (!camera)
        return;
    // Asked once, so that collecting the draws and drawing them go by the same answer.
    const bool draws = Device::IsOpen();
    rendering.Cull(draws);
    rendering.CallListeners(&CameraListener::OnPreRender);
    // DrawPicture calls OnPostRender itself, before the image effects. The other branch makes the
    // same call when there is no picture, and reaches nobody if the camera is gone.
    if (camera && draws)
        rendering.DrawPicture();
    else
        rendering.CallListeners(&CameraListener::OnPostRender);
    Camera::onPostRender.ForEach([&](const auto& listener) { Guarded([&] { listener(camera); }); });
}

void CameraRendering::RenderOverlays() {
    const ScopeExit empty([] { spareList.clear(); });
    for (DrawSource* source : DrawSource::All())
        source->SubmitOverlay(spareList);
    if (spareList.empty())
        return;
    // Equal layers and orders keep the order of submission, so what was submitted later is drawn
    // later, and on top.
    StableSort(spareList, [](const DrawItem& item) { return std::pair(item.sortingLayer, item.sortingOrder); });

    constexpr float DepthRange = 10000;
    const TargetSet screen = Graphics::screen();
    const Rect area = screen.area();
    // No buffer runs here: the runner binds the screen when it is made, and sets the outer target
    // again when it goes.
    const CommandRunner runner(screen, area);
    // Overlays are laid out in the screen's pixels, which the picture may hold fewer of.
    CommandRunner::SetView(Matrix4x4::identity(),
                           Matrix4x4::Ortho(0, float(std::max(Screen::width(), 1)), 0,
                                            float(std::max(Screen::height(), 1)), -DepthRange, DepthRange));
    Shader::SetGlobalVector(screenParamsId, {area.width, area.height, 1 / area.width, 1 / area.height});
    // Empties the depth but not the colours, so the cameras' pictures stay beneath the overlays.
    Device::Clear(true, false, {});
    for (const DrawItem& item : spareList)
        if (item.IsDrawable())
            CommandRunner::Draw(item, *item.material->shader, CommandBuffer::AllPasses, true);
}

void CameraRendering::CallListeners(void (CameraListener::*call)()) const {
    ForEachRunning<CameraListener>(_camera, std::mem_fn(call));
}

// Picks the renderers by layer and bounds and asks them for their draws. Draw sources are asked
// without either test, so leaving out what the camera cannot see is up to them.
void CameraRendering::Cull(bool collectsDraws) {
    const Frustum frustum(_camera->projectionMatrix() * _camera->worldToCameraMatrix());
    for (Renderer* renderer : Renderer::Enabled()) {
        if (!(_camera->cullingMask & Layers::Bit(renderer->layer())) || !frustum.Touches(renderer->bounds()))
            continue;
        // Marked before the tests below, so renderers count as seen while the device is closed,
        // and also if they only cast shadows. The latter submit their draws in RenderShadowMap
        // instead.
        renderer->MarkSeen();
        if (collectsDraws && renderer->shadowCastingMode != ShadowCastingMode::ShadowsOnly)
            renderer->SubmitDraws(*_camera, _items);
    }
    if (collectsDraws)
        for (DrawSource* source : DrawSource::All())
            source->SubmitDraws(*_camera, _items);
}

void CameraRendering::Sort() {
    // This has to come first, as the key reads each item's material through QueueOf. Listeners ran
    // since Cull and may have destroyed a mesh or material, and the later steps draw these items
    // without another test.
    std::erase_if(_items, [](const DrawItem& item) { return !item.IsDrawable(); });
    const Vector4 depthRow = _camera->worldToCameraMatrix().GetRow(2);
    const bool sortsOpaque = _camera->opaqueSortMode != OpaqueSortMode::NoDistanceSort;
    const auto isOpaque = [](const DrawItem& item) { return QueueOf(item) <= RenderQueue::GeometryLast; };
    StableSort(_items, [&](const DrawItem& item) {
        const float nearness = Vector4::Dot(depthRow, Vector4(item.center, 1));
        // The view looks along negative z, so an item 10 ahead has the nearness -10 and one 2
        // ahead has -2. Ascending order thus draws the rest from back to front, as blending needs,
        // while the negated value puts near opaque items first, which hide what lies behind them.
        // A NaN would break the sort, so it becomes 0.
        const float order = std::isnan(nearness) ? 0 : !isOpaque(item) ? nearness : sortsOpaque ? -nearness : 0;
        // False sorts before true, so opaque items lead. Within each half the sorting layer and
        // order outweigh the queue, and distance decides last.
        return std::tuple(!isOpaque(item), item.sortingLayer, item.sortingOrder, QueueOf(item), order);
    });
    // The list is already split by the first part of the key, so a binary search finds the border.
    // It is 0 if nothing is opaque.
    _opaqueCount = std::ranges::partition_point(_items, isOpaque) - _items.begin();
}

void CameraRendering::DrawPicture() {
    Camera& camera = *_camera;
    TargetSet target = Graphics::screen();
    if (camera.targetTexture()) {
        target.color = camera.targetTexture();
        target.secondColor = camera.secondColorTarget();
        target.depth = camera.depthTarget();
    }
    CommandRunner runner(target, DrawnRect(camera), _camera);
    const auto raise = [&](CameraEvent event) { RunBuffers(runner, camera.commandBuffers, event); };
    // Set up before either texture exists, so they are returned on every way out. Until then
    // buffers, listeners and image effects can still read them.
    const ScopeExit returnDepthTextures([] {
        ReturnDepthTexture(shadowMapId);
        ReturnDepthTexture(depthTextureId);
    });

    Sort();
    // Zero strength holds unless RenderShadowMap sets the light's own values, so a picture without
    // a map does not take over those of the camera before.
    Shader::SetGlobalVector(shadowParamsId, {});
    if (const Ref<Light> light = Light::main();
        light && light->shadows != LightShadows::None && _opaqueCount > 0 && !camera.replacementShader())
        RenderShadowMap(runner, *light);
    // Must follow the shadow map, which leaves the light's matrices in the view globals, and
    // precede the depth texture, which is drawn with the camera's.
    SetCameraGlobals();
    if (camera.depthTextureMode == DepthTextureMode::Depth)
        RenderDepthTexture(target);

    // The shadow map and the depth texture each changed the device's target, and the clear below
    // must hit the camera's.
    runner.BindHome();
    if (camera.clearFlags != CameraClearFlags::Nothing)
        Device::Clear(true, camera.clearFlags != CameraClearFlags::Depth, camera.backgroundColor);
    // The runner restores the target after each buffer, so the items that follow still land in the
    // camera's picture.
    raise(CameraEvent::BeforeForwardOpaque);
    DrawItems(std::span(_items).first(_opaqueCount));
    raise(CameraEvent::AfterForwardOpaque);
    raise(CameraEvent::BeforeForwardAlpha);
    DrawItems(std::span(_items).subspan(_opaqueCount));
    raise(CameraEvent::AfterForwardAlpha);
    raise(CameraEvent::AfterHaloAndLensFlares);

    // Listeners draw and read with immediate calls, which go to the active texture.
    const Ref<RenderTexture> active = std::exchange(RenderTexture::active, camera.targetTexture());
    CallListeners(&CameraListener::OnPostRender);
    RenderTexture::active = active;
    raise(CameraEvent::BeforeImageEffects);
    ApplyImageEffects(target.color);
    raise(CameraEvent::AfterEverything);
}

void CameraRendering::SetCameraGlobals() const {
    const Camera& camera = *_camera;
    const Rect pixels = DrawnRect(camera);
    const float time = Time::time();
    CommandRunner::SetView(camera.worldToCameraMatrix(), camera.projectionMatrix());
    // At 40 seconds this holds 2, 40, 80 and 120.
    Shader::SetGlobalVector(timeId, {time / 20, time, time * 2, time * 3});
    Shader::SetGlobalVector(cameraPositionId, {camera.transform()->position(), 1});
    Shader::SetGlobalVector(projectionParamsId,
                            {camera.orthographic ? 1.0f : 0.0f, camera.nearClipPlane, camera.farClipPlane, 0});
    Shader::SetGlobalVector(screenParamsId, {pixels.width, pixels.height, 1 / pixels.width, 1 / pixels.height});

    const Ref<Light> light = Light::main();
    // Points towards the light, hence the minus. Without a light it points up, and the black
    // colour below cancels its effect.
    Shader::SetGlobalVector(lightDirectionId, {light ? -light->transform()->forward() : Vector3::up(), 0});
    Shader::SetGlobalColor(lightColorId, light ? light->color * light->intensity : Color::black());
}

void CameraRendering::RenderShadowMap(CommandRunner& runner, Light& light) const {
    // The map covers a sphere in front of the camera, and reaches back towards the light for casters outside that.
    const float radius = std::min(float(Settings::GetNumber("graphics.shadowDistance", 60)), _camera->farClipPlane) / 2;
    // The centre lies one radius ahead, so the sphere starts at the camera and ends at the shadow
    // distance: a distance of 60 gives a radius of 30, and a far plane of 20 cuts it to 10.
    const Vector3 center = _camera->transform()->position() + _camera->transform()->forward() * radius;
    // The inverse turns the light's placement into a view. The negative scale makes the light
    // shine along negative z, the way a camera looks.
    const Matrix4x4 view = Matrix4x4::TRS(center, light.transform()->rotation(), {1, 1, -1}).inverse();
    // With a radius of 30, the depth runs from 90 before the centre, on the light's side, to 30
    // behind it.
    const Matrix4x4 projection = Matrix4x4::Ortho(-radius, radius, -radius, radius, -3 * radius, radius);
    // Halves and then shifts by a half, so clip coordinates from -1 to 1 become texture
    // coordinates from 0 to 1.
    const Matrix4x4 clipToTexture = Matrix4x4::TRS(Vector3::one() / 2, {}, Vector3::one() / 2);

    const int size = ShadowMapSize(light);
    const Ref<RenderTexture> map = BeginDepthTexture(shadowMapId, size, size);
    CommandRunner::SetView(view, projection);
    Shader::SetGlobalMatrix(worldToShadowId, clipToTexture * projection * view);
    RunBuffers(runner, light.commandBuffers, LightEvent::BeforeShadowMap);

    static DrawList casters;
    const Frustum frustum(projection * view);
    // Goes through all enabled renderers again instead of using the camera's list, since something
    // outside the picture can throw its shadow into it.
    for (Renderer* renderer : Renderer::Enabled())
        if (renderer->shadowCastingMode != ShadowCastingMode::Off &&
            light.cullingMask & _camera->cullingMask & Layers::Bit(renderer->layer()) &&
            frustum.Touches(renderer->bounds()))
            renderer->SubmitDraws(*_camera, casters);
    for (const DrawItem& item : casters)
        if (item.IsDrawable() && QueueOf(item) <= RenderQueue::GeometryLast)
            DrawDepth(item);
    casters.clear();

    // Set only now that the map is complete. The buffers below can read it, and ReturnDepthTexture
    // finds it here.
    Shader::SetGlobalTexture(shadowMapId, map);
    Shader::SetGlobalVector(shadowParamsId, {light.shadowStrength, light.shadowBias, light.shadowNormalBias,
                                             light.shadows == LightShadows::Soft ? 1.0f : 0.0f});
    RunBuffers(runner, light.commandBuffers, LightEvent::AfterShadowMap);
}

void CameraRendering::RenderDepthTexture(const TargetSet& target) const {
    const Ref<RenderTexture> texture = BeginDepthTexture(depthTextureId, target.color->width(), target.color->height());
    // The texture is as large as the whole target and was cleared whole; the draws go only into
    // the camera's part, so that depth and colour match pixel by pixel.
    Device::SetTarget(texture, DrawnRect(*_camera));
    for (const DrawItem& item : std::span(_items).first(_opaqueCount))
        DrawDepth(item);
    Shader::SetGlobalTexture(depthTextureId, texture);
}

void CameraRendering::DrawItems(std::span<const DrawItem> items) const {
    const Ref<Shader>& replacement = _camera->replacementShader();
    const std::string& tag = _camera->replacementTag();
    for (const DrawItem& item : items) {
        const Shader& own = *item.material->shader;
        // With a replacement and no tag, every item takes the replacement. With a tag, only items
        // whose own shader has a value for it that equals the replacement's are drawn; the others
        // are left out, not drawn with their own shader.
        if (!replacement)
            CommandRunner::Draw(item, own, CommandBuffer::AllPasses);
        else if (tag.empty() || (!own.GetTag(tag).empty() && own.GetTag(tag) == replacement->GetTag(tag)))
            CommandRunner::Draw(item, *replacement, CommandBuffer::AllPasses);
    }
}

void CameraRendering::ApplyImageEffects(const Ref<RenderTexture>& picture) const {
    ForEachRunning<ImageEffect>(_camera, [&](ImageEffect& effect) {
        // An effect cannot read the texture that it draws into, so each gets a copy of the picture
        // as it stands. Effects thus chain: the second one's source holds the first one's result.
        const Ref<RenderTexture> source =
            RenderTexture::GetTemporary(picture->width(), picture->height(), 0, picture->format());
        const ScopeExit release([&] { RenderTexture::ReleaseTemporary(source); });
        Graphics::Blit(picture, source);
        effect.OnRenderImage(source, picture);
    });
}

} // namespace Vesk
