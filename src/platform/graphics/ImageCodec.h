#pragma once

#include "platform/object/Containers.h"

namespace Vesk {

/// Pixels of four bytes, red first, in rows from the bottom up.
struct RgbaImage {
    int width = 0;
    int height = 0;
    Bytes pixels;
};

/// Reads a PNG or JPEG file. Throws DataError for anything else, and for a side above 8192. Any thread may use these.
RgbaImage DecodeImage(ByteView file);

Bytes EncodePng(const RgbaImage& image);
/// `quality` is clamped to 1 to 100. Alpha is dropped.
Bytes EncodeJpeg(const RgbaImage& image, int quality);

} // namespace Vesk
