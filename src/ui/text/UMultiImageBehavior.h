#pragma once

#include "platform/canvas/LayoutElement.h"
#include "platform/scene/Component.h"
#include "ui/text/UMultiImageText.h"

namespace Vesk {

/// The component through which scripts make and drive a chat line (`UMultiImageText`) on a text's object. Every
/// operation but the measures needs `Init` first; before it they do nothing and the measures give 0.
class SCRIPT_CLASS("Brenn.Plugins.UI") UMultiImageBehavior final : public Component {
public:
    void Init();

    void setAlignment(int anchor);
    void setAlpha(float alpha);
    void Color(float r, float g, float b, float a);
    void setDefindLineCount(int count);
    void resetDefindLineCount();
    PROPERTY int fontSize() const { return imageText ? imageText->fontSize() : 0; }
    PROPERTY void setFontSize(int size);
    PROPERTY FontStyle fontStyle() const { return imageText ? imageText->fontStyle() : FontStyle::Normal; }
    PROPERTY void setFontStyle(FontStyle style);
    /// Nil shows nothing, as an empty message does.
    void setMsg(const std::optional<std::string>& msg);
    Vector2 calcSize(const std::optional<std::string>& msg);
    void DestroyAllChildren();
    PROPERTY int lineCount() const { return imageText ? imageText->lineCount() : 0; }
    PROPERTY float preferredWidth() const { return imageText ? imageText->preferredWidth() : 0; }
    PROPERTY float preferredHeight() const { return imageText ? imageText->preferredHeight() : 0; }

    /// Makes the object as high as its text.
    void setWidthHight();
    /// Has the object's layout element, when it has one, ask for the text's preferred size.
    void setLayoutElement();

    /// The text's link event, made on first use; none, with an error, before `Init`.
    PROPERTY Ref<LinkEvent> onLinkClick();
    PROPERTY void setOnLinkClick(Ref<LinkEvent> event);
    /// Older names for the listeners of `onLinkClick`; each warns.
    void AddLinkCallback(const LinkEvent::Listener& callback);
    void RemoveLinkCallback(const LinkEvent::Listener& callback);
    void ClearLinkCallback();

    /// The faces move on.
    void Update() override;
    /// A text whose font's atlas was rebuilt is drawn again.
    void LateUpdate() override;

    Ref<UMultiImageText> imageText;
    /// The object's, as `Init` found it, or none.
    Ref<LayoutElement> layoutElement;
    Ref<RectTransform> rectTrans;
    bool isDirty = false;
    Ref<Font> dirtyFont;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnFontRebuilt(Ref<Font> font);

    Delegate<void(Ref<Font>)> _onFontRebuilt;
};

} // namespace Vesk
