/*
 * Keeps numbers, objects and keywords by id. Entries stay sorted by id for binary search, and each
 * refers by offset and count to its run in one shared float array, which has no gaps. Setters
 * reach their entry through FindOrAdd, and SetNumbers lays out the array; the vector and matrix
 * getters copy out through Read.
 */
#include "platform/graphics/ShaderValues.h"

#include "platform/object/Containers.h"

#include <cstring>

namespace Vesk {

void ShaderValues::SetNumbers(int id, std::span<const float> numbers, bool isColor) {
    Entry& entry = FindOrAdd(id);
    // An unchanged count is overwritten in place. Otherwise the old run is cut out, the runs
    // behind it move down, and the new run goes to the end. With runs of 4 at 0 and 1 at 4,
    // growing the first to 16 puts the second at 0 and the first at 1.
    if (numbers.size() != entry.count) {
        const auto old = _numbers.begin() + entry.offset;
        _numbers.erase(old, old + entry.count);
        for (Entry& other : _entries)
            if (other.offset > entry.offset)
                other.offset -= entry.count;
        entry.offset = uint32_t(_numbers.size());
        entry.count = uint32_t(numbers.size());
        _numbers.resize(_numbers.size() + numbers.size());
    }
    entry.isColor = isColor;
    std::ranges::copy(numbers, _numbers.begin() + entry.offset);
}

void ShaderValues::SetVectors(int id, std::span<const Vector4> values) {
    SetNumbers(id, {reinterpret_cast<const float*>(values.data()), values.size() * 4});
}

void ShaderValues::SetColor(int id, Color value) {
    SetNumbers(id, std::array{value.r, value.g, value.b, value.a}, true);
}

void ShaderValues::Overlay(const ShaderValues& other) {
    // Numbers and object are both replaced, so an entry that has only a texture there loses its
    // numbers here. Keywords stay as they are.
    for (const Entry& entry : other._entries) {
        SetNumbers(entry.id, other.NumbersOf(entry), entry.isColor);
        SetObject(entry.id, entry.object);
    }
}

const ShaderValues::Entry* ShaderValues::Find(int id) const {
    const auto found = std::ranges::lower_bound(_entries, id, {}, &Entry::id);
    return found != _entries.end() && found->id == id ? &*found : nullptr;
}

Vector4 ShaderValues::GetVector(int id) const {
    Vector4 value;
    Read(id, &value, sizeof value);
    return value;
}

Matrix4x4 ShaderValues::GetMatrix(int id) const {
    Matrix4x4 value;
    Read(id, &value, sizeof value);
    return value;
}

Ref<Texture> ShaderValues::GetTexture(int id) const {
    const Entry* entry = Find(id);
    return entry ? As<Texture>(entry->object) : nullptr;
}

// An id is listed at most once, so removing the first match is enough.
void ShaderValues::SetKeyword(int id, bool isEnabled) {
    if (!isEnabled)
        RemoveFirst(_keywords, id);
    else if (!HasKeyword(id))
        _keywords.push_back(id);
}

bool ShaderValues::HasKeyword(int id) const {
    return Contains(_keywords, id);
}

void ShaderValues::Clear() {
    _entries.clear();
    _numbers.clear();
    _keywords.clear();
}

// An insertion moves entries, so references from earlier calls no longer hold.
ShaderValues::Entry& ShaderValues::FindOrAdd(int id) {
    const auto found = std::ranges::lower_bound(_entries, id, {}, &Entry::id);
    return found != _entries.end() && found->id == id ? *found : *_entries.insert(found, {id});
}

void ShaderValues::Read(int id, void* to, size_t capacity) const {
    // A shorter value fills only the front: one float read as a vector sets just its first
    // component.
    if (const Entry* entry = Find(id); entry && entry->count > 0)
        std::memcpy(to, &_numbers[entry->offset], std::min(capacity, entry->count * sizeof(float)));
}

} // namespace Vesk
