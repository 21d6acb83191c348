#pragma once

#include "platform/assets/Bundle.h"
#include "platform/assets/TextAsset.h"

namespace Vesk {

/// A bundle of scripts or schemas that hands out one module at a time, unscrambled.
class ModuleBundle final : public Object {
public:
    /// Calls back whether the bundle opened or not. A second call replaces a callback that is still pending.
    void Open(const std::string& resPath, Action onLoaded);

    std::optional<Bytes> GetBytes(const std::string& module);

    /// These unload what was handed out. The last also closes the bundle, and forgets a pending callback and
    /// the bundle that it waited for.
    void Release(const std::string& module);
    void ReleaseUsed();
    void ReleaseAll();

private:
    void OnOpened(Ref<EngineObject> asset);

    Action _onLoaded;
    bool _isOpening = false;
    /// All was released while the bundle was opening.
    bool _isReleased = false;
    bool _isScrambled = false;
    Ref<Bundle> _bundle;
    std::vector<Ref<TextAsset>> _used;
};

} // namespace Vesk
