#pragma once

#include "platform/object/Object.h"
#include "render/vfx/WalkedList.h"

namespace Vesk {

class UltraCanvasGraphic;

/// Forwards the pipeline's update, late update and fixed update to the enabled UI graphics that need per-frame work.
/// It does not own them; they register themselves while enabled.
class UIExtendManager final : public Object {
public:
    PATCHABLE static Ref<UIExtendManager> Instance();

    // Each walks the graphics in order, reading their count anew at each step, so one added in the loop runs in the
    // same pass, and one that leaves passes over none of the others. A graphic's error is logged and the next one runs.
    PATCHABLE void ExcuteUpdate();
    PATCHABLE void ExcuteLateUpate();
    PATCHABLE void ExcuteFixedUpdate();

    PATCHABLE void Register(UltraCanvasGraphic& graphic);
    PATCHABLE void Deregister(UltraCanvasGraphic& graphic);
    /// Does nothing.
    void WillRenderCanvasse() {}

    NO_SCRIPT size_t count() const { return _ultraUIGraphiese.size(); }

private:
    template <class Call>
    void ForEach(Call call);

    static inline Ref<UIExtendManager> _instance;

    WalkedList<UltraCanvasGraphic> _ultraUIGraphiese;
};

} // namespace Vesk
