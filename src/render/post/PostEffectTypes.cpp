/*
 * Keeps one process-wide list of effect types, sorted by name and free of duplicates. Add guards
 * both rules, and Find and Add look names up through IndexOf.
 */
#include "render/post/PostEffectTypes.h"

#include "platform/object/Format.h"

namespace Vesk {
namespace {

// Kept in the order of the effects' names, which is the order content and scripts see.
std::vector<PostEffectTypes::Entry>& Registry() {
    // Built on the first call, so effects can register from initialisers in other source files
    // whatever order those run in.
    static std::vector<PostEffectTypes::Entry> entries;
    return entries;
}

} // namespace

void PostEffectTypes::Add(Entry entry) {
    if (IndexOf(entry.name) >= 0)
        throw ArgumentError(Format("The post effect {0} is registered twice", entry.name));
    auto& entries = Registry();
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry.name,
                                     [](const std::string& name, const Entry& e) { return name < e.name; });
    // Inserting moves later entries and may reallocate, so indexes and references obtained before
    // an Add may no longer fit.
    entries.insert(at, std::move(entry));
}

const PostEffectTypes::Entry& PostEffectTypes::Find(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0)
        throw ArgumentError(Format("No post effect is named {0}", name));
    return Registry()[size_t(index)];
}

int PostEffectTypes::IndexOf(std::string_view name) {
    const auto& entries = Registry();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return int(i);
    return -1;
}

const std::vector<PostEffectTypes::Entry>& PostEffectTypes::All() {
    return Registry();
}

} // namespace Vesk
