/*
 * Maps a pointer's place along a track to a value, and shows that value by moving anchors. Pointer
 * input goes through setValue, which limits, stores, shows and reports it; LateUpdate shows it
 * again, so changed limits take effect without a setter.
 */
#include "platform/canvas/Slider.h"

#include "platform/canvas/Image.h"
#include "platform/canvas/RectGeometry.h"

namespace Vesk {
namespace {

void AnchorAcross(RectTransform& rect, float from, float to) {
    if (rect.anchorMin().x != from)
        rect.setAnchorMin({from, rect.anchorMin().y});
    if (rect.anchorMax().x != to)
        rect.setAnchorMax({to, rect.anchorMax().y});
}

} // namespace

void Slider::setValue(float value) {
    // Rounding comes before clamping, so the limits win: with a maximum of 2.5, 2.6 rounds to 3
    // and ends at 2.5.
    value = std::isnan(value) ? minValue : Mathf::Clamp(wholeNumbers ? std::round(value) : value, minValue, maxValue);
    if (std::exchange(_value, value) == value)
        return;
    ShowValue();
    onValueChanged(value);
}

void Slider::OnPointerDown(const Ref<PointerEvent>& event) {
    Control::OnPointerDown(event);
    OnDrag(event);
}

void Slider::OnDrag(const Ref<PointerEvent>& event) {
    const Ref<RectTransform> moving = handleRect ? handleRect : fillRect;
    // The track is the parent of the moving part, since the anchors are shares of that parent.
    const Ref<RectTransform> track = moving ? As<RectTransform>(moving->parent()) : rectTransform();
    Vector2 point;
    if (!track || !IsInteractable() ||
        !RectGeometry::ScreenToLocal(track, event->position, event->pressHit.camera, point))
        return;
    setValue(Mathf::Lerp(minValue, maxValue, Mathf::InverseLerp(track->rect().x, track->rect().xMax(), point.x)));
}

void Slider::LateUpdate() {
    Control::LateUpdate();
    ShowValue();
}

void Slider::ShowValue() const {
    const float share = normalizedValue();
    if (handleRect)
        AnchorAcross(*handleRect, share, share);
    if (!fillRect)
        return;
    const Ref<Image> image = fillRect->GetComponent<Image>();
    const bool isFilled = image && image->kind() == Image::Kind::Filled;
    if (isFilled)
        image->setFillAmount(share);
    // A filled image keeps the full width, or the share would shorten it twice.
    AnchorAcross(*fillRect, 0, isFilled ? 1 : share);
}

} // namespace Vesk
