/*
 * Builds the small meshes of the line graphics and tells when they no longer match their fields.
 * Populating fetches the kind's shared material, records a snapshot of the fields, packs the
 * line's parameters into spare uv channels and lets the kind lay out its vertices. The staleness
 * check compares that snapshot with the present fields, so a plain write to a field is noticed. As
 * the parameters travel with the vertices and not in the material, graphics with different
 * settings can share one.
 */
#include "ui_presentation/motion/UIMGLineGraphic.h"

#include "core/scene/ShaderUtils.h"
#include "platform/canvas/RectTransform.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"

#include <algorithm>

namespace Vesk {

void UIMGLineGraphic::OnDidApplyAnimation() {
    SetMaterialDirty();
    SetVerticesDirty();
}

UIMGLineGraphic::Snapshot UIMGLineGraphic::Take() const {
    // The packed channels are part of the snapshot so that a field only one kind has, such as the
    // blur size or the edge count, is compared too.
    const Channels channels = Pack();
    return {col,        width,    fillAmount,   isDottingLine, dottingInteral, dottingOffset,
            dottingNum, tailLine, channels.uv1, channels.uv2,  channels.uv3};
}

bool UIMGLineGraphic::IsMeshStale() const {
    // The shared material may have been replaced by another graphic of the kind.
    const Ref<Material> shared = const_cast<UIMGLineGraphic*>(this)->SharedMaterial();
    return Take() != _built || (shared && Graphic::material() != shared);
}

Ref<Material> UIMGLineGraphic::Shared(Ref<Material>& held, const char* shaderName) {
    if (!held || held->IsDestroyed()) {
        const Ref<Shader> shader = ShaderUtils::Find(shaderName);
        // Without its shader the line draws nothing, and says so once, rather than failing every frame.
        if (!shader) {
            if (!std::exchange(_missingShaderNamed, true))
                Console::LogError(Format("{0} draws nothing: the shader {1} is missing", owner().name(), shaderName));
            return nullptr;
        }
        held = New<Material>(shader);
    }
    return held;
}

void UIMGLineGraphic::OnPopulateMesh(UIMesh& mesh) {
    const Ref<Material> shared = SharedMaterial();
    // The base class is named outright because this class's own setter would replace the material
    // of the whole kind.
    if (Graphic::material() != shared)
        Graphic::setMaterial(shared);
    // Recorded before the return below, so that a graphic without a material does not stay stale
    // over its fields.
    _built = Take();
    mesh.Clear();
    if (!shared)
        return;
    const Channels channels = Pack();
    UIVertex pattern;
    pattern.color = Color32(col * color());
    pattern.uv1 = channels.uv1;
    pattern.uv2 = channels.uv2;
    pattern.uv3 = channels.uv3;
    pattern.normal = {};
    pattern.tangent = {};
    Build(mesh, GetPixelAdjustedRect(), pattern);
}

void UIMGLineGraphic::Frame(UIMesh& mesh, Rect area, const UIVertex& pattern, float outerLow, float outerHigh,
                            float innerLow, float innerHigh) {
    const auto add = [&](float u, float v) {
        UIVertex vertex = pattern;
        vertex.position = {area.x + u * area.width, area.y + v * area.height, 0};
        vertex.uv0 = {u, v};
        mesh.vertices.push_back(vertex);
    };
    // Corners come in pairs, outer before inner, so even indices are outer and odd ones inner.
    // Each side joins two neighbouring pairs with two triangles, and the last side wraps round to
    // vertices 0 and 1.
    add(outerLow, outerLow);
    add(innerLow, innerLow);
    add(outerLow, outerHigh);
    add(innerLow, innerHigh);
    add(outerHigh, outerHigh);
    add(innerHigh, innerHigh);
    add(outerHigh, outerLow);
    add(innerHigh, innerLow);
    for (const uint32_t index : {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7, 6, 0, 7, 7, 0, 1})
        mesh.indices.push_back(index);
}

UIMGLineGraphic::Channels UIMGCircleLine::Pack() const {
    // The two flags ride on the signs: a width of 0.1 without a tail is sent as -0.1, and a full
    // line without dots as -1.
    return {{tailLine ? width : -width, isDottingLine ? fillAmount : -fillAmount},
            {blurSize, dottingNum},
            {dottingInteral, dottingOffset}};
}

void UIMGCircleLine::Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const {
    // A width of 0.1 puts the outer square at 0.2 to 0.8 and the inner at 0.36 to 0.64. At 0.5 the
    // outer one fills the rectangle and the inner one shrinks to the centre.
    Frame(mesh, area, pattern, 0.25f - 0.5f * width, 0.75f + 0.5f * width, 0.325f + 0.35f * width,
          0.675f - 0.35f * width);
}

void UIMGCircleLine::AutoSetBlurSize() {
    const Ref<RectTransform> rect = As<RectTransform>(transform());
    const float size = rect ? rect->sizeDelta().x * rect->localScale().x : 0;
    // A scaled width of 100 gives 0.005. The floor keeps the blur above zero, also for an empty or
    // mirrored rectangle.
    blurSize = size > 0 ? std::max(0.00001f, 0.5f / size) : 0.00001f;
}

UIMGPolygonLine::UIMGPolygonLine() {
    width = 0.8f;
    dottingNum = 50;
}

UIMGLineGraphic::Channels UIMGPolygonLine::Pack() const {
    // The last decimal digit holds the flags, 2 for dots and 1 for a tail, and the rest the edges:
    // four edges with dots and no tail give 42.
    return {{width, fillAmount},
            // In 64 bits: the edge count is the content's, and ten times it may not fit an int.
            {static_cast<float>(int64_t(edgeNum) * 10 + 2 * int(isDottingLine) + int(tailLine)), dottingNum},
            {dottingInteral, dottingOffset}};
}

void UIMGPolygonLine::Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const {
    // The frame widens as the width falls: 0.8 leaves 0.2 here, which puts the outer square at
    // 0.15 to 0.85.
    const float thin = 1 - width;
    Frame(mesh, area, pattern, 0.25f - 0.5f * thin, 0.75f + 0.5f * thin, 0.4125f + 0.175f * thin,
          0.5875f - 0.175f * thin);
}

UIMGLineGraphic::Channels UIMGStraightLine::Pack() const {
    return {{width, fillAmount},
            {static_cast<float>(int(tailLine) + 2 * int(isDottingLine)), dottingNum},
            {dottingInteral, dottingOffset}};
}

void UIMGStraightLine::Build(UIMesh& mesh, Rect area, const UIVertex& pattern) const {
    const float left = area.x;
    const float right = area.x + area.width * fillAmount;
    const float middle = area.y + area.height / 2;
    const auto add = [&](float x, float y, float u, float v) {
        UIVertex vertex = pattern;
        vertex.position = {x, y, 0};
        vertex.uv0 = {u, v};
        mesh.vertices.push_back(vertex);
    };
    // The width counts to either side of the middle, so 0.1 in a rectangle 100 high gives a bar 20
    // high. The u coordinate ends at the fill amount, so filling uncovers the pattern instead of
    // stretching it.
    add(left, middle - width * area.height, 0, 0.5f - width);
    add(left, middle + width * area.height, 0, 0.5f + width);
    add(right, middle + width * area.height, fillAmount, 0.5f + width);
    add(right, middle - width * area.height, fillAmount, 0.5f - width);
    for (const uint32_t index : {0, 1, 2, 2, 3, 0})
        mesh.indices.push_back(index);
}

} // namespace Vesk
