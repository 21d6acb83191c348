/*
 * Makes Lua readers from files, read at once, or from resources, loaded with a callback, and
 * decodes the secret ones first. For a resource, the returned FileParam stands for the request: it
 * keeps the key until the bytes arrive, and its Dispose calls the load off.
 */
#include "resources/data/LuaFile.h"

#include "core/files/FileUtils.h"
#include "core/files/MD5Hash.h"
#include "platform/assets/TextAsset.h"
#include "resources/data/XorCode.h"
#include "resources/manager/ResManager.h"

namespace Vesk {

Ref<LuaFile::FileParam> LuaFile::FileParam::Start(std::string file, LuaFileCallBack callback, int key, int num,
                                                  bool secret) {
    // Checked before the request starts, not when the bytes arrive. Plain loads pass 0 and 0,
    // which are neither checked nor used.
    if (secret)
        XorCode::CheckArguments(key, num);
    auto load = New<FileParam>();
    load->_file = file;
    load->_callback = std::move(callback);
    load->_key = key;
    load->_num = num;
    load->_secret = secret;
    // Set before the request: if OnLoaded ran within LoadRes, setting it afterwards would leave a
    // finished load marked as pending.
    load->_loading = true;
    ResManager::Instance()->LoadRes(file, {load, &FileParam::OnLoaded});
    return load;
}

void LuaFile::FileParam::Dispose() {
    _callback = nullptr;
    // The exchange makes a second Dispose, or one after the load has ended, cancel nothing.
    if (std::exchange(_loading, false))
        ResManager::Instance()->CancelLoadRes(_file, {this, &FileParam::OnLoaded});
}

void LuaFile::FileParam::OnLoaded(const LoadResult& result) {
    const auto asset = result.item ? As<TextAsset>(result.item->res()) : nullptr;
    if (result.item)
        result.item->ReleaseRef();
    _loading = false;
    // After Dispose there is no callback, and nothing is decoded. A failed load, or a resource
    // that is no TextAsset, calls back with null.
    if (const auto callback = std::exchange(_callback, {}))
        callback(asset ? ReadFromData(_secret ? XorCode::Decode(asset->bytes(), _key, _num) : asset->bytes())
                       : nullptr);
}

Ref<LuaReader> LuaFile::ReadFromFile(const std::string& path) {
    auto bytes = FileUtils::ReadBinFromFile(path);
    return bytes ? ReadFromData(std::move(*bytes)) : nullptr;
}

Ref<LuaReader> LuaFile::ReadSecretFromFile(const std::string& path, int key, int num) {
    XorCode::CheckArguments(key, num);
    const auto bytes = FileUtils::ReadBinFromFile(path);
    // Null stands for a file that could not be read, as in ReadFromFile.
    return bytes ? ReadFromData(XorCode::Decode(*bytes, key, num)) : nullptr;
}

Ref<LuaFile::FileParam> LuaFile::LoadFromFile(std::string resPath, LuaFileCallBack callback) {
    return FileParam::Start(std::move(resPath), std::move(callback), 0, 0, false);
}

Ref<LuaFile::FileParam> LuaFile::LoadSecretFromFile(std::string resPath, LuaFileCallBack callback, int key, int num) {
    return FileParam::Start(std::move(resPath), std::move(callback), key, num, true);
}

bool LuaFile::Exists(const std::string& path) {
    return FileUtils::IsFileExists(path);
}

std::string LuaMD5::GetMD5(std::string_view text) {
    return MD5Hash::Get(text);
}

} // namespace Vesk
