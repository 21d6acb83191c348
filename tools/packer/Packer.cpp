#include "packer/Packer.h"

#include "packer/ContentLayout.h"
#include "packer/ShaderCheck.h"
#include "platform/assets/AssetFormat.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/ContentReader.h"
#include "platform/canvas/Sprite.h"
#include "platform/device/Settings.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/File.h"
#include "platform/object/Format.h"
#include "platform/object/ScopeExit.h"
#include "platform/object/Text.h"
#include "platform/script/LuaVm.h"
#include "platform/script/modules/LuaModules.h"

#include <filesystem>

namespace Vesk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view OptionsFile = "bundle.json";
constexpr std::string_view MetaSuffix = ".meta";
constexpr std::string_view SceneSuffix = ".scene";
/// The name of the entry that marks a scrambled bundle of scripts or schemas.
constexpr std::string_view ScrambleMark = "de";

using Sources = std::map<std::string, Bytes>;

/// Whether a name ends in this extension in any letter case, as a desktop may have saved it ("Main.LUA").
bool HasExtension(std::string_view name, std::string_view extension) {
    return name.size() >= extension.size() &&
           EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

bool IsModule(const BundleEntry& entry) {
    return HasExtension(entry.path, ".lua") || HasExtension(entry.path, ".pb");
}

/// Gives an error the name of the source file that it is about.
template <class F>
void About(const std::string& folder, std::string_view file, F work) {
    try {
        work();
    } catch (const std::exception& error) {
        throw ContentError(Format("{0}/{1}: {2}", folder, file, error));
    }
}

/// The folder of one bundle, on its way to becoming a file.
class BundleSource {
public:
    BundleSource(std::string folder, const Sources& files) : _folder(std::move(folder)) {
        file.name = _folder;
        for (const auto& [path, data] : files)
            About(_folder, path, [&, &path = path, &data = data] { Add(path, data, files); });
        About(_folder, OptionsFile, [&] { ApplyNameAndOrder(); });
        RefuseScriptsAnsweringToOneName();
        RefuseScrambleMarkLookalike();
        RefuseSchemasThatNoScriptCanLoad(files);
        for (BundleEntry& entry : file.entries)
            if (const AssetFormat* format = AssetFormat::Of(entry); format && format->bake)
                About(_folder, std::string(entry.path), [&] { format->bake(entry); });
    }

    Bytes Finish() {
        for (const Json::Member& option : _options.AsObject())
            if (const auto apply = BundleOption::Find(option.name))
                About(_folder, OptionsFile, [&] { apply(file, option.value); });
        return file.Serialize();
    }

    BundleFile file;

private:
    void Add(const std::string& path, const Bytes& data, const Sources& files) {
        RefuseKindByLetterCase(path);
        if (path == OptionsFile) {
            _options = Json::Parse(AsText(data)).AsObject();
        } else if (!path.ends_with(MetaSuffix)) {
            const Bytes* meta = FindValue(files, path + std::string(MetaSuffix));
            file.entries.push_back({path, data, meta ? std::string(AsText(*meta)) : ""});
        } else if (!files.contains(path.substr(0, path.size() - MetaSuffix.size()))) {
            throw DataError("the file that it describes is missing");
        } else {
            // Read here, so that a mistake in it is told of this file and not of the one that it describes.
            Json::Parse(AsText(data)).AsObject();
        }
    }

    /// Whether a client, or the packer itself, takes a file of this name for more than text.
    static bool IsOfAKind(const std::string& path) {
        return path == OptionsFile || path.ends_with(MetaSuffix) || path.ends_with(SceneSuffix) ||
               AssetFormat::Of({path});
    }

    /// A client tells the kind of a file by its extension as it is written, so "Icon.PNG" would reach it as text,
    /// "Field.SCENE" as no scene and "a.txt.META" as an asset of its own, and a "Bundle.JSON" would be shipped in place
    /// of being applied. A script or schema is found by its name alone, and is taken for one in any case.
    static void RefuseKindByLetterCase(const std::string& path) {
        const std::string lower = ToLower(path);
        if (IsOfAKind(path) || !IsOfAKind(lower))
            return;
        const BundleEntry entry{path};
        const std::string meant =
            lower == OptionsFile ? std::string(OptionsFile)
                                 : path.substr(0, path.size() - entry.Extension().size()) + ToLower(entry.Extension());
        throw DataError(Format("what a file is for is told by its name as written, letter case and all, so this one "
                               "would not be taken for what it is named: name it \"{0}\"",
                               meant));
    }

    void ApplyNameAndOrder() {
        for (const auto& [key, value] : _options.AsObject()) {
            if (key == "name")
                file.name = value.AsString();
            else if (key == "last")
                MoveToEnd(value.AsString());
            else if (!BundleOption::Find(key))
                throw DataError(Format("there is no option \"{0}\"", key));
        }
    }

    /// A script is asked for by its module name, which is its file name without ".lua", and a bundle answers with the
    /// first of its files that bears the name: a second file of that name, in another folder of the bundle or of
    /// another kind, would leave one of the two unused, or run a stray copy in place of the script.
    void RefuseScriptsAnsweringToOneName() const {
        for (const BundleEntry& script : file.entries) {
            if (!HasExtension(script.path, ".lua"))
                continue;
            for (const BundleEntry& other : file.entries)
                if (&other != &script &&
                    (other.BareName() == script.BareName() || other.FileName() == script.BareName()))
                    throw ContentError(Format("{0}/{1} and {0}/{2}: both answer to the name \"{3}\", and a client "
                                              "would take the first for the script of that module",
                                              _folder, std::min(script.path, other.path),
                                              std::max(script.path, other.path), script.BareName()));
        }
    }

    /// A client takes a bundle of scripts or schemas that holds anything named "de" for a scrambled one, and would
    /// de-scramble every script it reads from it. The packer's own scrambling adds that mark later.
    void RefuseScrambleMarkLookalike() const {
        if (std::ranges::none_of(file.entries, IsModule))
            return;
        for (const BundleEntry& entry : file.entries)
            if (entry.BareName() == ScrambleMark || entry.FileName() == ScrambleMark)
                throw ContentError(Format("{0}/{1}: a client takes a file named \"{2}\" in a bundle of scripts or "
                                          "schemas for the mark of a scrambled bundle, and would de-scramble every "
                                          "script it reads from it",
                                          _folder, entry.path, ScrambleMark));
    }

    /// The scripts load the schemas of a bundle into one set of types, in an order of their own; a schema that no
    /// order lets them load, because it does not parse or imports what the bundle lacks, is of no use to a client.
    void RefuseSchemasThatNoScriptCanLoad(const Sources& files) const {
        std::vector<const Sources::value_type*> schemas;
        for (const auto& file : files)
            if (HasExtension(file.first, ".pb"))
                schemas.push_back(&file);
        // Most often all of them load together. One that does not may clash with another that the scripts never load
        // beside it, and is tried again first, with only what it takes.
        for (const auto& [schema, failure] : LoadSchemas(schemas)) {
            std::vector<const Sources::value_type*> order = schemas;
            std::erase(order, schema);
            order.insert(order.begin(), schema);
            if (const auto failures = LoadSchemas(order, schema); !failures.empty())
                throw ContentError(Format("{0}/{1}: {2}", _folder, schema->first, failures.at(schema)));
        }
    }

    /// By path, so that the first of several broken schemas is the one named, wherever the heap put them.
    struct ByPath {
        bool operator()(const Sources::value_type* a, const Sources::value_type* b) const {
            return a->first < b->first;
        }
    };
    using Failures = std::map<const Sources::value_type*, std::string, ByPath>;

    /// Loads schemas into one set of types, in rounds of the given order while any of them loads, or until `wanted`
    /// has; gives those left, with why each failed last.
    static Failures LoadSchemas(std::vector<const Sources::value_type*> pending,
                                const Sources::value_type* wanted = nullptr) {
        Failures failures;
        if (pending.empty())
            return failures;
        const Ref<LuaVm> vm = New<LuaVm>();
        const ScopeExit dispose([&] { vm->Dispose(); });
        vm->AddModule("pb", Lua::OpenPb);
        const auto loads = [&](const Sources::value_type* file) {
            vm->Globals()->Set("schema", std::string(AsText(file->second)));
            const std::vector<Any> failure = vm->DoString("local loaded, failure = pcall(require('pb').load, schema) "
                                                          "if not loaded then return tostring(failure) end");
            if (failure.empty()) {
                failures.erase(file);
                return true;
            }
            failures[file] = failure.front().Get<std::string>();
            return false;
        };
        for (bool progress = true; progress && !pending.empty();) {
            progress = std::erase_if(pending, loads) > 0;
            if (wanted && std::ranges::find(pending, wanted) == pending.end())
                return {};
        }
        return failures;
    }

    void MoveToEnd(const std::string& path) {
        const auto entry = std::ranges::find(file.entries, path, &BundleEntry::path);
        if (entry == file.entries.end())
            throw DataError(Format("the bundle has no file \"{0}\"", path));
        std::rotate(entry, entry + 1, file.entries.end());
    }

    std::string _folder;
    Json _options = Json::Members();
};

bool IsUtf8(std::string_view text) {
    return EncodeUtf8(DecodeUtf8(text)) == text;
}

/// The client's bundle cache keys a file by its name in lower case, and the servers' disks may not tell letter case
/// apart either, so two files of a release whose names differ only in case would reach a player as one of them.
void RefuseNamesAlikeButForCase(const PackedContent& content, const std::map<std::string, Sources>& folders) {
    std::map<std::string, std::string> byLowerName;
    const auto check = [&](const std::string& name) {
        const auto [seen, isNew] = byLowerName.emplace(ToLower(name), name);
        if (!isNew && seen->second == name)
            throw ContentError(Format("{0} is a file of one source and a bundle's folder in another", name));
        if (!isNew)
            throw ContentError(Format("{0} and {1}: the names differ only in letter case, and a player's client would "
                                      "take one for the other",
                                      seen->second, name));
    };
    for (const auto& [path, data] : content.files)
        check(path);
    for (const auto& [folder, files] : folders)
        check(folder);
    // One source's file may be another's folder: the output could hold only one of them, and stopped halfway.
    for (const auto& [lower, name] : byLowerName)
        for (size_t slash = lower.find('/'); slash != lower.npos; slash = lower.find('/', slash + 1))
            if (const std::string* file = FindValue(byLowerName, lower.substr(0, slash)))
                throw ContentError(Format("{0} and {1}: a file and a folder of one name, which a release cannot hold "
                                          "both of",
                                          *file, name));
}

/// A sprite whose rectangle leaves its texture draws what lies beside it, or the texture's edge stretched, on every
/// client; code cannot make such a sprite, and content should not either.
void RefuseSpritesOutsideTheirTexture(const Ref<Bundle>& bundle) {
    // One that shows a sprite of an atlas is checked there; asking for its texture would ask for the atlas.
    const Field& atlasTag = *TypeOf<Sprite>().FindField("atlasTag");
    for (const Ref<EngineObject>& asset : bundle->LoadAllAssets(TypeRef(&TypeOf<Sprite>()))) {
        const auto& sprite = static_cast<const Sprite&>(*asset);
        if (!atlasTag.GetValue(asset).Get<std::string>().empty())
            continue;
        const Ref<Texture2D> texture = sprite.texture();
        if (!texture)
            continue;
        const Rect rect = sprite.rect();
        if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 && rect.xMax() <= texture->width() &&
              rect.yMax() <= texture->height()))
            throw ContentError(Format("{0}: the sprite \"{1}\" has the rectangle at ({2}, {3}) of {4} by {5} "
                                      "pixels, which does not lie in its texture \"{6}\" of {7} by {8}",
                                      bundle->name(), sprite.name(), rect.x, rect.y, rect.width, rect.height,
                                      texture->name(), texture->width(), texture->height()));
    }
}

