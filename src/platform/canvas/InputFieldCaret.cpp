/*
 * Has the field add its caret to the mesh and records the caret version that was built, so a later
 * version marks the mesh stale.
 */
#include "platform/canvas/InputFieldCaret.h"

#include "platform/canvas/InputField.h"

namespace Vesk {

void InputFieldCaret::OnPopulateMesh(UIMesh& mesh) {
    const Ref<InputField> drawn = field;
    _builtVersion = drawn ? drawn->caretVersion() : 0;
    if (drawn)
        drawn->AddCaretMesh(mesh, *rectTransform());
}

bool InputFieldCaret::IsMeshStale() const {
    return (field ? field->caretVersion() : 0) != _builtVersion;
}

} // namespace Vesk
