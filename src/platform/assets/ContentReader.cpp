/*
 * Turns parsed JSON into assets, templates and scene objects in two passes. The first creates the
 * objects, names them, builds the tree and queues each asset and component in `_unfilled` with its
 * description and place. `Finish` then reads the fields of everything queued, where `Read` picks a
 * reader by the kind of the type and recurses, and last calls `OnFieldsLoaded`. References that
 * start with "@" are looked up in the tree being built, others go to the resolver. The queue
 * points into the JSON, so a description has to live until `Finish` returns.
 */
#include "platform/assets/ContentReader.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/object/Format.h"
#include "platform/object/Text.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Layers.h"

namespace Vesk {

using Describing::Value;

namespace {

Ref<EngineObject> LoadAsset(const BundleEntry& entry, ContentReader& reader) {
    return reader.MakeAsset(reader.Parse(AsText(entry.data)));
}

// On return the tree has its objects and components, but the components' fields stay unread until
// `Finish` runs.
Ref<EngineObject> LoadTemplate(const BundleEntry& entry, ContentReader& reader) {
    const Ref<ObjectTemplate> root = New<ObjectTemplate>();
    reader.BuildTemplate(root, reader.Parse(AsText(entry.data)));
    return root;
}

const AssetFormat assetFormat(".asset", LoadAsset);
const AssetFormat templateFormat(".template", LoadTemplate);

/// An object of the class under "$type", which must be a `wanted`; without that key, of `wanted` itself.
Ref<Object> Create(const Json& description, const Type& wanted) {
    const Json& name = description["$type"];
    const Type* type = name.IsNull() ? &wanted : Type::Find(name.AsString());
    if (!type)
        throw DataError(Format("there is no class \"{0}\", or several have that short name", name.AsString()));
    if (!type->IsA(wanted))
        throw DataError(Format("{0} is not a {1}", type->name, wanted.name));
    if (!type->create)
        throw DataError(Format("a {0} cannot be made: name its class under \"$type\"", type->name));
    return type->create();
}

/// A record of `current`'s class whose stored fields start as `current`'s, shared where they are references.
Ref<Object> CopyOfFields(const Object& current) {
    const Type& type = current.GetType();
    Ref<Object> copy = type.create();
    for (const Type* level = &type; level; level = level->base)
        for (const Field& field : level->fields)
            if (field.isStored && field.type->assign)
                field.type->assign(field.address(copy.get()), field.address(const_cast<Object*>(&current)));
    return copy;
}

/// A number, a name, or several names joined by "|".
int64_t ReadEnumerators(const Json& json, const Type& type) {
    if (!json.IsString())
        return json.AsInteger();
    // Values are joined bit by bit: two names that stand for 1 and 4 give 5.
    int64_t value = 0;
    for (const std::string& name : Split(json.AsString(), '|')) {
        const auto found = std::ranges::find(type.enumerators, Trim(name), &Enumerator::name);
        if (found == type.enumerators.end())
            throw DataError(Format("{0} has no value \"{1}\"", type.name, Trim(name)));
        value |= found->value;
    }
    return value;
}

double ReadNumber(const Json& json) {
    if (json.IsString() && json.AsString() == "Infinity")
        return Mathf::Infinity;
    return json.AsNumber();
}

/// A text or number stands for a value whose class has a constructor that takes just that, as Color has.
void ReadByConstructor(const Json& json, const Type& type, void* address) {
    // Whatever is neither text nor an integer has to pass as a number.
    const Any argument = json.IsString()    ? Any(json.AsString())
                         : json.IsInteger() ? Any(json.AsInteger())
                                            : json.AsNumber();
    for (const Method& method : type.methods) {
        if (method.role != Method::Role::Constructor || method.parameters.size() != 1)
            continue;
        const Type& parameter = *method.parameters.front().type;
        // The conversion into the temporary is only a trial, and its result is dropped: Invoke
        // gets the original argument. The first constructor that accepts it wins, so the order of
        // `methods` matters.
        if (argument.TryConvertTo(parameter, Temporary(parameter).address()))
            return method.Invoke({}, std::span(&argument, 1)).ConvertTo(type, address);
    }
    throw DataError(Format("a {0} is a list or an object", type.name));
}

/// A reference to a scene object serves for its first component of the wanted class.
Ref<Object> Narrow(const Ref<EngineObject>& found, const Type& target, std::string_view reference) {
    // A null from the resolver passes through, so an asset that was not found leaves the field
    // null and raises no error here.
    if (!found || IsInstanceOf(*found, target))
        return found;
    if (const Ref<SceneObject> object = As<SceneObject>(found))
        if (Ref<Component> component = object->GetComponent(TypeRef(&target)))
            return component;
    throw DataError(Format("\"{0}\" is not a {1}, and has none", reference, target.name));
}

} // namespace

template <class F>
void ContentReader::Descend(std::string_view step, F read) {
    const size_t length = _place.size();
    _place.append("/").append(step);
    read();
    _place.resize(length);
}

template <class F>
void ContentReader::ForEachElement(const Json& list, F read) {
    // A null list counts as empty, which lets callers pass an optional key such as "children"
    // without looking first whether it is there.
    for (size_t i = 0; !list.IsNull() && i < list.AsArray().size(); ++i)
        Descend(std::to_string(i), [&] { read(list.AsArray()[i], i); });
}

const Json& ContentReader::Parse(std::string_view text) {
    // A deque keeps its elements in place when it grows at the end. In a vector, a second Parse
    // could move the first document and break the references given out and the pointers in
    // `_unfilled`.
    return _documents.emplace_back(Json::Parse(text));
}

Ref<EngineObject> ContentReader::MakeAsset(const Json& description) {
    Ref<EngineObject> asset = As<EngineObject>(Create(description, TypeOf<Asset>()));
    Describe(asset, description);
    return asset;
}

void ContentReader::Describe(const Ref<EngineObject>& asset, const Json& description) {
    if (!description["$name"].IsNull())
        asset->setName(description["$name"].AsString());
    // The place is stored as well, because `_place` has moved on by the time `Finish` reads the
    // fields. The asset is queued before its sub-assets, so its fields are filled before theirs.
    // In `subAssets` itself, a part that has parts of its own comes after them, as MakeAsset
    // returns before the push.
    _unfilled.push_back({asset, &description, _place});
    Descend("$subAssets", [&] {
        ForEachElement(description["$subAssets"],
                       [&](const Json& part, size_t) { subAssets.push_back(MakeAsset(part)); });
    });
}

void ContentReader::BuildTemplate(const Ref<SceneObject>& root, const Json& description) {
    // Kept for FindLocal, which needs it once `Finish` reads the first "@" reference.
    _templateRoot = root;
    BuildObject(root, description);
}

std::vector<Ref<SceneObject>> ContentReader::BuildScene(const Json& description) {
    for (const auto& [key, value] : description.AsObject())
        if (key != "objects")
            throw DataError(Format("a scene has only \"objects\", not \"{0}\"", key));
    Descend("objects", [&] {
        ForEachElement(description["objects"], [&](const Json& object, size_t) {
            // BuildObject adds no roots, so the reference that emplace_back gives stays valid
            // throughout the call. The empty name lasts until a "name" key replaces it.
            BuildObject(_sceneRoots.emplace_back(New<SceneObject>("")), object);
        });
    });
    return _sceneRoots;
}

void ContentReader::BuildObject(const Ref<SceneObject>& object, const Json& description) {
    // Whatever the order of the keys, a parent's components come before its children's.
    for (const Json::Member& member : description.AsObject())
        if (member.name != "children")
            Descend(member.name, [&] { BuildPart(object, member.name, member.value); });
    Descend("children", [&] {
        ForEachElement(description["children"], [&](const Json& childDescription, size_t) {
            const Ref<SceneObject> child = New<SceneObject>("");
            // The child joins its parent before its own parts are read, so its position, rotation
            // and scale are set as local values under that parent.
            child->Enter(*object);
            BuildObject(child, childDescription);
        });
    });
}

void ContentReader::BuildPart(const Ref<SceneObject>& object, std::string_view key, const Json& value) {
    // Reads the value over a starting one, and what the content leaves out keeps that start. A
    // scale given as [2] therefore starts from Vector3::one() and leaves the other two parts at 1.
    // These values are set at once and do not wait for `Finish`.
    const auto as = [&]<class T>(T result) {
        Read(value, TypeOf<T>(), &result);
        return result;
    };
    if (key == "name")
        object->setName(value.AsString());
    else if (key == "tag")
        object->tag = value.AsString();
    else if (key == "layer")
        object->setLayer(value.IsString() ? Layers::NameToLayer(value.AsString()) : as(int()));
    else if (key == "active")
        object->SetActive(value.AsBool());
    else if (key == "position")
        object->transform()->setLocalPosition(as(Vector3()));
    else if (key == "rotation")
        object->transform()->setLocalEulerAngles(as(Vector3()));
    else if (key == "scale")
        object->transform()->setLocalScale(as(Vector3::one()));
    else if (key != "components")
        throw DataError("a scene object has no such key");
    else
        ForEachElement(value, [&](const Json& description, size_t) {
            const Ref<Component> component = As<Component>(Create(description, TypeOf<Component>()));
            // Only queued here: the fields may refer to objects further down the tree that do not
            // exist yet.
            _unfilled.push_back({object->Attach(component), &description, _place});
        });
}

void ContentReader::Finish() {
    // Reading a field can queue more, as an asset spelt out in place goes through Describe. The
    // loop therefore asks for the size each time and reaches those too; iterators would be
    // invalidated by the growth.
    for (size_t i = 0; i < _unfilled.size(); ++i) {
        // A copy, not a reference, since ReadFields may grow the vector and move its elements.
        const auto [object, description, place] = _unfilled[i];
        _place = place;
        ReadFields(*description, object->GetType(), object.identity());
    }
    // An asset that was spelt out inside a field is ready before the object that holds it.
    std::ranges::stable_partition(_unfilled,
                                  [&](const Unfilled& entry) { return Contains(embeddedAssets, entry.object); });
    // By now the fields of every queued object are read, so a callback can rely on those of the
    // others. Taking the list out first leaves the reader with an empty one, and a later `Finish`
    // does not treat these objects again.
    for (const Unfilled& entry : std::exchange(_unfilled, {})) {
        _place = entry.place;
        entry.object->OnFieldsLoaded();
    }
}

void ContentReader::Read(const Json& json, const Type& type, void* address) {
    switch (type.kind) {
    case TypeKind::Bool:
        Value<bool>(address) = json.AsBool();
        return;
    case TypeKind::Integer:
    case TypeKind::Enum:
        // A number that the type cannot hold is refused, not cut down: 300 for a uint8_t ends in
        // the error below.
        if (!type.StoreInteger(address, type.kind == TypeKind::Enum ? ReadEnumerators(json, type) : json.AsInteger()))
            throw DataError("the number is out of range");
        return;
    case TypeKind::Float:
        return type.StoreFloat(address, ReadNumber(json));
    case TypeKind::Text:
        Value<std::string>(address) = json.AsString();
        return;
    case TypeKind::Bytes:
        // Emptied first, so the new bytes replace the old ones. Each byte is read straight into
        // the element just added, before the next one can move it.
        Value<Bytes>(address).clear();
        return ForEachElement(json, [&](const Json& byte, size_t) {
            Read(byte, TypeOf<uint8_t>(), &Value<Bytes>(address).emplace_back());
        });
    case TypeKind::Optional:
        // An optional is handled as a sequence of at most one element: null makes it empty,
        // anything else makes room for one, which is then read in place.
        type.sequence.resize(address, json.IsNull() ? 0 : 1);
        return json.IsNull() ? void() : Read(json, *type.element, type.sequence.at(address, 0));
    case TypeKind::Sequence:
        return ReadSequence(json, type, address);
    case TypeKind::Map:
        return ReadMap(json, type, address);
    case TypeKind::Reference:
        // The reference held so far goes along, because ReadInPlace may take its starting values
        // from it.
        Value<RefBase>(address) = ReadReference(json, *type.element, Value<RefBase>(address).identity());
        return;
    case TypeKind::Value:
        return ReadValue(json, type, address);
    default:
        throw DataError(Format("content cannot give a {0}", type.name));
    }
}

void ContentReader::ReadFields(const Json& json, const Type& type, void* self) {
    const std::vector<const Field*> fields = type.AllFields();
    for (const Json::Member& member : json.AsObject()) {
        // Create and Describe deal with these keys; here they would fail as unknown fields.
        if (member.name == "$type" || member.name == "$name" || member.name == "$subAssets")
            continue;
        Descend(member.name, [&] {
            const auto isMeant = [&](const Field* field) { return field->isStored && field->name == member.name; };
            // Searched from the back, so where several stored fields share a name, the last one in
            // AllFields is filled.
            const auto field = std::find_if(fields.rbegin(), fields.rend(), isMeant);
            if (field == fields.rend())
                throw DataError(Format("{0} has no such stored field", type.name));
            Read(member.value, *(*field)->type, (*field)->address(self));
        });
    }
}

void ContentReader::ReadValue(const Json& json, const Type& type, void* address) {
    if (json.IsObject())
        return ReadFields(json, type, address);
    if (!json.IsArray())
        return ReadByConstructor(json, type, address);

    // A list gives the stored fields in their order; those that it leaves out keep their values.
    std::vector<const Field*> fields = type.AllFields();
    // Without this, a field that is not stored would shift the positions, and element i would land
    // in the wrong field.
    std::erase_if(fields, [](const Field* field) { return !field->isStored; });
    if (json.AsArray().size() > fields.size())
        throw DataError(Format("a {0} has only {1} fields", type.name, fields.size()));
    ForEachElement(json,
                   [&](const Json& value, size_t i) { Read(value, *fields[i]->type, fields[i]->address(address)); });
}

void ContentReader::ReadSequence(const Json& json, const Type& type, void* address) {
    if (type.sequence.resize) {
        // Shrinking to nothing first drops the old elements, so the new ones do not start with
        // leftovers. A type without `resize` has a fixed length and must be matched exactly: three
        // values for four elements fail below.
        type.sequence.resize(address, 0);
        type.sequence.resize(address, json.AsArray().size());
    }
    if (type.sequence.size(address) != json.AsArray().size())
        throw DataError(Format("expected {0} elements", type.sequence.size(address)));
    ForEachElement(json,
                   [&](const Json& value, size_t i) { Read(value, *type.element, type.sequence.at(address, i)); });
}

void ContentReader::ReadMap(const Json& json, const Type& type, void* address) {
    // Assigning a fresh map drops the old entries; content replaces a map and does not merge into
    // it.
    type.assign(address, Temporary(type).address());
    for (const Json::Member& member : json.AsObject()) {
        Descend(member.name, [&] {
            Temporary key(*type.key);
            const bool isNumber = type.key->kind == TypeKind::Integer;
            // JSON keys are always text. For an integer key "12" is parsed into the number 12
            // first, while other kinds are read from the text itself, so an enum key may be given
            // by name.
            Read(isNumber ? Json::Parse(member.name) : Json(member.name), *type.key, key.address());
            Read(member.value, *type.element, type.map.findOrAdd(address, key.address()));
        });
    }
}

Ref<Object> ContentReader::ReadReference(const Json& json, const Type& target, const Object* current) {
    if (json.IsNull())
        return nullptr;
    if (!json.IsString())
        return ReadInPlace(json, target, current);
    const std::string& reference = json.AsString();
    return Narrow(reference.starts_with('@') ? FindLocal(reference.substr(1)) : _resolve(reference), target, reference);
}

Ref<Object> ContentReader::ReadInPlace(const Json& json, const Type& target, const Object* current) {
    // A record spelt out over one of its class that the owner already holds starts from that one, so that what
    // content leaves out keeps the owner's own default rather than the class's: a grading curve given as `{}` stays
    // the neutral curve of its parameter. The held record itself is left as it is, as others may share it.
    const Json& name = json["$type"];
    // CopyOfFields needs `create`, and a type with `items` is left out because its list is
    // replaced as a whole. Without "$type" the held record's own class counts, even where the
    // field's class is only a base of it. If "$type" names another class, a new object is made and
    // the held values play no part.
    const bool sameClass = current && dynamic_cast<const Record*>(current) && current->GetType().create &&
                           !current->GetType().items && current->GetType().IsA(target) &&
                           (name.IsNull() || Type::Find(name.AsString()) == &current->GetType());
    Ref<Object> object = sameClass ? CopyOfFields(*current) : Create(json, target);
    if (target.items) {
        ReadSequence(json, *target.element, target.items(*object));
    } else if (As<Record>(object)) {
        ReadFields(json, object->GetType(), object.get());
    } else if (const Ref<Asset> asset = As<Asset>(object)) {
        // A record is read at once, but an asset is only queued, and its fields are filled when
        // `Finish` gets to it. Being listed in `embeddedAssets` is what moves its OnFieldsLoaded
        // to the front.
        Describe(embeddedAssets.emplace_back(asset), json);
    } else {
        throw DataError(Format("only records and assets are spelt out in place, and {0} is neither", target.name));
    }
    return object;
}

Ref<EngineObject> ContentReader::FindLocal(std::string_view reference) const {
    // In "Body/Hand#Light" the hash is at 9, so the path is "Body/Hand" and the component "Light".
    // Without a hash, npos makes substr keep everything.
    const size_t hash = reference.find('#');
    const std::string_view path = reference.substr(0, hash);

    Ref<SceneObject> object = _templateRoot ? _templateRoot->FindChild(path) : nullptr;
    const std::string_view rootName = path.substr(0, path.find('/'));
    // Roots may share a name: they are tried in order until one has the path. For "Body/Hand" the
    // root name has 4 characters and the search goes on with substr(5), "Hand". For "Body" alone,
    // min caps the 5 at 4, as substr throws beyond the end.
    for (const Ref<SceneObject>& root : _sceneRoots)
        if (!object && root->name() == rootName)
            object = root->FindChild(path.substr(std::min(rootName.size() + 1, path.size())));
    if (!object)
        throw DataError(Format("there is no object \"{0}\"", path));
    if (hash == reference.npos)
        return object;

    const Ref<Component> component = object->GetComponent(reference.substr(hash + 1));
    if (!component)
        throw DataError(Format("\"{0}\" has no {1}", path, reference.substr(hash + 1)));
    return component;
}

} // namespace Vesk