/// Only a folder named "X.ab" becomes a bundle: one named "X.AB" would ship as loose files, and no client would find
/// the bundle that its author meant.
void RefuseBundleFolderByLetterCase(const std::string& path, const std::string& source) {
    const size_t end = ToLower(path).find(".ab/");
    if (end == path.npos || path.compare(end, 4, ".ab/") == 0)
        return;
    throw ContentError(Format("{0}: the folder \"{1}\" would be packed as loose files, as only a folder whose name "
                              "ends in \".ab\" in lower case becomes a bundle: name it \"{2}.ab\"",
                              source, path.substr(0, end + 3), path.substr(0, end)));
}

/// The walk's own error names no folder, and a pack that stops on one that cannot be read should say which.
void Next(fs::recursive_directory_iterator& walk, const std::string& folder) {
    std::error_code error;
    const fs::path at = walk->is_directory(error) ? walk->path() : walk->path().parent_path();
    walk.increment(error);
    if (error)
        throw ContentError(Format("{0}/{1}: the folder cannot be read: {2}", folder,
                                  at.lexically_relative(folder).string(), error.message()));
}

} // namespace

PackageSettings::PackageSettings(const Bytes* file, const std::string& source) {
    if (!file)
        return;
    Json settings;
    try {
        settings = Json::Parse(WithoutByteOrderMark(AsText(*file)));
        Settings::Check(settings);
    } catch (const DataError& error) {
        throw ContentError(Format("{0}: a client stops at its start on this file: {1}", source, error));
    }
    for (const auto& [name, value] : settings.AsObject())
        if (Settings::Get(name).IsNull()) {
            Settings::Set(name, value);
            _taken.push_back(name);
        }
}

