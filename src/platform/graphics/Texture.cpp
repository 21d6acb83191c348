/*
 * Checks a texture's size before storing it, so a rejected one changes nothing, then frees the
 * device's copy.
 */
#include "platform/graphics/Texture.h"

#include "platform/object/Format.h"

namespace Vesk {

void Texture::SetSize(int width, int height) {
    if (width < 1 || height < 1 || width > MaxSize || height > MaxSize)
        throw ArgumentError(Format("A texture cannot be {0} by {1} pixels", width, height));
    _width = width;
    _height = height;
    _gpu.Free();
}

} // namespace Vesk
