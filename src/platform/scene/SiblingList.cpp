/*
 * Holds siblings in order and makes removal cheap near both ends. Remove erases a late match at
 * once but only nulls an early one, counting it in _gaps; Close then drops the nulls in one pass
 * before the list is read, edited or taken. Add can skip Close, since appending keeps the order.
 */
#include "platform/scene/SiblingList.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace Vesk {

const std::vector<Ref<SceneObject>>& SiblingList::items() const {
    Close();
    return _items;
}

std::vector<Ref<SceneObject>>& SiblingList::Edit() {
    Close();
    return _items;
}

void SiblingList::Add(Ref<SceneObject> object) {
    _items.push_back(std::move(object));
}

void SiblingList::Remove(const SceneObject* object) {
    // From both ends at once: what goes is mostly the newest, or, when many go together, the oldest.
    const auto is = [&](size_t i) { return _items[i].identity() == static_cast<const Object*>(object); };
    for (size_t front = _front, back = _items.size(); front < back;) {
        if (is(--back)) {
            _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(back));
            return;
        }
        if (front < back && is(front)) {
            _items[front] = nullptr;
            ++_gaps;
            // After removing A from A, B, C, slot 0 is null and _front is 1, so the search for B
            // starts there.
            while (_front < _items.size() && !_items[_front].identity())
                ++_front;
            return;
        }
        ++front;
    }
}

std::vector<Ref<SceneObject>> SiblingList::TakeAll() {
    Close();
    return std::exchange(_items, {});
}

void SiblingList::Close() const {
    if (std::exchange(_gaps, 0) > 0)
        std::erase_if(_items, [](const Ref<SceneObject>& item) { return !item.identity(); });
    _front = 0;
}

} // namespace Vesk
