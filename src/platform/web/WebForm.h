#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

#include <optional>

namespace Vesk {

/// The fields of a POST, in the order of their addition: URL-encoded, or multipart once it holds a file.
class SCRIPT_CLASS("Stage") WebForm final : public Object {
public:
    void AddField(std::string name, const std::string& value);
    /// Without a file name, the part is called after its field.
    void AddBinaryData(std::string name, Bytes data, std::string fileName = {},
                       std::string mimeType = "application/octet-stream");

    PROPERTY std::string contentType() const;
    PROPERTY Bytes data() const;

private:
    struct Part {
        std::string name;
        Bytes data;
        /// Empty for a plain field.
        std::string fileName;
        std::string mimeType;
    };

    bool IsMultipart() const;
    std::string Boundary() const;

    std::vector<Part> _parts;
};

} // namespace Vesk
