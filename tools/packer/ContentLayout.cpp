#include "packer/ContentLayout.h"

#include "platform/assets/Bundle.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/Resources.h"
#include "platform/crypto/Md5.h"
#include "platform/io/File.h"
#include "platform/io/Nrbf.h"
#include "platform/io/ZipArchive.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <set>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

std::string Md5Of(ByteView bytes) {
    Md5 md5;
    md5.Add(bytes);
    return md5.Finish();
}

std::string Line(const std::string& path, ByteView bytes, int revision) {
    return Format("{0},{1},{2},{3}", path, Md5Of(bytes), bytes.size(), revision);
}

/// "a/b.ab" with 12 is "a/b_12.ab", as the content server names its files.
std::string Versioned(const std::string& path, int revision) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return Format("{0}_{1}", path, revision);
    return Format("{0}_{1}{2}", path.substr(0, dot), revision, path.substr(dot));
}

/// Whether the name holds what a client's download address of it would read as something else: "#" and "?" end the
/// address's path, "%" and two hexadecimal digits stand for another character, and braces are the places that the
/// update flow fills in the address. A backslash is a folder separator to the client and not to the packer, so the
/// two would put the revision into different places of the name.
bool HoldsAddressMarks(std::string_view name) {
    if (name.find_first_of("#?{}\\") != name.npos)
        return true;
    for (size_t at = name.find('%'); at != name.npos; at = name.find('%', at + 1))
        if (at + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(name[at + 2])))
            return true;
    return false;
}

/// The lines of the version lists part their fields at commas and take no quoting, and a client downloads what they
/// name from an address made of the name.
void CheckListName(std::string_view what, const std::string& name) {
    if (name.empty())
        throw DataError(Format("{0} is empty", what));
    if (name.find_first_of(",\r\n") != name.npos)
        throw DataError(
            Format("{0} \"{1}\" holds a comma or a line break, which the version lists cannot carry", what, name));
    if (name.starts_with('#'))
        throw DataError(Format("{0} \"{1}\" starts with \"#\", which the game list reads as a heading", what, name));
    if (HoldsAddressMarks(name))
        throw DataError(Format("{0} \"{1}\" holds \"#\", \"?\", a brace, a backslash or \"%\" and two hexadecimal "
                               "digits, which a client's download address would read as something else",
                               what, name));
}

/// The date of every entry of an update package, 1980-01-02: an archive holds no date before 1980, and dates its
/// entries in the packer's time zone, which may put the first day of 1980 into 1979.
constexpr int64_t PackageTime = 315619200;

/// A name that becomes a single folder or file of the server's tree.
void CheckPlainName(std::string_view what, const std::string& name) {
    CheckListName(what, name);
    if (name == "." || name == ".." || name.find_first_of("/\\") != name.npos || !IsSafeRelativePath(name))
        throw DataError(Format("{0} \"{1}\" must be a plain name, without a folder", what, name));
}

constexpr size_t NameLimit = PackedContent::NameLimit;
/// A client downloads or extracts a file beside its place under its name with one of these, and the server's tree is
/// written the same way under the versioned name.
constexpr std::string_view ClientSuffix = ".dlt1";
constexpr std::string_view ServerSuffix = PackedContent::TemporarySuffix;
/// A client writes its launcher files, and the files it takes out of its application, in one step under the name, a
/// dot and its process id before the suffix: room for the longest id a system gives, 4194304.
constexpr size_t ClientProcessIdRoom = 8;

/// A name that fits on the packer's disk may not fit there once it is versioned or given a suffix: the pack then
/// stopped midway, or a client could never store the file.
void CheckNameLengths(const std::string& path, int revision) {
    const auto nameOf = [](std::string_view path) { return path.substr(path.rfind('/') + 1); };
    const std::string_view name = nameOf(path);
    const size_t longest = std::max(name.size() + ClientProcessIdRoom + ClientSuffix.size(),
                                    nameOf(Versioned(path, revision)).size() + ServerSuffix.size());
    if (longest > NameLimit)
        throw DataError(Format("The file \"{0}\" has a name of {1} bytes, which a server or a client stores as one of "
                               "{2}, more than the {3} bytes that a name in a folder can have",
                               path, name.size(), longest, NameLimit));
}

