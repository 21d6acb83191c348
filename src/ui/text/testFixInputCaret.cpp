#include "ui/text/testFixInputCaret.h"

#include "platform/canvas/InputFieldCaret.h"
#include "platform/canvas/RectTransform.h"

namespace Vesk {

void testFixInputCaret::tick() {
    const Ref<Transform> caret = caretgo;
    if (!caret)
        return;
    // A script may have set the counter anywhere, up to the ends of an int: it comes back within 0 to 2.
    const int64_t next = (int64_t{flag} + 1) % 3;
    flag = static_cast<int>(next < 0 ? next + 3 : next);
    const float step = static_cast<float>(flag - 1) * 0.5f;
    // A rectangle places itself from its anchors, so it moves by its anchored position.
    if (const Ref<RectTransform> rect = As<RectTransform>(caret))
        return rect->setAnchoredPosition(rect->anchoredPosition() + Vector2(step, 0));
    caret->setLocalPosition(caret->localPosition() + Vector3(step, 0, 0));
}

void testFixInputCaret::OnEnable() {
    OnDisable();
    _ticking = StartCoroutine(Tick(this));
}

void testFixInputCaret::OnDisable() {
    if (const Ref<Task> ticking = std::exchange(_ticking, {}))
        ticking->Stop();
}

void testFixInputCaret::Start() {
    StartCoroutine(FindCaret(this));
}

Routine testFixInputCaret::FindCaret(Ref<testFixInputCaret> self) {
    co_await NextFrame();
    if (!self->inputfield)
        self->inputfield = self->GetComponent<InputField>();
    const Ref<InputField> field = self->inputfield;
    if (!field)
        co_return;
    const std::string name = field->sceneObject()->name() + " Input Caret";
    const Ref<Transform> caret = field->transform()->Find(name);
    if (!caret) {
        co_await NextFrame();
        co_return;
    }
    self->caretgo = caret;
    if (const Ref<Graphic> graphic = caret->GetComponent<Graphic>())
        graphic->setMaterial(Graphic::defaultMaterial());
}

Routine testFixInputCaret::Tick(Ref<testFixInputCaret> self) {
    // In real time: a field on a paused screen is typed into too.
    co_await WaitRealSeconds{1};
    for (;;) {
        self->tick();
        co_await WaitRealSeconds{0.2f};
    }
}

} // namespace Vesk
