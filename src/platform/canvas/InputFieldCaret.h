#pragma once

#include "platform/canvas/Graphic.h"

namespace Vesk {

class InputField;

/// Draws an input field's caret, or its selection behind the text. The field makes it as a child of its own object.
class SCRIPT_CLASS("Stage.UI") InputFieldCaret final : public Graphic {
public:
    InputFieldCaret() { raycastTarget = false; }

    /// The field that it draws for; with none it draws nothing.
    Ref<InputField> field;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    bool IsMeshStale() const override;

private:
    uint64_t _builtVersion = 0;
};

} // namespace Vesk