/// A zip archive names its entries in UTF-8 without control characters, but for the tab, so an update package could
/// not carry such a file, nor its own list when the package's name held one, and the pack stopped halfway through
/// the server's tree.
void CheckEntryName(const std::string& package, const std::string& name) {
    const auto control =
        std::ranges::find_if(name, [](unsigned char letter) { return letter < 0x20 && letter != '\t'; });
    if (control != name.end())
        throw DataError(Format("the package \"{0}\" cannot carry \"{1}\": a zip archive names no entry with the "
                               "control character {2:X2}",
                               package, name, static_cast<int>(static_cast<unsigned char>(*control))));
}

/// A client picks the packages of a game list by their names: a base package holds "up_bb_", the major version that
/// the client has installed and "_", optional content holds "up_d_", and a common package "up_c_" with its sequence
/// number after the second "_", which the client compares with the one it has installed. Of the base and common
/// packages it picks, it downloads only those whose names start so: one that only holds the prefix would be counted
/// in the update's sizes and progress, and never come.
bool IsDownloadedByClients(const std::string& name) {
    if (name.find("up_d_") != name.npos)
        return true;
    constexpr std::string_view base = "up_bb_";
    if (name.starts_with(base)) {
        const size_t end = name.find_first_not_of("0123456789", base.size());
        return end != base.size() && end != name.npos && name[end] == '_';
    }
    const std::vector<std::string> parts = Split(name, '_');
    return name.starts_with("up_c_") && ParseInt64(parts.at(2)).has_value();
}

bool StartsWithAny(const std::string& path, const std::vector<std::string>& prefixes) {
    return std::ranges::any_of(prefixes, [&](const std::string& prefix) { return path.starts_with(prefix); });
}

/// The lists of texts by name that a list bundle of the release holds, the way a client reads them; empty when the
/// release has no such bundle.
std::map<std::string, std::vector<std::string>> ReadLists(const PackedContent& content, const std::string& path) {
    std::map<std::string, std::vector<std::string>> lists;
    const Bytes* bundle = FindValue(content.files, path);
    if (!bundle)
        return lists;
    // A client's start-up reads a list bundle through its simple loader, which takes the asset that the bundle names
    // last, whatever the others are called.
    const BundleFile file = BundleFile::Parse(*bundle);
    const Ref<Bundle> opened = Bundle::Open(file);
    const std::vector<std::string> names = opened->GetAllAssetNames();
    opened->Unload(true);
    if (names.empty())
        return lists;
    const BundleEntry& entry = *std::ranges::find(file.entries, names.back(), &BundleEntry::path);
    // A client reads the asset's bytes, and has no lists when they are not of the format.
    Any read;
    try {
        read = Nrbf::Read(entry.data);
    } catch (const DataError&) {
        return lists;
    }
    if (const auto* map = Nrbf::Peek<Nrbf::TextMap>(read))
        for (const auto& [key, value] : *map)
            if (const auto* texts = Nrbf::Peek<Nrbf::Sequence>(value))
                for (const Any& text : *texts)
                    if (const auto* name = Nrbf::Peek<std::string>(text))
                        lists[key].push_back(*name);
    return lists;
}

/// What a version list names of a file: its digest, size and revision.
struct Listed {
    std::string md5;
    int64_t size = 0;
    int revision = 0;
};

/// The file lines of a version list's text, by path. A client skips a byte-order mark that an editor put in front, and
/// takes a CR before a line feed for a blank, so this does too.
void ReadListLines(std::string_view text, std::map<std::string, Listed>& files) {
    for (const std::string& line : Split(WithoutByteOrderMark(text), '\n')) {
        const std::vector<std::string> fields = Split(line, ',');
        if (fields.size() < 4 || fields[0].empty() || fields[0].starts_with('#'))
            continue;
        const auto size = ParseInt64(fields[2]);
        const auto revision = ParseInt(fields[3]);
        if (size && revision)
            files[fields[0]] = {fields[1], *size, *revision};
    }
}

