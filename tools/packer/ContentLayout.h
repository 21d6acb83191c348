#pragma once

#include "packer/Packer.h"

#include <map>
#include <vector>

namespace Vesk {

/// Lays packed content out as the launcher and the update flow expect it: the version lists of an application package,
/// and a content server's tree of versioned file names, version lists and update packages. Files under
/// "ArborThemePark/<variant>/" keep that prefix in every list.
class ContentLayout {
public:
    /// The most bytes that a file of a version list can have: a client reads the size as a 32-bit number, and skips a
    /// line whose size does not fit.
    static constexpr size_t ListedSizeLimit = 2147483647;

    /// An update package: its file name, such as "up_c_2_x.zip", and the path prefixes of the resources it carries.
    struct Package {
        std::string name;
        std::vector<std::string> prefixes;
    };

    std::string variant = "mmo";
    std::string mapVariant = "cn";
    /// The "#version" line: the major version and the last common package that it includes.
    std::string major = "1";
    int versionA = 0;
    /// The revision of this build: the server's lists name a file under it, in its versioned name too, unless the file
    /// has the same bytes as in the release that the server's tree publishes, whose revision it then keeps.
    int revision = 1;
    /// What the configuration puts into the server's addresses in place of "{1}".
    std::string updateValue = "public";
    std::vector<Package> packages;

    /// Whether the launcher's own list names a file: what the launcher shows and reads before the game update.
    bool IsLauncherFile(const std::string& path) const;
    /// Whether the game list names a file. The address list, the launcher list, scenes and settings stay out.
    bool IsGameFile(const std::string& path) const;

    /// The scene of the package's built-in bundle that a client loads first.
    static constexpr std::string_view FirstScene = "Driver";
    /// The class of the launcher in that scene, which sets the content variants of every client.
    static constexpr std::string_view LauncherClass = "Vesk.Driver";

    /// Takes `variant` and `mapVariant` from the launcher of the content's first scene: lists laid out under other
    /// variants would be found by no client. Keeps them for content without it, or in a program without its class.
    void FollowLauncher(const PackedContent& content);

    /// Adds the launcher list and the game version list to an application package. Throws DataError, as `Check` does,
    /// and for a package without its first scene, which no client could start.
    void CompleteApplication(PackedContent& content) const;
    /// Writes the server's tree under `folder`: "<value>/res/..." with versioned names and "<value>/pkg/<name>".
    /// Throws DataError, as `Check` does, before it writes anything.
    void WriteServerTree(const PackedContent& content, const std::string& folder) const;
    /// Throws DataError for a file that the server's tree under `folder` already holds under its versioned name with
    /// other bytes: a revision, once published, keeps its bytes.
    void CheckPublishedRevision(const PackedContent& content, const std::string& folder) const;

    /// Throws DataError for what the lists cannot carry: a major version that is not a whole number, a name with a
    /// comma or a line break or that a download address would read otherwise, a file above `ListedSizeLimit`, and an
    /// update value, content variant or package name that is not a plain name of one folder or file, a package name
    /// that the game list would read as one of its headings, and for a bundle of the dependency list that depends on a
    /// bundle the release does not have, or on itself through any chain of others.
    void Check(const PackedContent& content) const;

private:
    static void RefuseWithoutFirstScene(const PackedContent& content);
    void RefuseDependenciesOnNothing(const PackedContent& content) const;
    void RefuseDependencyCycles(const PackedContent& content) const;
    std::string Prefix() const { return "ArborThemePark/" + variant + "/"; }
    std::string MapPrefix() const { return "ArborThemePark/" + mapVariant + "/"; }
    /// The files of the release that the lists published in the server's tree under `folder` name with the same
    /// bytes, stored there under their names, at a revision not above this one: by path, the revision to keep.
    std::map<std::string, int> KeptRevisions(const PackedContent& content, const std::string& folder) const;
    int RevisionOf(const std::string& path, const std::map<std::string, int>& kept) const {
        const auto found = kept.find(path);
        return found != kept.end() ? found->second : revision;
    }
    /// The game list's text, and the bundle that holds it. A file of `kept` is listed under its revision there.
    std::string GameListText(const PackedContent& content, const std::vector<std::string>& packageLines,
                             const std::map<std::string, int>& kept) const;
    Bytes GameListBundle(const std::string& text) const;
    std::string DriverListText(const PackedContent& content, const Bytes& gameList,
                               const std::map<std::string, int>& kept) const;
};

} // namespace Vesk
