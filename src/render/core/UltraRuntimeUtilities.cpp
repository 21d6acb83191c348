/*
 * Holds the drawing tools that the render code shares. Shaders, materials, small textures and
 * fullscreen meshes are made on first use and kept in function statics. The fullscreen blits
 * record into the caller's command buffer in one order: source as the global main texture, target,
 * viewport, clear, draw. The mesh builders turn triangles or cell positions into frames and grids,
 * with a fade value stored as texture coordinates. The last functions dispose of post-effect
 * profiles and volumes, the contents before their holder.
 */
#include "render/core/UltraRuntimeUtilities.h"

#include "core/scene/ShaderUtils.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Graphics.h"
#include "platform/math/Mathf.h"
#include "platform/object/Format.h"
#include "render/core/LumoUniforms.h"
#include "render/core/UltraRenderTargetHandle.h"
#include "render/post/PostEffectTypes.h"
#include "render/post/PostEffectVolume.h"

#include <map>

namespace Vesk {
namespace {

/// A shader that is looked for again while it is missing.
Ref<Shader> Found(Ref<Shader>& held, std::string_view name) {
    if (!held)
        held = ShaderUtils::Find(std::string(name));
    return held;
}

// The material and its shader are checked apart. A missing shader leaves the material in place,
// and a later call fills it in on the same object, so whoever already holds the material gets the
// shader too.
Ref<Material> CopyMaterial(Ref<Material>& held, std::string_view shaderName, const char* name) {
    if (!held) {
        held = New<Material>();
        held->setName(name);
    }
    if (!held->shader)
        held->shader = ShaderUtils::Find(std::string(shaderName));
    return held;
}

Ref<Texture2D> OnePixel(const char* name, Color color) {
    Ref<Texture2D> texture = New<Texture2D>(1, 1, TextureFormat::ARGB32);
    texture->setName(name);
    texture->SetPixel(0, 0, color);
    texture->Apply();
    return texture;
}

Ref<Mesh> MakeMesh(const char* name, std::vector<Vector3> vertices, std::vector<Vector2> uv,
                   std::vector<int> triangles) {
    Ref<Mesh> mesh = New<Mesh>();
    mesh->setName(name);
    mesh->setVertices(vertices);
    mesh->setUv(uv);
    mesh->setTriangles(triangles);
    return mesh;
}

Ref<Mesh> LineMesh(const std::vector<Vector3>& vertices, const std::vector<Vector2>& uv,
                   const std::vector<int>& lines) {
    Ref<Mesh> mesh = New<Mesh>();
    mesh->setVertices(vertices);
    mesh->setUv(uv);
    mesh->SetIndices(lines, MeshTopology::Lines, 0);
    return mesh;
}

/// 1 at the centre, falling to 0 at the farthest vertex, which lies at least 1 away.
std::vector<Vector2> Falloff(const std::vector<Vector3>& vertices, Vector3 center) {
    // Starting at 1 keeps the division away from 0 when every vertex sits on the centre. It also
    // means that a small mesh never fades out fully: distances 0.25 and 0.5 give 0.75 and 0.5,
    // while 1 and 2 give 0.5 and 0.
    float farthest = 1;
    for (const Vector3& vertex : vertices)
        farthest = std::max(farthest, Vector3::Distance(vertex, center));
    std::vector<Vector2> values;
    values.reserve(vertices.size());
    for (const Vector3& vertex : vertices)
        values.emplace_back(1 - Vector3::Distance(vertex, center) / farthest, 0.0f);
    return values;
}

// Averages x and z only and takes the height from the caller. Needs at least one position, since
// the count is the divisor.
Vector3 MeanXZ(const std::vector<Vector3>& positions, float y) {
    Vector3 sum;
    for (const Vector3& position : positions)
        sum = sum + position;
    return {sum.x / float(positions.size()), y, sum.z / float(positions.size())};
}

// The binding is global, so it stays in force for later draws until something else sets the main
// texture.
void SetMainTexture(CommandBuffer& buffer, const RenderTargetId& source) {
    buffer.SetGlobalTexture(LumoUniforms::_MainTex, source);
}

void DrawFullscreen(CommandBuffer& buffer, FullScreenMesh mesh, const PropertySheet& sheet, int pass) {
    buffer.DrawMesh(mesh == FullScreenMesh::Quad ? UltraRuntimeUtilities::fullScreenQuad()
                                                 : UltraRuntimeUtilities::fullScreenTriangle(),
                    Matrix4x4::identity(), sheet.material, 0, pass, sheet.properties);
}

// Clears depth as well as colour, so a blit that has to keep the depth bound beside its target
// must not ask for a clear.
void ClearToTransparent(CommandBuffer& buffer) {
    buffer.ClearRenderTarget(true, true, Color::clear());
}

} // namespace

Ref<Shader> UltraRuntimeUtilities::shadowCasterShader() {
    static Ref<Shader> shader;
    return Found(shader, "Hidden/Q5/Lumo-ToonURP/Lumo_ShadowReplace");
}

Ref<Shader> UltraRuntimeUtilities::relfectionCasterShader() {
    static Ref<Shader> shader;
    return Found(shader, "Hidden/Q5/Lumo-ToonURP/Lumo_ReflectionReplace");
}

const Ref<Texture2D>& UltraRuntimeUtilities::whiteTexture() {
    static const Ref<Texture2D> texture = OnePixel("White Texture", Color::white());
    return texture;
}

const Ref<Texture2D>& UltraRuntimeUtilities::transparentTexture() {
    static const Ref<Texture2D> texture = OnePixel("Transparent Texture", Color::clear());
    return texture;
}

// One triangle larger than the screen: its long side runs along x + y = 2 and just touches the
// corner (1, 1), so the whole square from -1 to 1 is covered without an inner edge. It has no
// texture coordinates, so its shaders must work them out from the position.
const Ref<Mesh>& UltraRuntimeUtilities::fullScreenTriangle() {
    static const Ref<Mesh> mesh = MakeMesh("FullScreen Triangle", {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}}, {}, {0, 1, 2});
    return mesh;
}

