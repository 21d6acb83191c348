#include "diagnostics/telemetry/ApmSystemHelper.h"

#include "platform/object/Error.h"

#include <algorithm>

namespace Vesk {
namespace {

// Lines that the reports themselves cause, or that say nothing new about the device.
const std::vector<std::string> builtInSubstrings = {"CreateBinFile",
                                                    "Download Failed",
                                                    "Download File MD5",
                                                    "OnDownLoadFailed",
                                                    "download timeout",
                                                    "Disk full",
                                                    "CreateDir Failed",
                                                    "[SWDownloadFile]",
                                                    "[SWSinDownloader]",
                                                    "[SimpleDownloader]",
                                                    "<DownloadFile>",
                                                    "SNTcpProtocol",
                                                    "[SN]",
                                                    "[MD5Hash]",
                                                    "GameVersion:",
                                                    "cur rvl:1",
                                                    "Arbor/Code/Mend",
                                                    "Cannot Play a disabled VideoPlayer",
                                                    "need up RICType",
                                                    "has more than the 8 submeshes"};

} // namespace

std::string ApmSystemHelper::GetNewURL() {
    return {};
}

void ApmSystemHelper::SetMsgFilterEx(MsgFilterEx filter) {
    _msgFilterEx = std::move(filter);
}

void ApmSystemHelper::InitMsgFilterData() {
    _hasInit = true;
    _msgFilterORList = builtInSubstrings;
    _msgFilterANDList.clear();
}

void ApmSystemHelper::AddORFilterData(const std::vector<std::string>& substrings) {
    // Every text contains the empty one: taken, it would hold back every report from then on.
    if (std::ranges::any_of(substrings, &std::string::empty))
        throw ArgumentError("A filter substring of the telemetry reports is empty, and would hold back every report");
    EnsureInit();
    _msgFilterORList.insert(_msgFilterORList.end(), substrings.begin(), substrings.end());
}

void ApmSystemHelper::AddANDFilterData(const std::vector<std::string>& substrings) {
    // Beside others an empty substring asks for nothing more; alone, it would hold back every report.
    if (!substrings.empty() && std::ranges::all_of(substrings, &std::string::empty))
        throw ArgumentError(
            "A filter group of the telemetry reports has only empty substrings, and would hold back every report");
    EnsureInit();
    _msgFilterANDList.push_back(substrings);
}

bool ApmSystemHelper::MsgFilter(const std::string& text) {
    EnsureInit();
    if (text.empty())
        return true;
    // A script's filter may log, and so come back here: it is copied before it is called.
    if (const MsgFilterEx filter = _msgFilterEx; filter && filter(text))
        return true;
    const auto contains = [&text](const std::string& part) { return text.find(part) != text.npos; };
    if (std::ranges::any_of(_msgFilterORList, contains))
        return true;
    return std::ranges::any_of(_msgFilterANDList, [&](const std::vector<std::string>& group) {
        return !group.empty() && std::ranges::all_of(group, contains);
    });
}

void ApmSystemHelper::EnsureInit() {
    if (!_hasInit)
        InitMsgFilterData();
}

} // namespace Vesk
