#pragma once

#include "platform/canvas/PointerEvent.h"
#include "platform/canvas/RectTransform.h"
#include "platform/scene/Component.h"

#include <optional>

namespace Vesk {

/// A list that follows the finger and, on release, glides on a logarithmic curve to rest exactly on an item
/// boundary, never past either end. Its object is the view; the content is a child whose first child's layout
/// element gives the item size. Without such an element, or one that asks no size, the item size stays as it was set.
class SCRIPT_CLASS("Brenn.Plugins.UI") USmoothScrollView final : public Component, public DragHandler {
public:
    void SetContent(const Ref<RectTransform>& newContent);
    /// The item at the view's start, from 1.
    int GetIndex() const;
    void SetIndex(int index);

    bool vertical = true;
    Ref<RectTransform> content;
    float contentInitPos = 0;
    float itemSize = 0;
    bool pressed = false;
    bool movingDirection = true;
    bool mFinished = true;
    float mDuration = 0;
    float mStartTime = 0;
    Vector3 startDragInitPos;
    Vector2 startDragPos;
    float mBeginDragTime = 0;
    float mDragTime = 0;
    float mStartPos = 0;
    float mFinalPos = 0;
    float mDeltaPos = 0;
    float mCurPos = 0;

    float distRate = 50;
    float rateRate = 50;
    float initTimeRate = 60;
    float timeRate = 7;
    float accTime = 0.05f;
    float logB = 2;
    float a = 2;
    float c = 1.5f;
    float b = 0;
    float s = 0;

    NO_SCRIPT void OnBeginDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void OnEndDrag(const Ref<PointerEvent>& event) override;
    NO_SCRIPT void Update() override;
    NO_SCRIPT void OnDisable() override;

private:
    /// Positions along the scroll axis, growing as the list scrolls on: up for a vertical list, left otherwise.
    float Along(Vector2 point) const { return vertical ? point.y : -point.x; }
    float ContentPos() const { return Along(Vector2(content->localPosition())); }
    void SetContentPos(float position);
    float UpperLimit() const;
    void StartGlide(float start, float rate);
    /// Logs the first curve constant that no glide can be made with.
    bool HasUsableCurve() const;

    /// The content's position on the axis where the list starts.
    float _initAlong = 0;
    /// The finger that drags the list, while one does.
    std::optional<int> _dragger;
};

} // namespace Vesk
