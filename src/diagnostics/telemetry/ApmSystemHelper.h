#pragma once

#include "platform/object/Delegate.h"

#include <string>
#include <vector>

namespace Vesk {

/// The filter that keeps log lines out of the telemetry reports, and the hook through which a patch may move the
/// endpoint. Main thread only.
class SCRIPT_CLASS("Vesk") ApmSystemHelper {
public:
    /// Gives true for a text that must not be reported.
    using MsgFilterEx = Delegate<bool(const std::string& text)>;

    /// Another endpoint than the configured one; empty keeps that. A patch may replace it.
    PATCHABLE static std::string GetNewURL();

    PATCHABLE static void SetMsgFilterEx(MsgFilterEx filter);
    /// Back to the built-in substrings, and no groups.
    PATCHABLE static void InitMsgFilterData();
    /// A text that holds any of these is not reported. An empty substring is refused, and then none is added.
    PATCHABLE static void AddORFilterData(const std::vector<std::string>& substrings);
    /// A text that holds all of these is not reported. An empty group filters nothing; one of only empty substrings
    /// is refused.
    PATCHABLE static void AddANDFilterData(const std::vector<std::string>& substrings);
    /// True for an empty text and for one that the filters reject. Letter case counts.
    PATCHABLE static bool MsgFilter(const std::string& text);

private:
    static void EnsureInit();

    static inline MsgFilterEx _msgFilterEx;
    static inline std::vector<std::string> _msgFilterORList;
    static inline std::vector<std::vector<std::string>> _msgFilterANDList;
    static inline bool _hasInit = false;
};

} // namespace Vesk
