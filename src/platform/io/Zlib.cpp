#include "platform/io/Zlib.h"

#include "platform/io/Binary.h"
#include "platform/object/Format.h"

#include <zlib.h>

namespace Vesk {

Bytes ZlibInflate(ByteView data, size_t limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw DataError("The inflater could not start");
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());

    Bytes inflated(std::min<size_t>(std::max<size_t>(data.size() * 4, 256), limit + 1));
    int result = Z_OK;
    for (;;) {
        if (stream.total_out == inflated.size()) {
            if (inflated.size() > limit)
                break;
            inflated.resize(std::min(inflated.size() * 2, limit + 1));
        }
        stream.next_out = inflated.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(inflated.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        // Without room to write, the inflater reports a buffer error and waits for more.
        if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0))
            break;
    }
    const std::string message = stream.msg ? stream.msg : "";
    const size_t size = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        if (size > limit)
            throw DataError(Format("The stream inflates to more than {0} bytes", limit));
        throw DataError(message.empty() ? "The stream is truncated" : "The stream is damaged: " + message);
    }
    inflated.resize(size);
    return inflated;
}

Bytes ZlibDeflate(ByteView data) {
    Bytes deflated(compressBound(static_cast<uLong>(data.size())));
    uLongf size = deflated.size();
    if (compress(deflated.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        throw DataError("The data could not be compressed");
    deflated.resize(size);
    return deflated;
}

} // namespace Vesk
