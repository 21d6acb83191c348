#include "platform/graphics/ShaderFile.h"

#include "platform/object/Format.h"

namespace Vesk {

ShaderFile::ShaderFile(std::string_view text) {
    // The file's lines end as the desktop that saved it had them: in LF, CR LF or a lone CR, which the compiler also
    // takes for the end of a line.
    constexpr std::string_view SourceMark = "#glsl";
    size_t mark = text.npos;
    for (const char lineEnd : {'\n', '\r'})
        mark = std::min(mark, text.find(std::string(1, lineEnd).append(SourceMark)));
    if (mark == text.npos)
        throw DataError("a line \"#glsl\" must stand between the description and the source");
    const std::string_view head = text.substr(0, mark);
    description = Json::Parse(head);
    size_t lines = 1;
    for (size_t i = 0; i < head.size(); ++i)
        lines += head[i] == '\n' || (head[i] == '\r' && text[i + 1] != '\n');
    // The compiler takes a LF and a CR after it for one line end, so the line end of "#glsl" does not follow the
    // directive.
    std::string_view rest = text.substr(mark + 1 + SourceMark.size());
    const size_t lineEnd = rest.starts_with("\r\n") ? 2 : rest.starts_with('\n') || rest.starts_with('\r') ? 1 : 0;
    source = Format("#line {0}\n", lines + (lineEnd ? 2 : 1));
    source += rest.substr(lineEnd);
}

} // namespace Vesk
