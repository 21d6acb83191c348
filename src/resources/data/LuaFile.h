#pragma once

#include "resources/data/LuaReader.h"
#include "resources/data/LuaWriter.h"
#include "resources/items/LoadParam.h"

namespace Vesk {

/// Opens the binary data files of scripts and path grids. A "secret" file is scrambled by XorCode with a key and a
/// number of stripes. What cannot be read gives no reader.
class SCRIPT_CLASS("Brenn.Plugins.Utils") LuaFile {
public:
    using LuaReader = Vesk::LuaReader;
    using LuaWriter = Vesk::LuaWriter;
    using LuaFileCallBack = Delegate<void(Ref<LuaReader> reader)>;

    /// A load through the resource manager. A cached resource calls back before the load is handed out.
    class SCRIPT_CLASS() FileParam final : public Object {
    public:
        CONSTRUCTOR static Ref<FileParam> Start(std::string file, LuaFileCallBack callback, int key, int num,
                                                bool secret);

        /// Withdraws the load. Its callback is never called.
        void Dispose();

    private:
        void OnLoaded(const LoadResult& result);

        std::string _file;
        LuaFileCallBack _callback;
        int _key = 0;
        int _num = 0;
        bool _secret = false;
        bool _loading = false;
    };

    static Ref<LuaReader> ReadFromData(Bytes bytes) { return New<LuaReader>(std::move(bytes)); }
    static Ref<LuaReader> ReadFromFile(const std::string& path);
    static Ref<LuaReader> ReadSecretFromFile(const std::string& path, int key, int num);

    static Ref<FileParam> LoadFromFile(std::string resPath, LuaFileCallBack callback);
    static Ref<FileParam> LoadSecretFromFile(std::string resPath, LuaFileCallBack callback, int key, int num);

    static Ref<LuaWriter> WriteToFile(std::optional<std::string> path) { return New<LuaWriter>(path); }
    static Ref<LuaWriter> WriteSecretToFile(std::optional<std::string> path, int key, int num) {
        return New<LuaWriter>(path, true, key, num);
    }

    static bool Exists(const std::string& path);
    static bool IsEqual(ByteView a, ByteView b) { return AsText(a) == AsText(b); }
};

/// The digest of a script's text.
class SCRIPT_CLASS("Brenn.Plugins.Utils") LuaMD5 {
public:
    static std::string GetMD5(std::string_view text);
};

} // namespace Vesk
