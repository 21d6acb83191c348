#include "platform/web/BundleCache.h"

#include "platform/device/Application.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

/// The entries of the cache folder as last listed. An application update, or a repair, drops the cached versions of
/// each of thousands of paths in turn, all in one frame; listing thousands of entries for each would hold that frame
/// for seconds. So the listing is kept while nothing has added to the folder or taken from it since.
struct Listing {
    std::string folder;
    /// The folder as it was when listed: a folder made anew in its place is another one.
    struct Version {
        dev_t device = 0;
        ino_t inode = 0;
        timespec changedAt{};

        bool operator==(const Version& other) const {
            return device == other.device && inode == other.inode && changedAt.tv_sec == other.changedAt.tv_sec &&
                   changedAt.tv_nsec == other.changedAt.tv_nsec;
        }
    } version;
    uint64_t writes = 0;
    /// Each entry under every ending of its name that begins with an escaped slash, as every key does: so the entries
    /// whose name ends with a key are found without a walk through all of them.
    std::unordered_multimap<std::string, std::string> byEnding;

    static constexpr std::string_view Slash = "%2F";

    /// A content server's address names a file with its build number before the extension ("a_7.ab" for "a.ab"),
    /// while those who drop a file know only its plain path: so an entry is also found under its name without that
    /// number. None when the last part of the name carries no such number.
    static std::optional<std::string> UnnumberedOf(const std::string& name) {
        const size_t segment = name.rfind(Slash);
        const size_t stemStart = segment == name.npos ? 0 : segment + Slash.size();
        const size_t point = name.rfind('.');
        const size_t stemEnd = point == name.npos || point < stemStart ? name.size() : point;
        size_t digits = stemEnd;
        while (digits > stemStart && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        if (digits == stemEnd)
            return std::nullopt;
        if (digits > stemStart && name[digits - 1] == '-')
            --digits;
        if (digits == stemStart || name[digits - 1] != '_')
            return std::nullopt;
        return name.substr(0, digits - 1) + name.substr(stemEnd);
    }

    template <class F>
    static void ForEachEnding(const std::string& name, F f) {
        const auto endingsOf = [&](const std::string& form) {
            for (size_t at = form.find(Slash); at != form.npos; at = form.find(Slash, at + 1))
                f(form.substr(at));
        };
        endingsOf(name);
        if (const std::optional<std::string> unnumbered = UnnumberedOf(name))
            endingsOf(*unnumbered);
    }
    void Add(const std::string& name) {
        ForEachEnding(name, [&](std::string ending) { byEnding.emplace(std::move(ending), name); });
    }
    void Remove(const std::string& name) {
        ForEachEnding(name, [&](const std::string& ending) {
            const auto [first, last] = byEnding.equal_range(ending);
            for (auto entry = first; entry != last; ++entry)
                if (entry->second == name)
                    return void(byEnding.erase(entry));
        });
    }
};

std::mutex listingLock;
std::optional<Listing> listing;
/// Writes of this process, counted: one in the same clock tick as a listing may leave the folder's time as it was.
std::atomic<uint64_t> writes = 0;

std::optional<Listing::Version> VersionOf(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return std::nullopt;
    return Listing::Version{status.st_dev, status.st_ino, status.st_mtim};
}

/// Under `listingLock`: what the folder holds now, or none when it holds nothing.
Listing* CurrentListing(const std::string& folder) {
    const std::optional<Listing::Version> version = VersionOf(folder);
    if (!version) {
        listing.reset();
        return nullptr;
    }
    if (listing && listing->folder == folder && listing->version == *version && listing->writes == writes)
        return &*listing;
    Listing fresh{folder, *version, writes.load()};
    std::error_code unreadable;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, unreadable))
        fresh.Add(entry.path().filename());
    if (unreadable) {
        listing.reset();
        return nullptr;
    }
    return &listing.emplace(std::move(fresh));
}

std::string Folder() {
    return Application::persistentDataPath() + "/BundleCache";
}

/// One folder name for a whole path. It begins with an escaped slash, so it cannot lead out of the cache.
std::string KeyOf(std::string_view path) {
    return PercentEncode(ToLower(path.starts_with('/') ? std::string(path) : '/' + std::string(path)));
}

} // namespace

void BundleCache::ClearAllCachedVersions(const std::string& path) {
    const std::string key = KeyOf(path);
    std::scoped_lock lock(listingLock);
    Listing* const current = CurrentListing(Folder());
    if (!current)
        return;
    std::vector<std::string> matching;
    const auto [first, last] = current->byEnding.equal_range(key);
    for (auto entry = first; entry != last; ++entry)
        matching.push_back(entry->second);
    bool hasRemoved = false;
    for (const std::string& name : matching) {
        std::error_code failure;
        fs::remove_all(current->folder + '/' + name, failure);
        if (!failure)
            current->Remove(name);
        hasRemoved |= !failure;
    }
    // What this removed is gone from the listing already; the folder's new time stands for that.
    if (const std::optional<Listing::Version> version = VersionOf(current->folder); hasRemoved && version)
        current->version = *version;
    else if (hasRemoved)
        listing.reset();
}

bool BundleCache::ClearCache() {
    std::scoped_lock lock(listingLock);
    listing.reset();
    std::error_code error;
    fs::remove_all(Folder(), error);
    return !error;
}

void BundleCache::NoteWritten() {
    ++writes;
}

std::string BundleCache::FileOf(const std::string& url, int version) {
    const std::string address = url.substr(0, url.find_first_of("?#"));
    const size_t pathStart = std::min(address.find('/', address.find("://") + 3), address.size());
    return Format("{0}/{1}/{2}", Folder(), KeyOf(PercentDecode(address.substr(pathStart))), version);
}

} // namespace Vesk
