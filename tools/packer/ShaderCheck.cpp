/*
 * Checks one shader source by parsing it, then making the graphics device build its programs
 * through tiny draws or empty dispatches. The device reports a refused program as a console
 * message, not as an exception, so a listener is attached around that work and the first matching
 * message becomes a ContentError. Parsing comes first, so a malformed file is refused before a
 * device is opened for it. The device stays open afterwards and is shared by later calls.
 */
#include "packer/ShaderCheck.h"

#include "platform/assets/ContentReader.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/ComputeShader.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/ShaderFile.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Console.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"

#include <functional>

namespace Vesk {
namespace {

/// The compiler's first error in the file's own terms, from its lines "0:LINE(COLUMN): error: ...".
std::string FirstError(const std::string& file, const std::string& log) {
    for (const std::string& line : Split(log, '\n')) {
        const size_t error = line.find(": error: ");
        const size_t colon = line.find(':');
        const size_t parenthesis = line.find('(');
        // A parenthesis before the colon would make the length below wrap around, as both are
        // unsigned.
        if (error == line.npos || colon == line.npos || parenthesis == line.npos || parenthesis < colon)
            continue;
        // For "0:12(5): error: x" the number is "12" and the text from "error" on is kept, giving
        // "FILE:12: error: x".
        if (const std::optional<int> number =
                ParseInt(std::string_view(line).substr(colon + 1, parenthesis - colon - 1)))
            return Format("{0}:{1}: {2}", file, *number, line.substr(error + 2));
    }
    // With no line of that form, the whole log is kept, without a line number.
    return Format("{0}: {1}", file, Trim(log));
}

template <class T>
Ref<T> Read(const std::string& file, std::string_view text) {
    try {
        return New<T>(text);
    } catch (const std::exception& error) {
        throw ContentError(Format("{0}: {1}", file, error));
    }
}

void OpenDevice() {
    if (!Graphics::isOpen())
        Graphics::Open();
}

/// Has the device build the programs that `compile` asks for, and throws at the first that the driver refuses.
void Compile(const std::string& file, const std::function<void(const std::string& failure)>& compile) {
    OpenDevice();
    std::string failure;
    const Console::Listener listener([&](const std::string& message, const std::string&, LogType type) {
        // Only the first match is kept, since later ones must not overwrite it.
        if (type != LogType::Log && failure.empty() && message.find("does not compile") != message.npos)
            failure = message;
    });
    Console::AddListener(listener);
    // The listener refers to the local `failure`, so it must be gone even when `compile` throws.
    const ScopeExit stopListening([&] { Console::RemoveListener(listener); });
    compile(failure);
    if (!failure.empty())
        throw ContentError(FirstError(file, failure));
}

void CompileDrawing(const std::string& file, std::string_view text) {
    const Ref<Shader> shader = Read<Shader>(file, text);
    Compile(file, [&](const std::string& failure) {
        const Ref<RenderTexture> pixel = RenderTexture::GetTemporary(1, 1);
        const Ref<RenderTexture> previous = RenderTexture::active;
        const ScopeExit restore([&] {
            RenderTexture::ReleaseTemporary(pixel);
            RenderTexture::active = previous;
        });
        // The empty entry stands for no keyword: two keywords and three passes make nine draws.
        std::vector<std::string> keywordSets = {""};
        for (const int keyword : shader->keywords())
            keywordSets.push_back(Shader::IDToProperty(keyword));
        // `failure` is the string that the listener fills during a draw, so the first refusal ends
        // the drawing for the remaining sets too.
        for (const std::string& keyword : keywordSets)
            for (int pass = 0; pass < shader->passCount() && failure.empty(); ++pass) {
                // A new material each time keeps a keyword from staying on in the next set.
                const auto material = New<Material>(shader);
                if (!keyword.empty())
                    material->EnableKeyword(keyword);
                Graphics::Blit(Texture2D::whiteTexture(), pixel, material, pass);
            }
    });
}

void CompileKernels(const std::string& file, std::string_view text) {
    const Ref<ComputeShader> shader = Read<ComputeShader>(file, text);
    // A device without compute programs would refuse them all, and the client then goes without them.
    OpenDevice();
    if (!Graphics::supportsComputeShaders())
        return;
    Compile(file, [&](const std::string&) {
        // No groups: the program is built, and nothing runs.
        CommandBuffer buffer;
        const ShaderFile parts(text);
        for (const Json::Member& kernel : parts.description["kernels"].AsObject())
            buffer.DispatchCompute(shader, shader->FindKernel(kernel.name), 0, 0, 0);
        // This must run inside the callback, while the listener is attached.
        Graphics::ExecuteCommandBuffer(buffer);
    });
}

} // namespace

void CompileShader(const std::string& file, std::string_view text) {
    if (file.ends_with(".compute"))
        CompileKernels(file, text);
    else
        CompileDrawing(file, text);
}

} // namespace Vesk
