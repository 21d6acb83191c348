/*
 * Looks up an element's canvas afresh on each call, starting at its own object.
 */
#include "platform/canvas/CanvasElement.h"

#include "platform/canvas/Canvas.h"

namespace Vesk {

Ref<Canvas> CanvasElement::canvas() const {
    return Canvas::Nearest(&owner());
}

} // namespace Vesk
