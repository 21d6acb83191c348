#include "platform/object/Delegate.h"

#include <algorithm>

namespace Vesk {

std::string DelegateBase::ToString() const {
    return *this ? "Delegate(" + ReadableName(*_target->description) + ")" : "";
}

bool operator==(const DelegateBase& a, const DelegateBase& b) {
    if (!a || !b)
        return !a && !b;
    return a._target->receiver == b._target->receiver && a._target->code == b._target->code;
}

bool MulticastBase::Contains(const DelegateBase& callback) const {
    return _entries && std::ranges::find(*_entries, callback) != _entries->end();
}

void MulticastBase::AddErased(const DelegateBase& callback) {
    if (!callback)
        return;
    auto entries = _entries ? *_entries : std::vector<DelegateBase>();
    entries.push_back(callback);
    _entries = std::make_shared<const std::vector<DelegateBase>>(std::move(entries));
}

void MulticastBase::RemoveErased(const DelegateBase& callback) {
    if (!Contains(callback))
        return;
    auto entries = *_entries;
    entries.erase(std::find(entries.rbegin(), entries.rend(), callback).base() - 1);
    _entries = entries.empty() ? nullptr : std::make_shared<const std::vector<DelegateBase>>(std::move(entries));
}

} // namespace Vesk
