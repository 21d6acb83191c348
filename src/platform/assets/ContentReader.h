#pragma once

#include "platform/assets/BundleFile.h"
#include "platform/io/Json.h"
#include "platform/scene/SceneObject.h"

#include <deque>

namespace Vesk {

/// A source file cannot be loaded. The message gives the file, the place in it and the reason.
class ContentError : public DataError {
public:
    using DataError::DataError;
};

/// Builds the objects that one JSON file describes, through the registry; docs/content.md has the format.
///
/// Objects are made first and filled by `Finish`, so that they can refer to one another, and assets to each other, in
/// any order.
class ContentReader {
public:
    /// Gives the asset that a reference names, or none.
    using Resolver = std::function<Ref<EngineObject>(const std::string& reference)>;

    explicit ContentReader(Resolver resolve) : _resolve(std::move(resolve)) {}

    /// Parses a text, and keeps the result for as long as this reader lives.
    const Json& Parse(std::string_view text);

    /// An asset of the class that "$type" names, with the assets under "$subAssets".
    Ref<EngineObject> MakeAsset(const Json& description);
    /// Fills an asset that a format has made from a description without "$type".
    void Describe(const Ref<EngineObject>& asset, const Json& description);
    /// Builds a dormant tree on `root`. A path such as "@Body/Hand" starts at the root.
    void BuildTemplate(const Ref<SceneObject>& root, const Json& description);
    /// Builds the dormant roots of a scene. A path starts with the name of a root.
    std::vector<Ref<SceneObject>> BuildScene(const Json& description);

    /// Fills the fields of everything that was made, and then calls each `OnFieldsLoaded`.
    void Finish();

    /// Reads one value, for a format with fields of its own.
    void Read(const Json& json, const Type& type, void* address);

    /// Where the reader is or failed, as "/children/2/components/0/speed".
    const std::string& place() const { return _place; }

    /// The named parts of the asset, and the assets that were spelt out inside fields.
    std::vector<Ref<EngineObject>> subAssets;
    std::vector<Ref<EngineObject>> embeddedAssets;

private:
    struct Unfilled {
        Ref<EngineObject> object;
        const Json* description;
        std::string place;
    };

    /// Runs `read` one step further down. An error leaves `_place` where it happened.
    template <class F>
    void Descend(std::string_view step, F read);
    template <class F>
    void ForEachElement(const Json& list, F read);

    void BuildObject(const Ref<SceneObject>& object, const Json& description);
    void BuildPart(const Ref<SceneObject>& object, std::string_view key, const Json& value);

    void ReadFields(const Json& json, const Type& type, void* self);
    void ReadValue(const Json& json, const Type& type, void* address);
    void ReadSequence(const Json& json, const Type& type, void* address);
    void ReadMap(const Json& json, const Type& type, void* address);
    /// `current` is what the field holds before the read, or null.
    Ref<Object> ReadReference(const Json& json, const Type& target, const Object* current = nullptr);
    Ref<Object> ReadInPlace(const Json& json, const Type& target, const Object* current);
    Ref<EngineObject> FindLocal(std::string_view reference) const;

    Resolver _resolve;
    std::deque<Json> _documents;
    std::vector<Unfilled> _unfilled;
    Ref<SceneObject> _templateRoot;
    std::vector<Ref<SceneObject>> _sceneRoots;
    std::string _place;
};

} // namespace Vesk
