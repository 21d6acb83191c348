#include "platform/web/WebForm.h"

#include "platform/object/Format.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

/// A quote or line break would end the header that the text stands in.
std::string EscapeForHeader(std::string_view text) {
    return Replace(Replace(Replace(text, "\"", "%22"), "\r", "%0D"), "\n", "%0A");
}

} // namespace

void WebForm::AddField(std::string name, const std::string& value) {
    _parts.push_back({std::move(name), ToBytes(value)});
}

void WebForm::AddBinaryData(std::string name, Bytes data, std::string fileName, std::string mimeType) {
    if (fileName.empty())
        fileName = name + ".dat";
    _parts.push_back({std::move(name), std::move(data), std::move(fileName), std::move(mimeType)});
}

std::string WebForm::contentType() const {
    return IsMultipart() ? "multipart/form-data; boundary=" + Boundary() : "application/x-www-form-urlencoded";
}

Bytes WebForm::data() const {
    std::string body;
    if (!IsMultipart()) {
        for (const Part& part : _parts)
            body += (body.empty() ? "" : "&") + PercentEncode(part.name) + '=' + PercentEncode(AsText(part.data));
        return ToBytes(body);
    }

    const std::string boundary = Boundary();
    for (const Part& part : _parts) {
        body += Format("--{0}\r\nContent-Disposition: form-data; name=\"{1}\"", boundary, EscapeForHeader(part.name));
        if (!part.fileName.empty())
            body += Format("; filename=\"{0}\"\r\nContent-Type: {1}", EscapeForHeader(part.fileName),
                           EscapeForHeader(part.mimeType));
        body += Format("\r\n\r\n{0}\r\n", AsText(part.data));
    }
    return ToBytes(body + "--" + boundary + "--\r\n");
}

bool WebForm::IsMultipart() const {
    return std::ranges::any_of(_parts, [](const Part& part) { return !part.fileName.empty(); });
}

std::string WebForm::Boundary() const {
    for (int number = 0;; ++number) {
        std::string boundary = Format("VeskFormBoundary{0:X8}", number);
        const auto holdsIt = [&](const Part& part) {
            return AsText(part.data).find(boundary) != std::string_view::npos;
        };
        if (std::ranges::none_of(_parts, holdsIt))
            return boundary;
    }
}

} // namespace Vesk
