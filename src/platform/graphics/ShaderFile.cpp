#include "platform/graphics/ShaderFile.h"

#include "platform/object/Format.h"

namespace Vesk {

ShaderFile::ShaderFile(std::string_view text) {
    constexpr std::string_view SourceMark = "\n#glsl";
    const size_t mark = text.find(SourceMark);
    if (mark == text.npos)
        throw DataError("a line \"#glsl\" must stand between the description and the source");
    const std::string_view head = text.substr(0, mark);
    description = Json::Parse(head);
    source = Format("#line {0}\n", std::ranges::count(head, '\n') + 2);
    source += text.substr(mark + SourceMark.size());
}

} // namespace Vesk