// The two triangles share the diagonal from top left to bottom right. Unlike the big triangle,
// this mesh carries texture coordinates, from (0, 0) at the bottom left to (1, 1) at the top
// right.
const Ref<Mesh>& UltraRuntimeUtilities::fullScreenQuad() {
    static const Ref<Mesh> mesh = MakeMesh("FullScreen Quad", {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}},
                                           {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, {0, 1, 2, 0, 2, 3});
    return mesh;
}

Ref<Material> UltraRuntimeUtilities::copyMaterial() {
    static Ref<Material> material;
    return CopyMaterial(material, copyShaderName, "UltraRenderPipeline - Copy");
}

Ref<Material> UltraRuntimeUtilities::copyStdMaterial() {
    static Ref<Material> material;
    return CopyMaterial(material, copyStdShaderName, "UltraRenderPipeline - CopyStd");
}

Ref<PropertySheet> UltraRuntimeUtilities::copySheet() {
    static const Ref<PropertySheet> sheet = New<PropertySheet>(copyMaterial());
    // The sheet is made only once, so this call is what looks again for a shader that was missing
    // then.
    copyMaterial();
    return sheet;
}

Ref<PropertySheet> UltraRuntimeUtilities::copyStdSheet() {
    static const Ref<PropertySheet> sheet = New<PropertySheet>(copyStdMaterial());
    copyStdMaterial();
    return sheet;
}

void UltraRuntimeUtilities::SetRenderTargetWithLoadStoreAction(CommandBuffer& buffer, const RenderTargetId& target,
                                                               LoadAction load, StoreAction store) {
    buffer.SetRenderTarget(target, load);
}

void UltraRuntimeUtilities::SetRenderTargetWithLoadStoreAction(CommandBuffer& buffer, const RenderTargetId& color,
                                                               LoadAction colorLoad, StoreAction colorStore,
                                                               const RenderTargetId& depth, LoadAction depthLoad,
                                                               StoreAction depthStore) {
    buffer.SetRenderTarget(color, depth, colorLoad);
}

void UltraRuntimeUtilities::BlitFullscreenTriangle(CommandBuffer& buffer, const RenderTargetId& source,
                                                   const RenderTargetId& destination, bool clear, Viewport viewport) {
    SetMainTexture(buffer, source);
    // With a viewport the draw covers only a part, so the old contents are loaded to keep the
    // rest. Without one the triangle overwrites every pixel, and loading would be wasted.
    buffer.SetRenderTarget(destination, viewport ? LoadAction::Load : LoadAction::DontCare);
    if (viewport)
        buffer.SetViewport(*viewport);
    if (clear)
        ClearToTransparent(buffer);
    buffer.DrawMesh(fullScreenTriangle(), Matrix4x4::identity(), copyMaterial(), 0, 0);
}

