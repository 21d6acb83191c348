#pragma once

#include "platform/graphics/Texture2D.h"
#include "platform/object/Delegate.h"

#include <deque>

namespace Vesk {

/// One avatar ("head") in memory, shared by every widget that shows it. LoadHeadMgr makes and trims these.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") LoadHeadTextureItem final : public Object {
public:
    using Callback = Delegate<void(Ref<LoadHeadTextureItem> item)>;

    /// Loads nothing until the first request.
    NO_SCRIPT explicit LoadHeadTextureItem(std::string fileName) : _key(std::move(fileName)) {}
    /// An item outside the manager's cache, with its first request made.
    CONSTRUCTOR static Ref<LoadHeadTextureItem> Create(std::string fileName, Callback successCallback);

    PROPERTY const std::string& key() const { return _key; }
    /// The picture is final, also when there is none.
    bool HasLoaded() const { return _loaded; }
    Ref<Texture2D> GetGo() const { return _go; }

    /// Counts a request and calls back: at once if the picture is in memory or on disk, else after its fetch. A picture
    /// that could not be had is fetched again.
    void DoListenerOrCallback(Callback callback);
    /// Without the last waiting callback, the fetch is cancelled.
    void RemoveCallback(const Callback& callback);
    /// Destroys the texture.
    void Dispose();

    /// Bytes that are no picture leave the texture as it is.
    void LoadImgData(ByteView imgData);
    void LoadCallBack();
    void NetOnLoaded(const std::optional<Bytes>& imgData);

    /// The live requests.
    int refCount = 0;

private:
    void StartLoad();

    std::string _key;
    Ref<Texture2D> _go;
    bool _loaded = false;
    std::deque<Callback> _callBackList;
    /// The name that the fetcher was asked for, while that request stands.
    std::optional<std::string> _url;
};

} // namespace Vesk
