#pragma once

#include "platform/tasks/Task.h"
#include "platform/web/WebRequest.h"

namespace Vesk {

/// A script's hold on a plain file, read from the device or downloaded, as a text, bytes or a texture.
class SCRIPT_CLASS("Brenn.BrennEngine.Utils") LoadUWRDataItem final : public Object {
public:
    /// The first three take a path on the device, and the others an address.
    static constexpr int LUD_TEXT = 1;
    static constexpr int LUD_BYTES = 2;
    static constexpr int LUD_TEXTURE = 3;
    static constexpr int LUD_ONLINE_TEXT = 4;
    static constexpr int LUD_ONLINE_BYTES = 5;
    static constexpr int LUD_ONLINE_TEXTURE = 6;

    /// Starts at once. The callback is required, and runs once whether the load succeeds, fails or has its task
    /// stopped.
    CONSTRUCTOR static Ref<LoadUWRDataItem> Create(std::string path, int ludType, Action onGetFinished,
                                                   bool isFindInPDPath = false, bool appendRandomVer = false);

    /// Nothing before the end, after a failure and for another kind.
    std::optional<std::string> GetText() const { return _text; }
    std::optional<Bytes> GetBytes() const { return _bytes; }
    Ref<Texture2D> GetTexture2D() const { return _tex2d; }

    /// Stops the load, so that no callback follows. Destroys a local texture, but leaves a downloaded one to the
    /// caller.
    void Dispose();

private:
    static constexpr int LUD_IS_ONLINE = 4;

    LoadUWRDataItem(int ludType, Action onGetFinished) : _ludType(ludType), _onGetFinished(std::move(onGetFinished)) {}

    Routine Run(std::string path, Routine load);
    void OnLoadFinished(Any obj);
    void OnDownloadFinished(bool ok, Ref<WebRequest> request);
    void Finish();

    int _ludType;
    Action _onGetFinished;
    Ref<Task> _coroutine;
    std::optional<std::string> _text;
    std::optional<Bytes> _bytes;
    Ref<Texture2D> _tex2d;
};

} // namespace Vesk