PackageSettings::~PackageSettings() {
    for (const std::string& name : _taken)
        Settings::Set(name, Json());
}

void PackedContent::WriteTo(const std::string& folder) const {
    // A name that did not fit under its temporary one stopped the pack with the output half written. The temporary
    // name is the pack's own, without the process's number, which made such names pack or fail by that number: the
    // pack is the only writer of its output.
    for (const auto& [path, data] : files)
        if (const size_t length = path.size() - (path.rfind('/') + 1); length + TemporarySuffix.size() > NameLimit)
            throw DataError(Format("The file \"{0}\" has a name of {1} bytes, which the pack writes as one of {2} "
                                   "until it is whole, more than the {3} bytes that a name in a folder can have",
                                   path, length, length + TemporarySuffix.size(), NameLimit));
    // Made here, so that an output that cannot be made is told with its reason and not as a file that is missing.
    fs::create_directories(folder);
    for (const auto& [path, data] : files) {
        const std::string target = std::string(folder).append("/").append(path);
        if (fs::is_regular_file(target) && ReadFile(target) == data)
            continue;
        // A pack stopped by a full disk left a file cut short under its name, which looked whole to whatever took the
        // folder next: each file takes its name only once all of it is written. A link under the temporary name, of an
        // output staged as links to the sources, would be written through, so it goes first.
        const std::string temporary = target + std::string(TemporarySuffix);
        fs::remove(temporary);
        WriteFileAtomicallyThrough(temporary, target, data);
    }
}

