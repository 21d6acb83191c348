#pragma once

#include "platform/object/Object.h"

#include <vector>

namespace Vesk {

class CommandBuffer;

/// The command buffers that run at the events of a camera or light, in the order of their attachment.
template <class Event>
class AttachedBuffers {
public:
    void Add(Event event, const Ref<CommandBuffer>& buffer) { _entries.emplace_back(event, buffer); }
    void Remove(Event event, const Ref<CommandBuffer>& buffer) { std::erase(_entries, std::pair(event, buffer)); }
    void Clear() { _entries.clear(); }
    const std::vector<std::pair<Event, Ref<CommandBuffer>>>& entries() const { return _entries; }

private:
    std::vector<std::pair<Event, Ref<CommandBuffer>>> _entries;
};

} // namespace Vesk
