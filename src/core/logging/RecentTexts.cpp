#include "core/logging/RecentTexts.h"

#include <algorithm>

namespace Vesk {

bool RecentTexts::Repeats(const std::string& text) {
    if (std::ranges::find(_texts, text) != _texts.end())
        return true;
    _texts.push_back(text);
    if (_texts.size() > _capacity)
        _texts.pop_front();
    return false;
}

} // namespace Vesk
