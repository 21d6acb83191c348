#include "packer/ShaderCheck.h"

#include "platform/assets/ContentReader.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"

namespace Vesk {
namespace {

/// The compiler's first error in the file's own terms, from its lines "0:LINE(COLUMN): error: ...".
std::string FirstError(const std::string& file, const std::string& log) {
    for (const std::string& line : Split(log, '\n')) {
        const size_t error = line.find(": error: ");
        const size_t colon = line.find(':');
        const size_t parenthesis = line.find('(');
        if (error == line.npos || colon == line.npos || parenthesis == line.npos || parenthesis < colon)
            continue;
        if (const std::optional<int> number =
                ParseInt(std::string_view(line).substr(colon + 1, parenthesis - colon - 1)))
            return Format("{0}:{1}: {2}", file, *number, line.substr(error + 2));
    }
    return Format("{0}: {1}", file, Trim(log));
}

} // namespace

void CompileShader(const std::string& file, std::string_view text) {
    Ref<Shader> shader;
    try {
        shader = New<Shader>(text);
    } catch (const std::exception& error) {
        throw ContentError(Format("{0}: {1}", file, error));
    }
    if (!Graphics::isOpen())
        Graphics::Open();

    std::string failure;
    const Console::Listener listener([&](const std::string& message, const std::string&, LogType type) {
        if (type != LogType::Log && failure.empty() && message.find("does not compile") != message.npos)
            failure = message;
    });
    Console::AddListener(listener);
    const Ref<RenderTexture> pixel = RenderTexture::GetTemporary(1, 1);
    const Ref<RenderTexture> previous = RenderTexture::active;
    const ScopeExit restore([&] {
        Console::RemoveListener(listener);
        RenderTexture::ReleaseTemporary(pixel);
        RenderTexture::active = previous;
    });

    std::vector<std::string> keywordSets = {""};
    for (const int keyword : shader->keywords())
        keywordSets.push_back(Shader::IDToProperty(keyword));
    for (const std::string& keyword : keywordSets)
        for (int pass = 0; pass < shader->passCount() && failure.empty(); ++pass) {
            const auto material = New<Material>(shader);
            if (!keyword.empty())
                material->EnableKeyword(keyword);
            Graphics::Blit(Texture2D::whiteTexture(), pixel, material, pass);
        }
    if (!failure.empty())
        throw ContentError(FirstError(file, failure));
}

} // namespace Vesk