void UltraRuntimeUtilities::BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                               const RenderTargetId& destination, const PropertySheet& sheet, int pass,
                                               FullScreenMesh mesh, LoadAction load, Viewport viewport) {
    SetMainTexture(buffer, source);
    // A viewport forces a load whatever the caller asked for. Without one, Clear becomes DontCare,
    // because the explicit clear below replaces the contents anyway, and Load and DontCare pass
    // through unchanged.
    const LoadAction colorLoad = viewport ? LoadAction::Load : load == LoadAction::Clear ? LoadAction::DontCare : load;
    buffer.SetRenderTarget(destination, colorLoad);
    if (viewport)
        buffer.SetViewport(*viewport);
    if (load == LoadAction::Clear)
        ClearToTransparent(buffer);
    DrawFullscreen(buffer, mesh, sheet, pass);
}

void UltraRuntimeUtilities::BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                               const RenderTargetId& destination, const PropertySheet& sheet, int pass,
                                               FullScreenMesh mesh, bool clear, Viewport viewport) {
    // Without a clear or a viewport the old contents are not kept. A pass that blends over its
    // destination needs the overload that takes a load action, with Load.
    BlitFullscreenMesh(buffer, source, destination, sheet, pass, mesh, clear ? LoadAction::Clear : LoadAction::DontCare,
                       viewport);
}

void UltraRuntimeUtilities::BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                               const RenderTargetId& destination, const RenderTargetId& depth,
                                               const PropertySheet& sheet, int pass, FullScreenMesh mesh, bool clear,
                                               Viewport viewport) {
    SetMainTexture(buffer, source);
    // The load action follows the viewport alone; a requested clear is recorded separately and
    // wipes the given depth too.
    buffer.SetRenderTarget(destination, depth, viewport ? LoadAction::Load : LoadAction::DontCare);
    if (viewport)
        buffer.SetViewport(*viewport);
    if (clear)
        ClearToTransparent(buffer);
    DrawFullscreen(buffer, mesh, sheet, pass);
}

void UltraRuntimeUtilities::BlitFullscreenMesh(CommandBuffer& buffer, const RenderTargetId& source,
                                               std::span<const RenderTargetId> destinations,
                                               const RenderTargetId& depth, const PropertySheet& sheet, int pass,
                                               FullScreenMesh mesh, bool clear, Viewport viewport) {
    SetMainTexture(buffer, source);
    // No load action is chosen here, unlike in the single-target blits.
    buffer.SetRenderTargets(destinations, depth);
    if (viewport)
        buffer.SetViewport(*viewport);
    if (clear)
        ClearToTransparent(buffer);
    DrawFullscreen(buffer, mesh, sheet, pass);
}

void UltraRuntimeUtilities::BuiltinBlit(CommandBuffer& buffer, const RenderTargetId& source,
                                        const RenderTargetId& destination) {
    // The destination has to be bound first, because the blit then draws into whatever target is
    // current. Its old contents are not loaded, so the blit must fill it.
    buffer.SetRenderTarget(destination, LoadAction::DontCare);
    buffer.Blit(source, RenderTargetId::Kind::CurrentActive);
}

void UltraRuntimeUtilities::BuiltinBlit(CommandBuffer& buffer, const RenderTargetId& source,
                                        const RenderTargetId& destination, const Ref<Material>& material, int pass) {
    buffer.SetRenderTarget(destination, LoadAction::DontCare);
    buffer.Blit(source, RenderTargetId::Kind::CurrentActive, material, pass);
}

void UltraRuntimeUtilities::ApplyFlip(bool flip, MaterialPropertyBlock& block) {
    if (flip)
        block.SetVector(LumoUniforms::_UVTransform, {1, 1, 0, 0});
    else
        ApplyDefaultFlip(block);
}

void UltraRuntimeUtilities::ApplyDefaultFlip(MaterialPropertyBlock& block) {
    block.SetVector(LumoUniforms::_UVTransform, {1, 1, 0, 0});
}

