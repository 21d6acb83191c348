/*
 * Feeds the text and its settings to a layout that works in screen pixels, and scales the results
 * back to units. Drawing and measuring use separate layouts, so asking for a preferred size leaves
 * the shown one intact.
 */
#include "platform/canvas/Text.h"

#include "platform/canvas/Canvas.h"
#include "platform/graphics/Texture2D.h"

namespace Vesk {

float Text::pixelsPerUnit() const {
    const Ref<Canvas> surface = canvas();
    return surface ? surface->scaleFactor() : 1;
}

TextSettings Text::GetSettings(Vector2 extents) const {
    return {.font = font(),
            .fontSize = _fontSize,
            .fontStyle = _fontStyle,
            .color = color(),
            .lineSpacing = _lineSpacing,
            .richText = _richText,
            .anchor = _alignment,
            .horizontalOverflow = _horizontalOverflow,
            .verticalOverflow = _verticalOverflow,
            .extents = extents,
            .pivot = rectTransform()->pivot(),
            .pixelsPerUnit = pixelsPerUnit()};
}

float Text::preferredWidth() const {
    // Empty extents will do, because this measurement does not wrap. At a scale of 2, 300 pixels
    // become 150 units.
    return _measuringLayout->GetPreferredWidth(text(), GetSettings({})) / pixelsPerUnit();
}

float Text::preferredHeight() const {
    return _measuringLayout->GetPreferredHeight(text(), GetSettings(GetPixelAdjustedRect().size())) / pixelsPerUnit();
}

Ref<Texture> Text::mainTexture() const {
    const Ref<Font> shown = font();
    return shown ? shown->texture() : nullptr;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    AddText(mesh, text(), GetSettings(rectTransform()->rect().size()));
}

bool Text::IsMeshStale() const {
    // Once the atlas has changed, the texture coordinates in the mesh may no longer point at their
    // glyphs.
    return _builtFont && _builtFont->atlasVersion() != _builtAtlasVersion;
}

void Text::AddText(UIMesh& mesh, std::string_view text, const TextSettings& settings) {
    _layout->Populate(text, settings);
    _builtFont = settings.font;
    // Read after Populate, which may itself change the atlas while fetching glyphs.
    _builtAtlasVersion = _builtFont ? _builtFont->atlasVersion() : 0;

    const size_t firstNew = mesh.vertices.size();
    const std::span<const UIVertex> vertices = _layout->vertices();
    for (size_t i = 0; i < vertices.size(); i += 4)
        mesh.AddQuad(vertices.subspan(i).first<4>());
    // Only the vertices added here are in pixels; those already in the mesh must not be scaled
    // again.
    for (UIVertex& vertex : std::span(mesh.vertices).subspan(firstNew))
        vertex.position = vertex.position / settings.pixelsPerUnit;
}

} // namespace Vesk
