#include "launcher/driver/SplitHoldFiles.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/logging/ZLogger.h"
#include "launcher/driver/DriverCommPaths.h"
#include "launcher/driver/UrlList.h"
#include "launcher/driver/WriteInPlace.h"
#include "platform/assets/TextAsset.h"
#include "platform/io/Binary.h"
#include "platform/io/File.h"
#include "platform/scene/SceneObject.h"
#include "resources/data/AssetList.h"

namespace Vesk {
namespace {

/// Whether the file where the scene's address list goes holds none that can be read: one that a kill or a power loss
/// left empty, cut short or full of zeros. In a package without a list of its own nothing else ever puts the list back,
/// and every start ended on the dialog that the configuration cannot be fetched.
bool IsUnreadableAddressList(const SplitHoldFiles::Record& record, const std::string& path) {
    if (record.path != DriverCommPaths::SHA_KEY_UrlListFilePath || !FileUtils::IsFileExists(path))
        return false;
    try {
        return !UrlList::FromJson(AsText(ReadFile(path)));
    } catch (const std::exception&) {
        return true;
    }
}

} // namespace

bool SplitHoldFiles::HasTag(ByteView bytes) {
    try {
        BinaryReader reader(bytes);
        return reader.ReadString() == DriverCommPaths::SHA_TAG;
    } catch (const DataError&) {
        return false;
    }
}

std::optional<SplitHoldFiles::Record> SplitHoldFiles::Read(ByteView bytes) {
    try {
        BinaryReader reader(bytes);
        if (reader.ReadString() != DriverCommPaths::SHA_TAG)
            return std::nullopt;
        Record record;
        record.path = reader.ReadString();
        const int32_t length = reader.Read<int32_t>();
        if (length < 0 || static_cast<size_t>(length) > reader.remaining())
            throw DataError("the length exceeds the data");
        const ByteView data = reader.ReadBytes(static_cast<uint64_t>(length));
        record.data.assign(data.begin(), data.end());
        return record;
    } catch (const DataError& error) {
        ZLogger::Error("[SHA_APP_SPLIT] damaged record: {0}", error.what());
        return std::nullopt;
    }
}

void SplitHoldFiles::Decide(const std::optional<Bytes>& packageList) {
    const std::string marker = PathUtils::GetPDResRealFilePath(DriverCommPaths::SHA_LocalSplitDataFlagFilePath);
    if (packageList) {
        if (!FileUtils::IsFileExists(marker))
            WriteInPlace(marker, *packageList);
        return;
    }
    if (FileUtils::IsFileExists(marker)) {
        // The lists were built from files that the package no longer holds. The marker goes last, so that a kill on
        // the way leaves it for the next start to finish the job.
        for (const std::string& list :
             {DriverCommPaths::LocalDriverVerFilePath, DriverCommPaths::SHA_GameVersionFilePath_local,
              DriverCommPaths::SHA_ExtraVersionFilePath_local})
            FileUtils::DeleteFile(PathUtils::GetPDResRealFilePath(TPHelper::GetTPPath(list)));
        FileUtils::DeleteFile(marker);
        ZLogger::Warning("[SHA_APP_SPLIT] del local version files");
    }
    Unpack();
}

void SplitHoldFiles::Unpack() {
    const Ref<SceneObject> holder = SceneObject::Find(DriverCommPaths::SHA_GO_NAME);
    if (!holder)
        return;
    if (const Ref list = holder->GetComponent<AssetList>()) {
        for (Ref<EngineObject>& entry : list->list) {
            const Ref text = As<TextAsset>(entry);
            if (!text)
                continue;
            const Bytes bytes = text->bytes();
            if (HasTag(bytes)) {
                std::optional<Record> record = Read(bytes);
                if (record && !IsSafeRelativeFilePath(record->path)) {
                    ZLogger::Warning("[SHA_APP_SPLIT] unsafe path skipped: {0}", record->path);
                    record.reset();
                }
                const std::string path = record ? PathUtils::GetPDResRealFilePath(record->path) : std::string();
                const bool isUnreadable = record && IsUnreadableAddressList(*record, path);
                if (isUnreadable)
                    ZLogger::Warning(
                        "[SHA_APP_SPLIT] {0} holds no address list that can be read; the scene's replaces it", path);
                // A failed write has logged its cause, and the next start tries the file again.
                if (record && (isUnreadable || !FileUtils::IsFileExists(path)) && WriteInPlace(path, record->data))
                    ZLogger::Warning("[SHA_APP_SPLIT] save {0}(size:{1})", path, record->data.size());
            }
            EngineObject::DestroyImmediate(entry);
            entry = nullptr;
        }
        list->list.clear();
    }
    EngineObject::DestroyImmediate(holder);
}

} // namespace Vesk