void UltraRuntimeUtilities::ApplyAntialiasing(CommandBuffer& buffer, Antialiasing mode, const RenderTargetId& source,
                                              const RenderTargetId& destination, PropertySheet& sheet, int pass) {
    // Other modes get a plain blit with the same sheet and pass, without the keyword or the
    // profiling sample.
    if (mode != Antialiasing::FastApproximateAntialiasing)
        return BlitFullscreenMesh(buffer, source, destination, sheet, pass, FullScreenMesh::Triangle);
    sheet.EnableKeyword("FXAA");
    buffer.BeginSample("Ultra-ResolveAA-FXAA");
    BlitFullscreenMesh(buffer, source, destination, sheet, pass, FullScreenMesh::Triangle);
    buffer.EndSample("Ultra-ResolveAA-FXAA");
}

// Builds the rays from the camera to the corners of its far plane, for a perspective camera. With
// a far plane of 100, a 90 degree field of view and an aspect of 2, y is 100 and x is 200.
Matrix4x4 UltraRuntimeUtilities::GetViewPortRay(const Camera& camera) {
    const float far = camera.farClipPlane;
    const float y = far * std::tan(camera.fieldOfView * 0.017453292f / 2);
    const float x = y * camera.aspect();
    const Ref<Transform> transform = camera.transform();
    const Vector3 f = transform->forward() * far;
    const Vector3 r = transform->right() * x;
    const Vector3 u = transform->up() * y;
    Matrix4x4 rays;
    // Rows run bottom left, bottom right, top left, top right, so a row's number is 1 for right
    // plus 2 for top. The rays keep their full length: one scaled by linear depth from 0 to 1 and
    // added to the camera position gives the world position.
    rays.SetRow(0, {f - r - u, 0});
    rays.SetRow(1, {f + r - u, 0});
    rays.SetRow(2, {f - r + u, 0});
    rays.SetRow(3, {f + r + u, 0});
    return rays;
}

bool UltraRuntimeUtilities::isLinearColorSpace() {
    return Graphics::isLinearColorSpace();
}

RenderTextureFormat UltraRuntimeUtilities::defaultHDRRenderTextureFormat() {
    // Asking a closed device would open it, and a headless run would then draw every frame.
    return UltraTextureFormatUtilities::Preferred(RenderTextureFormat::RGB111110Float, RenderTextureFormat::DefaultHDR);
}

bool UltraRuntimeUtilities::IsFloatingPointFormat(RenderTextureFormat format) {
    using enum RenderTextureFormat;
    // A format missing from this list counts as not floating-point, so a new float format has to
    // be added here.
    switch (format) {
    case ARGBHalf:
    case DefaultHDR:
    case ARGBFloat:
    case RGFloat:
    case RGHalf:
    case RFloat:
    case RHalf:
    case RGB111110Float:
        return true;
    default:
        return false;
    }
}

float UltraRuntimeUtilities::GetHaltonSeq(int index, int radix) {
    // A radix of 1 would never shrink the index and the loop would not end; 0 would divide by
    // zero. An index of 0 or less skips the loop and gives 0 whatever the radix.
    if (index > 0 && radix < 2)
        throw ArgumentError(Format("A Halton sequence needs a radix of at least 2, not {0}", radix));
    float result = 0;
    float fraction = 1;
    // Mirrors the index's digits behind the point. Index 6 in radix 2 has the digits 0, 1, 1 from
    // the lowest up, which add 0, 0.25 and 0.125 and give 0.375.
    while (index > 0) {
        fraction /= float(radix);
        result += fraction * float(index % radix);
        index /= radix;
    }
    return result;
}

Ref<Mesh> UltraRuntimeUtilities::GenFrameMesh(const Ref<Mesh>& mesh) {
    const std::vector<int> triangles = mesh->triangles();
    std::vector<int> lines;
    lines.reserve(triangles.size() * 2);
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (const auto& [a, b] : {std::pair(0, 1), std::pair(1, 2), std::pair(2, 0)})
            lines.insert(lines.end(), {triangles[i + a], triangles[i + b]});
    Ref<Mesh> frame = New<Mesh>();
    frame->setVertices(mesh->vertices());
    frame->SetIndices(lines, MeshTopology::Lines, 0);
    return frame;
}

