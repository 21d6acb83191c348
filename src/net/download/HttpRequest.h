#pragma once

#include "platform/graphics/Texture2D.h"
#include "platform/tasks/Task.h"
#include "platform/web/WebForm.h"

#include <optional>

namespace Vesk {

class LuaTable;

/// One HTTP exchange for scripts, whose answer goes to a callback: a GET, a form POST, or a POST that carries a local
/// file as Base64 text. Each runs as a task of the simple downloader on the shared host, with its tries.
class SCRIPT_CLASS("Brenn.Plugins.Net") HttpRequest final : public Object {
public:
    /// The body on success, none on failure; "" when the file to post cannot be read.
    using OnRequestFinished = Delegate<void(std::optional<std::string> text)>;
    using OnTextureFinished = Delegate<void(Ref<Texture2D> texture)>;

    /// In a form, the values of these keys name the fields that carry the file and its length in bytes.
    static constexpr std::string_view FileBytesKey = "fileBytesKey";
    static constexpr std::string_view FileBytesLenKey = "fileBytesLenKey";

    PROPERTY static Ref<HttpRequest> Instance() { return SharedInstance<HttpRequest>(); }

    /// A GET.
    PATCHABLE Ref<Task> RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished);
    /// A POST of every key and value of the table, which may be empty.
    PATCHABLE Ref<Task> RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished,
                                     const Ref<LuaTable>& form);
    /// A POST of the form, with the file when `filePath` is neither none nor empty, and with these request headers
    /// when there are any. Gives none, and no request is made, when the file cannot be read. Throws ArgumentError for
    /// a header that holds a line break.
    PATCHABLE Ref<Task> RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished,
                                     const Ref<LuaTable>& form, const Ref<LuaTable>& header,
                                     const std::optional<std::string>& filePath);
    /// Gives the callback none unless the answer is a PNG or JPEG picture.
    PATCHABLE Ref<Task> RequestTextureByUrl(const std::string& path, OnTextureFinished onRequestFinished);
    /// Nothing is called back afterwards.
    PATCHABLE void CancelRequestByUrl(const Ref<Task>& task);
};

/// Requests that are sent and forgotten: nobody looks at the answer, and a failure is lost.
class SCRIPT_CLASS("Brenn.Plugins.Net") BaseHttpRequest {
public:
    PATCHABLE static void Get(const std::string& url);
    PATCHABLE static void Post(const std::string& url, const Ref<WebForm>& form);
};

} // namespace Vesk