void Packer::AddFolder(const std::string& folder) {
    const fs::path root = fs::canonical(folder);
    for (fs::recursive_directory_iterator walk(folder), end; walk != end; Next(walk, folder)) {
        const fs::directory_entry& entry = *walk;
        const std::string path = entry.path().lexically_relative(folder);
        // The walk does not follow a link to a folder, and a link to nothing is no file: either would leave files out
        // of the release without a word.
        if (entry.is_symlink() && !entry.exists())
            throw ContentError(Format("{0}/{1}: a link to nothing", folder, path));
        if (entry.is_symlink() && entry.is_directory())
            throw ContentError(Format("{0}/{1}: a link to a folder, whose files would not be packed", folder, path));
        if (!entry.is_regular_file())
            continue;
        // Checked before the file is read: a release holds no file that the version lists cannot carry.
        if (entry.file_size() > ContentLayout::ListedSizeLimit)
            throw ContentError(Format("{0}/{1}: {2} bytes, more than the {3} that a version list's size can carry",
                                      folder, path, entry.file_size(), ContentLayout::ListedSizeLimit));
        if (entry.is_symlink()) {
            const fs::path target = fs::canonical(entry.path());
            if (target.lexically_relative(root).begin()->string() == "..")
                throw ContentError(Format("{0}/{1}: a link to a file outside the source folder", folder, path));
        }
        _sources[path] = ReadFile(entry.path());
        _folders[path] = folder;
    }
}

void Packer::AddFile(const std::string& path, ByteView data) {
    _sources[path].assign(data.begin(), data.end());
    _folders.erase(path);
}

std::string Packer::SourceName(const std::string& path) const {
    const std::string* folder = FindValue(_folders, path);
    return folder ? *folder + "/" + path : path;
}

PackedContent Packer::Pack() const {
    const PackageSettings settings(FindValue(_sources, std::string(PackedContent::SettingsFile)),
                                   SourceName(std::string(PackedContent::SettingsFile)));
    for (const auto& [path, data] : _sources) {
        if (!IsUtf8(path))
            throw ContentError(Format("{0}: the name is not UTF-8", SourceName(path)));
        if (HasExtension(path, ".lua"))
            try {
                LuaVm::CheckSyntax(AsText(data), SourceName(path));
            } catch (const LuaError& error) {
                throw ContentError(error.what());
            }
        if (compileShaders && (path.ends_with(".shader") || path.ends_with(".compute")))
            CompileShader(SourceName(path), AsText(data));
    }

    PackedContent content;
    std::map<std::string, Sources> folders;
    for (const auto& [path, data] : _sources) {
        RefuseBundleFolderByLetterCase(path, SourceName(path));
        if (const size_t end = path.find(".ab/"); end != path.npos)
            folders[path.substr(0, end + 3)][path.substr(end + 4)] = data;
        else
            content.files[path] = data;
    }
    RefuseNamesAlikeButForCase(content, folders);

    std::vector<Ref<Bundle>> opened;
    const ScopeExit unload([&] {
        for (const Ref<Bundle>& bundle : opened)
            bundle->Unload(true);
    });
    for (const auto& [folder, files] : folders) {
        BundleSource source(folder, files);
        opened.push_back(Bundle::Open(source.file));
        content.files[folder] = source.Finish();
    }
    content.dependencies = Bundle::Verify(opened);
    std::ranges::for_each(opened, RefuseSpritesOutsideTheirTexture);
    return content;
}

} // namespace Vesk