Ref<Mesh> UltraRuntimeUtilities::GenLineGridMeshFrame(const std::vector<Vector3>& positions, float scale) {
    // Reads the second position for the centre's height, so the list needs at least two.
    const Vector3 center = MeanXZ(positions, At(positions, 1).y);
    const float h = scale / 2;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vector3 p = positions[i];
        vertices.insert(
            vertices.end(),
            {{p.x - h, p.y, p.z - h}, {p.x - h, p.y, p.z + h}, {p.x + h, p.y, p.z - h}, {p.x + h, p.y, p.z + h}});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
        // Cells share no vertices, so each can show its whole texture. Cell 2 starts at vertex 8
        // and its triangles are 8, 9, 10 and 10, 9, 11.
        const int first = int(4 * i);
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    }
    Ref<Mesh> mesh = MakeMesh("", vertices, uv, triangles);
    mesh->setUv2(Falloff(vertices, center));
    return mesh;
}

// Outlines square cells and merges the corners that neighbours share. Needs at least one position,
// which serves as the origin of the lattice.
Ref<Mesh> UltraRuntimeUtilities::GenQuadMeshFrame(const std::vector<Vector3>& positions, float scale) {
    const Vector3 origin = At(positions, 0);
    const float h = scale / 2;
    // A scale of 0, or one far below the positions' spread, takes the cells' columns and rows to the ends of the int
    // range; the keys hold their neighbours beyond it.
    std::map<int64_t, std::map<int64_t, int>> corners;
    std::vector<Vector3> vertices;
    std::vector<int> lines;
    for (const Vector3& p : positions) {
        // Lattice steps are half a cell, so neighbouring cells lie 2 apart. With scale 1, cells at
        // x 0 and 1 get columns 0 and 2, and the right corner of the first and the left corner of
        // the second both land on column 1. The small offset is in position units, added before
        // the division.
        const int64_t kx = Mathf::ToInt((p.x - origin.x + 0.03f) / h);
        const int64_t kz = Mathf::ToInt((p.z - origin.z + 0.03f) / h);
        const auto corner = [&](int sx, int sz) {
            // The index offered is the place where the next vertex will go, so it is right only
            // because a new corner is pushed straight after. A corner already present keeps the
            // height of the cell that made it, since the key holds no height.
            const auto [entry, isNew] = corners[kx + sx].try_emplace(kz + sz, int(vertices.size()));
            if (isNew)
                vertices.push_back({p.x + float(sx) * h, p.y, p.z + float(sz) * h});
            return entry->second;
        };
        // The corners go round the cell, so each one and the next form a side, and the remainder
        // joins the last to the first. This differs from the corner order of the textured grid.
        const int cell[] = {corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)};
        for (int side = 0; side < 4; ++side)
            lines.insert(lines.end(), {cell[side], cell[(side + 1) % 4]});
    }
    // The fade centre takes the height of the first position, which the first vertex carries.
    return LineMesh(vertices, Falloff(vertices, MeanXZ(positions, vertices[0].y)), lines);
}

bool UltraRuntimeUtilities::isAndroidOpenGL() {
    // The answer comes from the settings, not from the running device, and is false when nothing
    // is set.
    return Settings::GetBool("graphics.androidOpenGL", false);
}

bool UltraRuntimeUtilities::isMobilePlatform() {
    return Settings::GetBool("graphics.mobilePlatform", false);
}

void UltraRuntimeUtilities::DestroyPostEffectProfile(const Ref<PostEffectProfile>& profile, bool destroyEffects) {
    if (!profile)
        return;
    // The effects go first, while the profile that lists them still exists. Without the flag they
    // are left alone, for effects that something else still uses.
    if (destroyEffects)
        for (const Ref<PostEffectSettings>& effect : profile->settings)
            Destroy(effect);
    DestroyImmediate(profile);
}

void UltraRuntimeUtilities::DestroyPostEffectVolume(const Ref<PostEffectVolume>& volume, bool destroyProfile,
                                                    bool destroyObject) {
    if (!volume)
        return;
    // A profile that the volume did not instantiate is left alone even when the flag is set, since
    // other volumes may use it.
    if (destroyProfile && volume->HasInstantiatedProfile())
        DestroyPostEffectProfile(volume->profile(), true);
    // The object is fetched while the volume still exists, because it is destroyed after the
    // volume.
    const Ref<SceneObject> object = volume->sceneObject();
    DestroyImmediate(volume);
    if (destroyObject && object)
        DestroyImmediate(object);
}

const PostEffectAttributes& UltraRuntimeUtilities::GetAttribute(std::string_view effectTypeName) {
    return PostEffectTypes::Find(effectTypeName).attribute;
}

} // namespace Vesk
