#pragma once

#include "platform/canvas/Graphic.h"
#include "platform/canvas/TextLayout.h"

namespace Vesk {

/// Shows a text, with glyphs drawn at the size that they have on the screen. RichText.h lists the tags.
class SCRIPT_CLASS("Stage.UI") Text : public Graphic {
public:
    PROPERTY virtual const std::string& text() const { return _text; }
    PROPERTY virtual void setText(const std::string& text) { Change(_text, text); }

    /// The device's font while none is set.
    PROPERTY Ref<Font> font() const { return _font ? _font : Font::Default(); }
    PROPERTY void setFont(const Ref<Font>& font) { Change(_font, font); }
    PROPERTY int fontSize() const { return _fontSize; }
    PROPERTY void setFontSize(int size) { Change(_fontSize, size); }
    PROPERTY FontStyle fontStyle() const { return _fontStyle; }
    PROPERTY void setFontStyle(FontStyle style) { Change(_fontStyle, style); }
    PROPERTY float lineSpacing() const { return _lineSpacing; }
    PROPERTY void setLineSpacing(float spacing) { Change(_lineSpacing, spacing); }
    PROPERTY bool richText() const { return _richText; }
    PROPERTY void setRichText(bool isRich) { Change(_richText, isRich); }
    PROPERTY TextAnchor alignment() const { return _alignment; }
    PROPERTY void setAlignment(TextAnchor anchor) { Change(_alignment, anchor); }
    PROPERTY HorizontalOverflow horizontalOverflow() const { return _horizontalOverflow; }
    PROPERTY void setHorizontalOverflow(HorizontalOverflow mode) { Change(_horizontalOverflow, mode); }
    PROPERTY VerticalOverflow verticalOverflow() const { return _verticalOverflow; }
    PROPERTY void setVerticalOverflow(VerticalOverflow mode) { Change(_verticalOverflow, mode); }

    /// The scale of its canvas.
    PROPERTY float pixelsPerUnit() const;
    TextSettings GetSettings(Vector2 extents) const;

    /// In units: the width without wrapping, and the height at the present width.
    PROPERTY virtual float preferredWidth() const;
    PROPERTY virtual float preferredHeight() const;

    /// The layout that the mesh was made from, and a spare one for measuring.
    PROPERTY const Ref<TextLayout>& layout() const { return _layout; }
    PROPERTY const Ref<TextLayout>& measuringLayout() const { return _measuringLayout; }

    NO_SCRIPT Ref<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    bool IsMeshStale() const override;

    /// What `OnPopulateMesh` does, for a subclass that shows another text or changes the settings.
    void AddText(UIMesh& mesh, std::string_view text, const TextSettings& settings);

private:
    STORED std::string _text;
    STORED Ref<Font> _font;
    STORED int _fontSize = 14;
    STORED FontStyle _fontStyle = FontStyle::Normal;
    STORED float _lineSpacing = 1;
    STORED bool _richText = true;
    STORED TextAnchor _alignment = TextAnchor::UpperLeft;
    STORED HorizontalOverflow _horizontalOverflow = HorizontalOverflow::Wrap;
    STORED VerticalOverflow _verticalOverflow = VerticalOverflow::Truncate;

    const Ref<TextLayout> _layout = New<TextLayout>();
    const Ref<TextLayout> _measuringLayout = New<TextLayout>();
    Ref<Font> _builtFont;
    int _builtAtlasVersion = 0;
};

} // namespace Vesk