/// The files that the lists published in a server's tree under `root` name, and the game list's revision, which the
/// launcher's list there gives; none, and 0, for a tree whose lists are missing or cannot be read.
std::map<std::string, Listed> ReadPublished(const std::string& root, const std::string& prefix, int& listRevision) {
    listRevision = 0;
    std::map<std::string, Listed> published;
    try {
        const std::string launcherList = root + prefix + "DriverVersion.txt";
        if (!fs::is_regular_file(launcherList))
            return {};
        ReadListLines(AsText(ReadFile(launcherList)), published);
        const Listed* gameList = FindValue(published, prefix + "GameVersion.ab");
        if (!gameList)
            return {};
        for (const BundleEntry& entry :
             BundleFile::Parse(ReadFile(root + Versioned(prefix + "GameVersion.ab", gameList->revision))).entries)
            ReadListLines(AsText(entry.data), published);
        listRevision = gameList->revision;
        return published;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

std::map<std::string, int> ContentLayout::KeptRevisions(const PackedContent& content, const std::string& folder) const {
    const std::string root = folder + "/" + updateValue + "/res/";
    int listRevision = 0;
    // A tree whose lists cannot be read gives its files no revision to keep: each is listed under this one.
    const std::map<std::string, Listed> published = ReadPublished(root, Prefix(), listRevision);
    std::map<std::string, int> kept;
    for (const auto& [path, bytes] : content.files) {
        const Listed* listed = FindValue(published, path);
        if (!listed || listed->revision > revision || listed->size != std::ssize(bytes) || listed->md5 != Md5Of(bytes))
            continue;
        const std::string stored = root + Versioned(path, listed->revision);
        std::error_code error;
        if (fs::is_regular_file(stored, error) && ReadFile(stored) == bytes)
            kept[path] = listed->revision;
    }
    return kept;
}

void ContentLayout::RefuseDependenciesOnNothing(const PackedContent& content) const {
    const std::string dependencyList = Prefix() + "abDepList.ab";
    const auto dependencies = ReadLists(content, dependencyList);
    const auto variants = ReadLists(content, Prefix() + "abVarList.ab");
    for (const auto& [bundle, names] : dependencies)
        for (const std::string& name : names) {
            // A client asks for the dependency's name up to its last dot, followed by the variant of the device.
            // Without variants that is ".ab", and a file of no other name can answer; which variants a release
            // carries is the variant list's to say.
            const std::string bare = name.substr(0, name.rfind('.'));
            if (const auto* listed = FindValue(variants, bare); listed && !listed->empty())
                continue;
            if (!content.files.contains(bare + ".ab"))
                throw DataError(Format("{0}: \"{1}\" depends on \"{2}\", but the release has no bundle \"{3}\", so "
                                       "no client can ever load it",
                                       dependencyList, bundle, name, bare + ".ab"));
        }
}

void ContentLayout::RefuseDependencyCycles(const PackedContent& content) const {
    const std::string dependencyList = Prefix() + "abDepList.ab";
    const auto dependencies = ReadLists(content, dependencyList);
    const auto variants = ReadLists(content, Prefix() + "abVarList.ab");
    // A client loads a bundle's dependencies before the bundle, and fails every bundle of a cycle: it names a
    // dependency by its path up to the last dot and the variant of the device's level, or ".ab" without variants.
    size_t levels = 1;
    for (const auto& [bare, names] : variants)
        levels = std::max(levels, names.size());
    for (size_t level = 0; level < levels; ++level) {
        const auto resolve = [&](const std::string& name) {
            const std::string bare = name.substr(0, name.rfind('.'));
            const auto* names = FindValue(variants, bare);
            if (!names || names->empty())
                return bare + ".ab";
            return bare + "." + (*names)[std::min(level, names->size() - 1)];
        };
        // Depth first, in a loop of its own: a chain may be thousands deep.
        enum class Mark { Open, Done };
        std::map<std::string, Mark> marks;
        for (const auto& [start, ignored] : dependencies) {
            if (marks.contains(start))
                continue;
            std::vector<std::pair<std::string, size_t>> path = {{start, 0}};
            marks[start] = Mark::Open;
            while (!path.empty()) {
                auto& [bundle, next] = path.back();
                const auto* names = FindValue(dependencies, bundle);
                if (!names || next == names->size()) {
                    marks[bundle] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                const std::string dependency = resolve((*names)[next++]);
                const auto mark = marks.find(dependency);
                if (mark == marks.end()) {
                    marks[dependency] = Mark::Open;
                    path.emplace_back(dependency, 0);
                } else if (mark->second == Mark::Open) {
                    std::string cycle;
                    for (auto at = std::ranges::find(path, dependency, &std::pair<std::string, size_t>::first);
                         at != path.end(); ++at)
                        cycle += Format("\"{0}\" -> ", at->first);
                    throw DataError(Format("{0}: {1}\"{2}\" is a cycle of dependencies, and no client can load "
                                           "a bundle of it",
                                           dependencyList, cycle, dependency));
                }
            }
        }
    }
}

void ContentLayout::RefuseWithoutFirstScene(const PackedContent& content) {
    const Bytes* builtin = FindValue(content.files, std::string(Resources::BundleName));
    const auto isFirstScene = [](const BundleEntry& entry) {
        return entry.Extension() == ".scene" && entry.BareName() == FirstScene;
    };
    if (!builtin || std::ranges::none_of(BundleFile::Parse(*builtin).entries, isFirstScene))
        throw DataError(Format("the application has no scene \"{0}\" in {1}, which a client starts with", FirstScene,
                               Resources::BundleName));
}

void ContentLayout::FollowLauncher(const PackedContent& content) {
    const Bytes* builtin = FindValue(content.files, std::string(Resources::BundleName));
    const Type* launcher = Type::Find(LauncherClass);
    if (!builtin || !launcher)
        return;
    const std::string settingsFile(PackedContent::SettingsFile);
    const PackageSettings settings(FindValue(content.files, settingsFile), settingsFile);
    const Ref<Bundle> bundle = Bundle::Open(BundleFile::Parse(*builtin));
    const ScopeExit close([&] { bundle->Unload(true); });
    if (bundle->FindScene(FirstScene).empty())
        return;
    for (const Ref<SceneObject>& root : bundle->BuildScene(FirstScene)) {
        const ScopeExit destroy([&] { DestroyImmediate(root); });
        for (const Ref<Component>& component : root->GetComponentsInChildren(TypeRef(launcher), true))
            for (auto [field, value] : {std::pair{"themeParkName", &variant}, {"themeParkMapContent", &mapVariant}})
                if (const Field* found = launcher->FindField(field))
                    *value = found->GetValue(component).Get<std::string>();
    }
}

bool ContentLayout::IsLauncherFile(const std::string& path) const {
    const std::vector<std::string> files = {
        Prefix() + "GameVersion.ab",
        "arbor.jar",
        MapPrefix() + "Arbor/Driver/INContent.ab",
        Prefix() + "Arbor/Driver/LoadingBG.ab",
        "Arbor/Driver/UDriverLoadView.ab",
        MapPrefix() + "Arbor/Driver/UDriverConfirmView.ab",
        "Arbor/Driver/GameStartData.ab",
        MapPrefix() + "Arbor/Font/UFont.ab",
        MapPrefix() + "Arbor/UI/Module/FirstLoad/UFirstLoadView.ab",
        MapPrefix() + "Arbor/UI/Module/FirstLoad/UFirstConfirmView.ab",
        Prefix() + "abVarList.ab",
        Prefix() + "abDepList.ab",
        "Arbor/Code/Mend.ab",
    };
    return std::ranges::find(files, path) != files.end() || path.starts_with("Arbor/Code/");
}

bool ContentLayout::IsGameFile(const std::string& path) const {
    return path != "UrlList_Android.txt" && path != Prefix() + "DriverVersion.txt" &&
           path != Prefix() + "GameVersion.ab" && path != Prefix() + "Arbor/Driver/LoadingBG.ab" &&
           path != PackedContent::SettingsFile && !path.starts_with("builtin.ab") && !path.ends_with(".m4v") &&
           !path.starts_with("Arbor/Code/");
}

void ContentLayout::Check(const PackedContent& content) const {
    if (major.empty() || major.find_first_not_of("0123456789") != major.npos)
        throw DataError(Format("the major version must be a whole number, not \"{0}\"", major));
    // A client reads it as a 32-bit number, and one too large as none, which no longer keeps a newer installed major.
    if (!ParseInt(major))
        throw DataError(Format("the major version {0} is more than the {1} that a client reads", major,
                               std::numeric_limits<int32_t>::max()));
    CheckPlainName("The update value", updateValue);
    CheckPlainName("The content variant", variant);
    CheckPlainName("The content variant of maps", mapVariant);
    std::set<std::string> packageNames;
    for (const Package& package : packages) {
        CheckPlainName("The package", package.name);
        if (!package.name.ends_with(".zip"))
            throw DataError(Format("the package \"{0}\" must be a .zip file", package.name));
        // A package's line is "#" and its name, and a client takes a line that starts "#version" or "#config" for
        // the list's major version or its configuration: no client would ever see the package.
        for (const std::string_view heading : {"version", "config"})
            if (package.name.starts_with(heading))
                throw DataError(Format("the package \"{0}\" starts with \"{1}\", and a client would read its line in "
                                       "the game list as the heading \"#{1}\"",
                                       package.name, heading));
        // The second would overwrite the first on the server, whose files would then be in no package.
        if (!packageNames.insert(ToLower(package.name)).second)
            throw DataError(Format("the package \"{0}\" is given twice", package.name));
        if (!IsDownloadedByClients(package.name))
            throw DataError(Format("the package \"{0}\" is one that no client downloads: a client takes \"up_c_N_...\" "
                                   "with a whole number N, \"up_bb_M_...\" with its major version M and "
                                   "\"up_d_...\", and passes over any other",
                                   package.name));
        // A prefix that names nothing is a slip of the pen: the package would ship without the files it was for.
        for (const std::string& prefix : package.prefixes)
            if (std::ranges::none_of(content.files, [&](const auto& file) {
                    return IsGameFile(file.first) && file.first.starts_with(prefix);
                }))
                throw DataError(Format("the package \"{0}\" is to carry the files under \"{1}\", which are none",
                                       package.name, prefix));
        CheckEntryName(package.name, package.name.substr(0, package.name.rfind('.')) + ".txt");
        for (const auto& [path, bytes] : content.files)
            if (IsGameFile(path) && StartsWithAny(path, package.prefixes))
                CheckEntryName(package.name, path);
    }
    for (const auto& [path, bytes] : content.files)
        if (IsGameFile(path) || IsLauncherFile(path)) {
            CheckListName("The file", path);
            CheckNameLengths(path, revision);
            if (bytes.size() > ListedSizeLimit)
                throw DataError(Format("The file \"{0}\" has {1} bytes, more than a version list's size can carry",
                                       path, bytes.size()));
        }
    RefuseDependenciesOnNothing(content);
    RefuseDependencyCycles(content);
}

std::string ContentLayout::GameListText(const PackedContent& content, const std::vector<std::string>& packageLines,
                                        const std::map<std::string, int>& kept) const {
    std::vector<std::string> lines = {Format("#version,{0},{1},0", major, versionA)};
    lines.insert(lines.end(), packageLines.begin(), packageLines.end());
    for (const auto& [path, bytes] : content.files)
        if (IsGameFile(path))
            lines.push_back(Line(path, bytes, RevisionOf(path, kept)));
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

Bytes ContentLayout::GameListBundle(const std::string& text) const {
    Packer packer;
    packer.AddFile(Prefix() + "GameVersion.ab/GameVersion.txt", AsBytes(text));
    return packer.Pack().files.at(Prefix() + "GameVersion.ab");
}

std::string ContentLayout::DriverListText(const PackedContent& content, const Bytes& gameList,
                                          const std::map<std::string, int>& kept) const {
    std::vector<std::string> lines = {Line(Prefix() + "GameVersion.ab", gameList, revision)};
    for (const auto& [path, bytes] : content.files)
        if (IsLauncherFile(path) && path != Prefix() + "GameVersion.ab")
            lines.push_back(Line(path, bytes, RevisionOf(path, kept)));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

void ContentLayout::CompleteApplication(PackedContent& content) const {
    Check(content);
    RefuseWithoutFirstScene(content);
    const Bytes gameList = GameListBundle(GameListText(content, {}, {}));
    content.files[Prefix() + "GameVersion.ab"] = gameList;
    const std::string driverList = DriverListText(content, gameList, {});
    content.files[Prefix() + "DriverVersion.txt"] = Bytes(driverList.begin(), driverList.end());
}

void ContentLayout::CheckPublishedRevision(const PackedContent& content, const std::string& folder) const {
    // Clients that hold the revision's list would fetch the new bytes against the old digests and retry them without
    // end, and caches on the way would go on serving the old ones.
    const std::string root = folder + "/" + updateValue + "/res/";
    // A file that kept an earlier revision is stored under that one's name, and only the revision's lists tell that it
    // is published already.
    int listRevision = 0;
    std::map<std::string, Listed> published = ReadPublished(root, Prefix(), listRevision);
    if (listRevision != revision)
        published.clear();
    for (const auto& [path, bytes] : content.files) {
        // The game list that an application carries lacks the server's package lines, and follows from the files.
        if ((!IsGameFile(path) && !IsLauncherFile(path)) || path == Prefix() + "GameVersion.ab")
            continue;
        const std::string stored = root + Versioned(path, revision);
        const Listed* listed = FindValue(published, path);
        std::error_code error;
        if ((listed && listed->md5 != Md5Of(bytes)) ||
            (fs::is_regular_file(stored, error) && ReadFile(stored) != bytes))
            throw DataError(Format("the revision {0} of \"{1}\" is published already with other bytes, which clients "
                                   "may hold the digest of: publish the change under a new revision",
                                   revision, path));
    }
}

void ContentLayout::WriteServerTree(const PackedContent& content, const std::string& folder) const {
    Check(content);
    CheckPublishedRevision(content, folder);
    // Clients may read the tree while it is written. So every file is in place before a list names it, and the
    // launcher's list, which leads a client to all the others, comes last; a pack that fails midway leaves the lists
    // that clients follow as they were.
    const std::string root = folder + "/" + updateValue;
    fs::create_directories(root);
    // A file that did not change since the release that the tree publishes keeps that release's revision, and so its
    // digest and name: under this one in every list, every package came out with other bytes, and each release made
    // every player download every package again, however little it changed.
    const std::map<std::string, int> kept = KeptRevisions(content, folder);
    // Under the one temporary name that the check of name lengths allows for: the packer is the tree's only writer, and
    // a process's own name would make the longest names pack or fail with the number of the process.
    for (const auto& [path, bytes] : content.files)
        if ((IsGameFile(path) || IsLauncherFile(path)) && !kept.contains(path)) {
            const std::string stored = root + "/res/" + Versioned(path, revision);
            WriteFileAtomicallyThrough(stored + std::string(ServerSuffix), stored, bytes);
        }

    std::vector<std::string> packageLines;
    for (const Package& package : packages) {
        const std::string stem = package.name.substr(0, package.name.rfind('.'));
        const std::string archive = root + "/pkg/" + package.name;
        ZipWriter writer(archive);
        // Undated, a release published again with the same files gave packages of other digests, and every client
        // downloaded them all once more.
        writer.SetTime(PackageTime);
        std::string listing;
        for (const auto& [path, bytes] : content.files)
            if (IsGameFile(path) && StartsWithAny(path, package.prefixes)) {
                writer.Add(path, bytes);
                listing += Line(path, bytes, RevisionOf(path, kept)) + '\n';
            }
        writer.Add(stem + ".txt", AsBytes(listing));
        writer.Commit();
        packageLines.push_back("#" + Line(package.name, ReadFile(archive), revision));
    }

    const Bytes gameList = GameListBundle(GameListText(content, packageLines, kept));
    WriteFileAtomically(root + "/res/" + Versioned(Prefix() + "GameVersion.ab", revision), gameList);
    WriteFileAtomically(root + "/res/" + Prefix() + "DriverVersion.txt",
                        AsBytes(DriverListText(content, gameList, kept)));
}

} // namespace Vesk
