/*
 * Lets scripts drive a `UMultiImageText` through a component. `Init` makes that object and has to
 * come first: before it the setters do nothing, `calcSize` gives a zero size and the link calls
 * log an error. Afterwards the calls are passed on to the text, and so is each `Update`. A rebuilt
 * font atlas is only noted when it is reported, and `LateUpdate` then redraws the text if it uses
 * that font.
 */
#include "ui/text/UMultiImageBehavior.h"

#include "platform/canvas/LayoutElement.h"
#include "platform/object/Console.h"
#include "platform/scene/SceneObject.h"

namespace Vesk {

void UMultiImageBehavior::Awake() {
    // Kept in a field so that `OnDestroy` can take the same handler out again. The event is shared
    // by all fonts, so the handler also hears of fonts that this text does not use.
    _onFontRebuilt = {this, &UMultiImageBehavior::OnFontRebuilt};
    Font::atlasRebuilt += _onFontRebuilt;
}

void UMultiImageBehavior::OnDestroy() {
    // The list holds this component alive, so it must leave it.
    if (_onFontRebuilt)
        Font::atlasRebuilt -= std::exchange(_onFontRebuilt, {});
    // The field is emptied before the text is torn down, so a call that comes back here meanwhile
    // finds no text.
    if (const Ref<UMultiImageText> text = std::exchange(imageText, nullptr))
        text->OnDestroy();
    dirtyFont = nullptr;
}

void UMultiImageBehavior::Init() {
    rectTrans = &RectTransform::Ensure(owner());
    layoutElement = GetComponent<LayoutElement>();
    // A text made by an earlier call would go on laying out its message on screen changes, under its own images.
    if (const Ref<UMultiImageText> earlier = std::exchange(imageText, nullptr))
        earlier->OnDestroy();
    // Only the scene object is handed over, so after a second `Init` the caller should set the
    // message, style and link listeners again.
    imageText = New<UMultiImageText>(sceneObject());
}

void UMultiImageBehavior::setAlignment(int anchor) {
    if (imageText)
        imageText->setAlignment(anchor);
}

void UMultiImageBehavior::setAlpha(float alpha) {
    if (imageText)
        imageText->setAlpha(alpha);
}

void UMultiImageBehavior::Color(float r, float g, float b, float a) {
    if (imageText)
        imageText->setColor({r, g, b, a});
}

void UMultiImageBehavior::setDefindLineCount(int count) {
    if (imageText)
        imageText->setDefindLineCount(count);
}

void UMultiImageBehavior::resetDefindLineCount() {
    if (imageText)
        imageText->resetDefindLineCount();
}

void UMultiImageBehavior::setFontSize(int size) {
    if (imageText)
        imageText->setFontSize(size);
}

void UMultiImageBehavior::setFontStyle(FontStyle style) {
    if (imageText)
        imageText->setFontStyle(style);
}

void UMultiImageBehavior::setMsg(const std::optional<std::string>& msg) {
    if (imageText)
        imageText->setMsg(msg);
}

Vector2 UMultiImageBehavior::calcSize(const std::optional<std::string>& msg) {
    return imageText ? imageText->calcSize(msg) : Vector2();
}

void UMultiImageBehavior::DestroyAllChildren() {
    if (imageText)
        imageText->DestroyAllChildren();
}

void UMultiImageBehavior::setWidthHight() {
    // Only the height changes, despite the name. It is the preferred height at the time of the
    // call, so call this again after a new message or font size.
    if (imageText && rectTrans)
        rectTrans->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, imageText->preferredHeight());
}

void UMultiImageBehavior::setLayoutElement() {
    if (!imageText)
        return;
    // Looked up again while none is known, since a layout element may have been added after
    // `Init`.
    if (!layoutElement)
        layoutElement = GetComponent<LayoutElement>();
    if (layoutElement) {
        layoutElement->preferredWidth = imageText->preferredWidth();
        layoutElement->preferredHeight = imageText->preferredHeight();
    }
}

// The result is null before `Init`, so a caller must check it, as the three callback methods below
// do.
Ref<LinkEvent> UMultiImageBehavior::onLinkClick() {
    if (!imageText) {
        Console::LogError("UMultiImage请在初始化后（调用Init方法初始化）获取onLinkClick事件");
        return nullptr;
    }
    return imageText->GetLinkEvent();
}

void UMultiImageBehavior::setOnLinkClick(Ref<LinkEvent> event) {
    // An event passed in before `Init` is dropped, not kept for later.
    if (!imageText) {
        Console::LogError("UMultiImage请在初始化后（调用Init方法初始化）设置onLinkClick事件");
        return;
    }
    imageText->SetLinkEvent(std::move(event));
}

void UMultiImageBehavior::AddLinkCallback(const LinkEvent::Listener& callback) {
    // The call still works after its deprecation warning. Before `Init` it also logs the error of
    // `onLinkClick` and the callback is not added.
    Console::LogWarning("AddLinkCallback 方法已经废弃，请使用 onLinkClick.AddListener 替代");
    if (const Ref<LinkEvent> event = onLinkClick())
        event->AddListener(callback);
}

void UMultiImageBehavior::RemoveLinkCallback(const LinkEvent::Listener& callback) {
    Console::LogWarning("RemoveLinkCallback 方法已经废弃，请使用 onLinkClick.RemoveListener 替代");
    if (const Ref<LinkEvent> event = onLinkClick())
        event->RemoveListener(callback);
}

void UMultiImageBehavior::ClearLinkCallback() {
    Console::LogWarning("ClearLinkCallback 方法已经废弃，请使用 onLinkClick.RemoveAllListeners 替代");
    if (const Ref<LinkEvent> event = onLinkClick())
        event->RemoveAllListeners();
}

void UMultiImageBehavior::Update() {
    if (imageText)
        imageText->Update();
}

void UMultiImageBehavior::OnFontRebuilt(Ref<Font> font) {
    isDirty = true;
    dirtyFont = std::move(font);
}

void UMultiImageBehavior::LateUpdate() {
    if (!isDirty)
        return;
    // Flag and font are cleared before the redraw is asked for, so a rebuild reported from then on
    // is kept for the next `LateUpdate`.
    isDirty = false;
    const Ref<Font> font = std::exchange(dirtyFont, nullptr);
    // The vertices hold coordinates into the font's atlas and no longer fit once it is rebuilt. A
    // text in another font keeps its mesh.
    if (imageText && imageText->textComponent && imageText->textComponent->font() == font)
        imageText->textComponent->SetVerticesDirty();
}

} // namespace Vesk
