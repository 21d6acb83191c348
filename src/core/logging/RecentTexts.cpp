/*
 * Answers whether a text equals a remembered one; a hit does not refresh its place, so a text that
 * keeps repeating still ages out after enough new ones.
 */
#include "core/logging/RecentTexts.h"

#include "platform/crypto/Md5.h"

#include <algorithm>

namespace Vesk {

bool RecentTexts::Repeats(const std::string& text) {
    Entry entry{text.size(), text.substr(0, MostWholeBytes), {}};
    if (text.size() > MostWholeBytes) {
        Md5 digest;
        digest.Add(AsBytes(text));
        entry.digest = digest.Finish();
    }
    if (std::ranges::find(_texts, entry) != _texts.end())
        return true;
    _texts.push_back(std::move(entry));
    if (_texts.size() > _capacity)
        _texts.pop_front();
    return false;
}

} // namespace Vesk
