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

namespace {

/// The list itself while this multicast is its only holder, else null. A call under way holds the list too, and so do
/// copies of the multicast: those go on seeing it as it was.
std::vector<DelegateBase>* Unshared(const std::shared_ptr<const std::vector<DelegateBase>>& entries) {
    if (!entries)
        return nullptr;
    // A copy let go on another thread, such as a listener list that a worker has called, must have ended its reads of
    // the list before it is written. The count itself is read without order, so a holder taken and let go around the
    // reading orders what those threads did before it: each change of the count is ordered.
    std::shared_ptr<const std::vector<DelegateBase>> probe = entries;
    const bool isAlone = probe.use_count() == 2;
    probe.reset();
    // Every list is made below without const, so writing to one that nobody else holds is sound.
    return isAlone ? const_cast<std::vector<DelegateBase>*>(entries.get()) : nullptr;
}

} // namespace

void MulticastBase::AddErased(const DelegateBase& callback) {
    if (!callback)
        return;
    // A copy for each addition made a list of thousands, such as the texts that follow the screen's size, cost the
    // square of their count to build.
    if (std::vector<DelegateBase>* own = Unshared(_entries))
        return own->push_back(callback);
    auto entries = std::make_shared<std::vector<DelegateBase>>();
    entries->reserve((_entries ? _entries->size() : 0) + 1);
    if (_entries)
        entries->assign(_entries->begin(), _entries->end());
    entries->push_back(callback);
    _entries = std::move(entries);
}

void MulticastBase::RemoveErased(const DelegateBase& callback) {
    if (!_entries)
        return;
    const auto found = std::find(_entries->rbegin(), _entries->rend(), callback);
    if (found == _entries->rend())
        return;
    const auto at = static_cast<std::ptrdiff_t>(_entries->size()) - 1 - (found - _entries->rbegin());
    if (_entries->size() == 1) {
        _entries = nullptr;
    } else if (std::vector<DelegateBase>* own = Unshared(_entries)) {
        // The entry may be the last to hold what its callback captured, whose end may change this very list: it ends
        // once the list is whole again.
        const DelegateBase removed = std::move((*own)[static_cast<size_t>(at)]);
        own->erase(own->begin() + at);
    } else {
        auto entries = std::make_shared<std::vector<DelegateBase>>(*_entries);
        entries->erase(entries->begin() + at);
        _entries = std::move(entries);
    }
}

} // namespace Vesk
