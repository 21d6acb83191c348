/*
 * Converts between PNG or JPEG files and RGBA pixels of four bytes, with the bottom row first on
 * both ways. Decoding picks the library by the file's leading bytes, checks the size from the
 * header, and only then allocates and reads the pixels. Bad input throws DataError, while a failed
 * encoding throws Error. Library handles are released by scope guards, so every throw may leave
 * directly.
 */
#include "platform/graphics/ImageCodec.h"

#include "platform/graphics/Texture.h"
#include "platform/io/Binary.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"

#include <png.h>
#include <turbojpeg.h>

namespace Vesk {
namespace {

constexpr int PixelSize = 4;

RgbaImage Allocate(int64_t width, int64_t height) {
    // Checked before allocating, so that a damaged header cannot demand a huge block. The 64-bit
    // parameters hold any size that a PNG header gives, before it is narrowed to int.
    if (width < 1 || height < 1 || width > Texture::MaxSize || height > Texture::MaxSize)
        throw DataError(Format("An image of {0} by {1} pixels cannot be used", width, height));
    return {int(width), int(height), Bytes(width * height * PixelSize)};
}

/// A negative stride tells libpng that the last row comes first.
int PngStride(const RgbaImage& image) {
    return -image.width * PixelSize;
}

[[noreturn]] void ThrowDamaged(std::string_view kind, std::string_view reason) {
    throw DataError(Format("The {0} image cannot be read: {1}", kind, reason));
}

RgbaImage DecodePng(ByteView file) {
    png_image png{.version = PNG_IMAGE_VERSION};
    // Matters when `Allocate` throws between the two read calls; after a finished read there is
    // nothing left to free.
    const ScopeExit free([&] { png_image_free(&png); });
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
        ThrowDamaged("PNG", png.message);
    RgbaImage image = Allocate(png.width, png.height);
    // Set after the header is read, because that step fills in the file's own format. libpng then
    // converts grey, palette and 16-bit images to this one.
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), PngStride(image), nullptr))
        ThrowDamaged("PNG", png.message);
    return image;
}

RgbaImage DecodeJpeg(ByteView file) {
    const tjhandle jpeg = tjInitDecompress();
    const ScopeExit free([&] { tjDestroy(jpeg); });
    int width = 0, height = 0, sampling = 0, colorSpace = 0;
    if (tjDecompressHeader3(jpeg, file.data(), file.size(), &width, &height, &sampling, &colorSpace) != 0)
        ThrowDamaged("JPEG", tjGetErrorStr2(jpeg));
    RgbaImage image = Allocate(width, height);
    // The 0 is the row pitch, meaning rows without padding. The flags give the same row order as
    // PNG, and make a progressive file with an excessive number of scans fail instead of taking
    // very long.
    if (tjDecompress2(jpeg, file.data(), file.size(), image.pixels.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS) != 0)
        ThrowDamaged("JPEG", tjGetErrorStr2(jpeg));
    return image;
}

} // namespace

RgbaImage DecodeImage(ByteView file) {
    if (AsText(file).starts_with("\x89PNG"))
        return DecodePng(file);
    if (AsText(file).starts_with("\xFF\xD8"))
        return DecodeJpeg(file);
    throw DataError("The image is neither PNG nor JPEG");
}

Bytes EncodePng(const RgbaImage& image) {
    png_image png{.version = PNG_IMAGE_VERSION,
                  .width = png_uint_32(image.width),
                  .height = png_uint_32(image.height),
                  .format = PNG_FORMAT_RGBA};
    // An upper bound for the file, so one write is enough; the write then sets `size` to the bytes
    // used, and the rest is cut off.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    Bytes file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, image.pixels.data(), PngStride(image), nullptr))
        throw Error(Format("The image cannot be written as PNG: {0}", std::string_view(png.message)));
    file.resize(size);
    return file;
}

Bytes EncodeJpeg(const RgbaImage& image, int quality) {
    const tjhandle jpeg = tjInitCompress();
    // Starting from null makes TurboJPEG allocate the output itself, so it has to be freed with
    // `tjFree`.
    unsigned char* data = nullptr;
    unsigned long size = 0;
    const ScopeExit free([&] {
        tjFree(data);
        tjDestroy(jpeg);
    });
    // JPEG has no alpha, so that is dropped, and colour is stored at half the resolution on both
    // axes. A quality of 0 becomes 1, and 150 becomes 100.
    if (tjCompress2(jpeg, image.pixels.data(), image.width, 0, image.height, TJPF_RGBA, &data, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP) != 0)
        throw Error(Format("The image cannot be written as JPEG: {0}", std::string_view(tjGetErrorStr2(jpeg))));
    // Copies the bytes into the result before the guard frees them.
    return {data, data + size};
}

} // namespace Vesk
