#include "launcher/update/UMainUpdateHelper.h"

#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/logging/ZLogger.h"
#include "launcher/update/GameUpdater.h"
#include "net/download/SWDownloadFile.h"

#include <filesystem>

namespace Vesk {

void UMainUpdateHelper::StartLoad(const std::string& filePath, int index) {
    _index = index;
    _outcome = std::make_shared<Outcome>();
    _loading = false;
    if (!GameUpdater::supportBreakPointResume) {
        const std::filesystem::path local = PathUtils::GetPDResRealFilePath(filePath);
        try {
            if (std::filesystem::is_directory(local.parent_path()))
                for (const std::string& stale :
                     FileUtils::ListFiles(local.parent_path().string(), local.filename().string() + "*.dlt?"))
                    // A download of the file that still runs, here or in another client, keeps what it writes: the
                    // new one waits for it and then starts afresh.
                    if (!SWDownloadFile::IsTemporaryInUse(stale))
                        FileUtils::DeleteFile(stale);
        } catch (const std::exception& error) {
            ZLogger::Error("Try to clear {0}*.dlt failed.({1})", local.string(), error.what());
        }
    }
    _loading = true;
    // The download holds its callback until it reports, so the callback must not hold the slot: a slot dropped while
    // its file loads (a run that ends at quit) would keep itself and its download for good.
    _nowLoader = GameUpdater::UpdateFile(filePath, [outcome = _outcome](int result) {
        outcome->done = true;
        outcome->result = result;
    });
}

bool UMainUpdateHelper::done() const {
    return _outcome && _outcome->done;
}

int UMainUpdateHelper::result() const {
    return _outcome ? _outcome->result : 0;
}

int64_t UMainUpdateHelper::Update() {
    return _loading && _nowLoader ? _nowLoader->Update() : 0;
}

void UMainUpdateHelper::Stop() {
    if (_nowLoader)
        _nowLoader->Cancel();
    _nowLoader = nullptr;
    _loading = false;
}

} // namespace Vesk
