#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Object.h"

namespace Vesk {

/// What the version lists say about a resource, and the installing of one that was downloaded.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ResVersion final : public Object {
public:
    static constexpr int MPDR_SUCCESS = 1;
    static constexpr int MPDR_KEEP = 0;
    static constexpr int MPDR_FAILED = -1;
    /// Named beside the others for scripts that test for it; no move gives it.
    static constexpr int MPDR_OKCHECK = 0;

    /// The server's MD5, size, build number and resource type: "", -1, 0 and 0 for a path that it does not list.
    std::string GetResVersion(const std::string& filePath) const;
    int64_t GetResByte(const std::string& filePath) const;
    int GetResSvnVersion(const std::string& filePath) const;
    int GetResType(const std::string& filePath) const;

    /// Whether the server lists the path. `type` says where it is: 1 on the device, 2 or 3 on the server and to be
    /// kept, 4 or 5 on the server and not to be kept. The installed copy counts when its MD5 and build number are
    /// current.
    bool GetResVVT(const std::string& filePath, OUT std::string& version, OUT int& ver, OUT int& type) const;
    /// The same, but the MD5 alone decides.
    bool GetResVT(const std::string& filePath, OUT std::string& version, OUT int& type) const;

    /// Installs bytes whose MD5 is `version`.
    bool SavePDRes(const std::string& filePath, const std::string& version, ByteView content) const;
    /// Installs a verified download, unless the destination is current already. The source is gone afterwards.
    int MovePDRes(const std::string& filePath, const std::string& srcRealFilePath,
                  const std::string& dstRealFilePath) const;
    /// The same, for a caller that has hashed the destination.
    NO_SCRIPT int MovePDRes(const std::string& filePath, const std::string& srcRealFilePath,
                            const std::string& dstRealFilePath, bool isDestinationCurrent) const;

    /// The file name without its folder and extension.
    static std::string GetMainAssetName(const std::string& resPath);
};

} // namespace Vesk
