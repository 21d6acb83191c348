#pragma once

#include "platform/object/Error.h"
#include "platform/object/Marks.h"

#include <deque>
#include <vector>

namespace Vesk {

/// Texts that scripts and native code share by number, so that a path need not cross the border on every call.
class SCRIPT_CLASS("Vesk") StrForCS {
public:
    /// Gives the next id, from 0, also for a text that is there already.
    static int AddStr(std::string text) {
        _strList.push_back(std::move(text));
        return static_cast<int>(_strList.size() - 1);
    }
    /// Throws RangeError for an unknown id. The text stays where it is for the whole run.
    static const std::string& GetStr(int id) { return At(_strList, id); }
    static std::vector<std::string> GetAllStr() { return {_strList.begin(), _strList.end()}; }

private:
    static inline std::deque<std::string> _strList;
};

} // namespace Vesk
