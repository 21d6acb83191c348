#pragma once

#include "platform/object/Any.h"
#include "platform/tasks/Routine.h"

namespace Vesk {

/// Reads single files of the package or the persistent folder without the resource manager, and so without versions,
/// variants, dependencies or a cache. The caller starts the routine, which calls back exactly once; with none on
/// failure.
class SCRIPT_CLASS("Brenn.Plugins.Utils") SimpleLoader {
public:
    using OnLoadFinished = Delegate<void(Any obj)>;
    using OnProgress = Delegate<void(float progress)>;

    /// What the callback of `LoadUWRData` gets. The first is the WebRequest, which is valid only during the call.
    static constexpr int UD_DH = 0;
    static constexpr int UD_TEXT = 1;
    static constexpr int UD_BYTES = 2;
    static constexpr int UD_TEXTURE = 3;
    static constexpr int UD_AB = 4;

    /// For a path that ends in ".ab", the asset that the bundle lists last; the bundle is closed afterwards. For any
    /// other, the request: read it with `GetText` or `GetBytes` inside the callback.
    static Routine Load(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                        bool isFindInPersistentDataPath);

    /// These hand over a std::string, Bytes, a texture, or a bundle that stays open.
    static Routine LoadText(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                            bool isFindInPersistentDataPath);
    static Routine LoadBytes(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                             bool isFindInPersistentDataPath);
    static Routine LoadTexture2D(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                                 bool isFindInPersistentDataPath);
    static Routine LoadAB(std::string filePath, OnLoadFinished onLoadFinished, OnProgress onProgress,
                          bool isFindInPersistentDataPath);
    /// An unknown kind counts as `UD_DH`.
    static Routine LoadUWRData(std::string filePath, int wdType, OnLoadFinished onLoadFinished, OnProgress onProgress,
                               bool isFindInPersistentDataPath);

    /// Of a text asset or a request. Anything else is logged, and gives nothing.
    static std::optional<std::string> GetText(const Any& obj);
    static std::optional<Bytes> GetBytes(const Any& obj);
    /// Leaves anything but a text asset alone.
    static void DestroyTextAsset(const Any& obj);
};

} // namespace Vesk
