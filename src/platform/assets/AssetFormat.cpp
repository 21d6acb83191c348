/*
 * Keeps one table for each kind of value, filled by the constructors of AssetFormat and
 * BundleOption and read by their lookups.
 */
#include "platform/assets/AssetFormat.h"

#include <map>

namespace Vesk {
namespace {

template <class T>
std::map<std::string_view, T>& Table() {
    // Made at first use, so objects at namespace scope in other source files can register whatever
    // the order of initialization.
    static std::map<std::string_view, T> table;
    return table;
}

template <class T>
T Lookup(std::string_view key) {
    const T* found = FindValue(Table<T>(), key);
    return found ? *found : nullptr;
}

} // namespace

AssetFormat::AssetFormat(std::string_view extension, Load load, Bake bake) : load(load), bake(bake) {
    // The table keeps only a view and a pointer, so the text and the format must outlive it.
    Table<const AssetFormat*>()[extension] = this;
}

const AssetFormat* AssetFormat::Of(const BundleEntry& entry) {
    return Lookup<const AssetFormat*>(entry.Extension());
}

BundleOption::BundleOption(std::string_view key, Apply apply) {
    Table<Apply>()[key] = apply;
}

BundleOption::Apply BundleOption::Find(std::string_view key) {
    return Lookup<Apply>(key);
}

} // namespace Vesk
