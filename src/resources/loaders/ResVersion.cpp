/*
 * Answers what the server's version list says of a path, compares it with the local list to tell
 * where the resource is, and installs downloaded files. The lookups go straight to
 * `GameVersionMgr`. Both ways of installing, from bytes or by moving a file, end by marking the
 * path as updated there, and do so after the file is in place, so that a failed install is not
 * recorded.
 */
#include "resources/loaders/ResVersion.h"

#include "core/files/FileUtils.h"
#include "core/files/FileUtils_ex.h"
#include "core/files/MD5Hash.h"
#include "core/logging/ZLogger.h"
#include "core/versions/GameVersionMgr.h"
#include "core/versions/ReleaseInTheWay.h"
#include "platform/io/File.h"
#include "resources/manager/ResManagerConfig.h"

#include <filesystem>

namespace Vesk {

namespace {

/// The tens digit of a resource type is its level of optional content.
int LocationOf(int resType, bool isInstalled) {
    // A type of 24 gives 4 while the copy on the device is out of date, and 1 once it is current.
    return isInstalled ? 1 : resType % 10;
}

} // namespace

std::string ResVersion::GetResVersion(const std::string& filePath) const {
    return GameVersionMgr::Instance()->GetServerResVersion(filePath);
}

int64_t ResVersion::GetResByte(const std::string& filePath) const {
    return GameVersionMgr::Instance()->GetServerResByte(filePath);
}

int ResVersion::GetResSvnVersion(const std::string& filePath) const {
    return GameVersionMgr::Instance()->GetServerResSvnVersion(filePath);
}

int ResVersion::GetResType(const std::string& filePath) const {
    // This is the type as listed, tens digit included: 24 stays 24, where `GetResVVT` gives 4 or
    // 1.
    return GameVersionMgr::Instance()->GetServerResType(filePath);
}

bool ResVersion::GetResVVT(const std::string& filePath, std::string& version, int& ver, int& type) const {
    const Ref<GameVersionMgr> lists = GameVersionMgr::Instance();
    if (!lists->GetServerResVVT(filePath, version, ver, type))
        return false;
    std::string localVersion;
    int localVer = 0;
    const bool isListed = lists->GetLocalResVV(filePath, localVersion, localVer);
    // A path that the local list lacks counts as not installed, whatever the local values hold.
    type = LocationOf(type, isListed && localVersion == version && localVer == ver);
    return true;
}

bool ResVersion::GetResVT(const std::string& filePath, std::string& version, int& type) const {
    const Ref<GameVersionMgr> lists = GameVersionMgr::Instance();
    if (!lists->GetServerResVT(filePath, version, type))
        return false;
    std::string localVersion;
    const bool isListed = lists->GetLocalResV(filePath, localVersion);
    type = LocationOf(type, isListed && localVersion == version);
    return true;
}

bool ResVersion::SavePDRes(const std::string& filePath, const std::string& version, ByteView content) const {
    // The hash and the path are checked before the disk is touched, so bad bytes or a path that is
    // refused leave the present file as it was.
    if (MD5Hash::Get(content) != version) {
        ZLogger::Error("Download Res not correct {0}", filePath);
        return false;
    }
    if (!IsSafeRelativePath(filePath)) {
        ZLogger::Error("SavePDRes Failed {0}", filePath);
        return false;
    }
    // What an older release left where the file goes failed every save of it, as it did the downloads.
    const std::string target = ResManagerConfig::GetPDResRealFilePath(filePath);
    // Both clearings must come before the write, since a file cannot be created where a folder of
    // that name stands.
    ClearOlderReleaseInTheWay(filePath, "[SavePDRes]");
    FileUtils::ClearFolderInTheWay(target);
    if (!FileUtils::CreateBinFile(target, content)) {
        ZLogger::Error("SavePDRes Failed {0}", filePath);
        return false;
    }
    GameVersionMgr::Instance()->MarkAppendUpdated(filePath);
    return true;
}

int ResVersion::MovePDRes(const std::string& filePath, const std::string& srcRealFilePath,
                          const std::string& dstRealFilePath) const {
    return MovePDRes(filePath, srcRealFilePath, dstRealFilePath,
                     FileUtils::GenFileMD5(dstRealFilePath) == GetResVersion(filePath));
}

int ResVersion::MovePDRes(const std::string& filePath, const std::string& srcRealFilePath,
                          const std::string& dstRealFilePath, bool isDestinationCurrent) const {
    std::error_code failure;
    if (isDestinationCurrent) {
        FileUtils::DeleteFile(srcRealFilePath);
        ZLogger::Error("[MovePDRes] {0} already exist", dstRealFilePath);
    } else {
        // The error code form does not throw. An existing destination file is replaced, and a move
        // between file systems fails and is handled below.
        std::filesystem::rename(srcRealFilePath, dstRealFilePath, failure);
    }
    if (failure) {
        // The source is deleted here as well, so it is not kept for another try: the caller has to
        // download it again.
        FileUtils::DeleteFile(srcRealFilePath);
        ZLogger::Error("[MovePDRes] {0}->{1} failed", srcRealFilePath, dstRealFilePath);
        return MPDR_FAILED;
    }
    // A copy that is kept is recorded too, or every load would download it again.
    GameVersionMgr::Instance()->MarkAppendUpdated(filePath);
    return isDestinationCurrent ? MPDR_KEEP : MPDR_SUCCESS;
}

std::string ResVersion::GetMainAssetName(const std::string& resPath) {
    const std::string fileName = FileUtils_ex::GetFileName(resPath);
    // The last point counts: "ui/main.v2.ab" gives "main.v2".
    const size_t point = fileName.rfind('.');
    ZLogger::Assert(point != std::string::npos);
    return fileName.substr(0, point);
}

} // namespace Vesk
