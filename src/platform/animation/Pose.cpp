/*
 * Mixes clip samples into a running average for each animated number and writes the results back
 * through reflection. Adding a clip binds its curves to fields at first use, then folds the
 * sampled values into channels by weight. Applying turns the channels into values, resets the
 * weights for the next round, and afterwards calls the listeners on the objects it wrote to.
 * Bindings hold indices into the property list, so that list may only grow until the pose is
 * cleared. Clips that drive the same field share one property, which is what lets them blend.
 */
#include "platform/animation/Pose.h"

#include "platform/animation/AnimationListener.h"

namespace Vesk {

namespace {

// These are the kinds that the two functions below can convert; a field of another kind must not
// reach them.
bool IsNumber(const Type& type) {
    return type.kind == TypeKind::Float || type.kind == TypeKind::Bool || type.kind == TypeKind::Integer ||
           type.kind == TypeKind::Enum;
}

float LoadNumber(const Type& type, const void* address) {
    if (type.kind == TypeKind::Bool)
        return *static_cast<const bool*>(address);
    return static_cast<float>(type.kind == TypeKind::Float ? type.LoadFloat(address) : type.LoadInteger(address));
}

// A flag turns on only above one half, and whole numbers are rounded: a mix of 1.7 stores 2 in an
// integer or an enum.
void StoreNumber(const Type& type, void* address, float value) {
    if (type.kind == TypeKind::Bool)
        *static_cast<bool*>(address) = value > 0.5f;
    else if (type.kind == TypeKind::Float)
        type.StoreFloat(address, value);
    else
        type.StoreInteger(address, Mathf::RoundToInt(value));
}

/// A property comes before a stored field of the same name, since its setter tells the component of the change.
const Field* FindWritable(const Type& type, std::string_view name) {
    const Field* stored = nullptr;
    const std::vector<const Field*> fields = type.AllFields();
    for (const Field* field : fields) {
        if (field->name != name || field->isStatic)
            continue;
        // Both accessors are needed, because FieldValue reads the current value through one before
        // it writes through the other.
        if (field->get && field->set)
            return field;
        if (field->isStored)
            stored = field;
    }
    return stored;
}

/// The value of a field, to be changed in place and then committed.
class FieldValue {
public:
    // A stored field is edited directly in the object, which leaves Commit nothing to do. A
    // property is fetched into a temporary, and changes to it are lost unless Commit hands them to
    // the setter. Parts that are not set keep the value read here.
    FieldValue(Object& target, const Field& field) : _target(target), _field(field) {
        _address = field.isStored ? field.address(&target) : _copy.Emplace(*field.type);
        if (!field.isStored)
            field.get(&target, nullptr, _address);
    }

    float Get(const Field* part) const { return LoadNumber(TypeAt(part), AddressOf(part)); }
    void Set(const Field* part, float value) { StoreNumber(TypeAt(part), AddressOf(part), value); }

    void Commit() {
        if (!_field.isStored)
            _field.set(&_target, &_address, nullptr);
    }

private:
    const Type& TypeAt(const Field* part) const { return part ? *part->type : *_field.type; }
    void* AddressOf(const Field* part) const { return part ? part->address(_address) : _address; }

    Object& _target;
    const Field& _field;
    Temporary _copy;
    void* _address;
};

} // namespace

void Pose::Add(SceneObject& root, const Ref<AnimationClip>& clip, float time, float weight) {
    // Written this way round, the test also turns away a NaN weight, which would spoil the
    // average.
    if (!clip || !(weight > 0))
        return;
    time = clip->Wrap(time);
    for (const Binding& binding : Bind(root, clip).bindings) {
        Property& property = _properties[binding.property];
        Channel& channel = property.channels[binding.channel];
        const float value = binding.curve->Evaluate(time);
        // Zero weight marks a channel that has had no sample since the last Apply; its mixed value
        // is a leftover and must be replaced, not averaged.
        const bool isFirst = channel.weight == 0;
        const float difference = property.isAngles ? Mathf::DeltaAngle(channel.mixed, value) : value - channel.mixed;
        channel.weight += weight;
        // A running weighted mean: 10 at weight 0.25 and then 20 at 0.75 give 10 + 10 * 0.75 / 1 =
        // 17.5. Angles go the short way: 350 and 10 at 0.5 each give 350 + 20 * 0.5 = 360, not
        // 180.
        channel.mixed = isFirst ? value : channel.mixed + difference * weight / channel.weight;
    }
}

void Pose::Apply(Leftovers leftovers) {
    for (size_t i = 0; i < _properties.size(); ++i)
        Write(_properties[i], leftovers);
    // Listeners are called after the writes, so they see the finished pose. The entry is copied
    // and its mark cleared before the call, as the callback may grow the list or apply this pose
    // again.
    for (size_t i = 0; i < _listeners.size(); ++i)
        if (const Listener listener = _listeners[i]; std::exchange(_listeners[i].isDue, false) && listener.target)
            listener.calls->OnDidApplyAnimation();
}

void Pose::Clear() {
    *this = {};
}

void Pose::Write(Property& property, Leftovers leftovers) {
    std::array<std::optional<float>, MaxParts> values;
    for (size_t i = 0; i < property.channelCount; ++i) {
        Channel& channel = property.channels[i];
        // The weight drops to zero even if nothing can be written, so the next round starts
        // afresh. Because wasDriven is updated here too, Restore writes the rest value once, at
        // the first Apply without a sample, and then leaves the number alone.
        const float weight = std::exchange(channel.weight, 0);
        const bool wasDriven = std::exchange(channel.wasDriven, weight > 0);
        const float toRest =
            property.isAngles ? Mathf::DeltaAngle(channel.mixed, channel.rest) : channel.rest - channel.mixed;
        // With mixed 10, rest 0 and weight 0.25 this gives 10 - 10 * 0.75 = 2.5; a weight sum of 1
        // or more leaves no share for the rest value.
        if (weight > 0)
            values[i] = channel.mixed + toRest * std::max(1 - weight, 0.0f);
        else if (wasDriven && leftovers == Leftovers::Restore)
            values[i] = channel.rest;
    }
    if (!property.target || values == decltype(values){})
        return;

    // The last step below may re-enter this pose and move its properties.
    const Ref<EngineObject> target = property.target;
    // Activity has a single channel, so values[0] is filled once the check above has passed.
    if (!property.field)
        return static_cast<SceneObject&>(*target).SetActive(*values[0] > 0.5f);

    for (Listener& listener : _listeners)
        listener.isDue |= listener.target == target;
    FieldValue value(*target, *property.field);
    for (size_t i = 0; i < property.channelCount; ++i) {
        // Angles that are read back from a rotation flip once the pitch passes 90, so all three are always written.
        if (values[i] || property.isAngles)
            value.Set(property.channels[i].part, values[i].value_or(property.channels[i].rest));
    }
    value.Commit();
}

// The result is kept by clip, even for curves that found no target, so an object that appears
// later is not picked up until the pose is cleared.
const Pose::BoundClip& Pose::Bind(SceneObject& root, const Ref<AnimationClip>& clip) {
    for (const BoundClip& bound : _clips)
        if (bound.clip == clip)
            return bound;

    BoundClip bound{clip, {}};
    for (const Ref<ClipCurve>& curve : clip->curves())
        if (const std::optional<Binding> binding = Bind(root, curve))
            bound.bindings.push_back(*binding);
    return _clips.emplace_back(std::move(bound));
}

std::optional<Pose::Binding> Pose::Bind(SceneObject& root, const Ref<ClipCurve>& curve) {
    const Ref<SceneObject> object = root.FindChild(curve->path);
    if (!object || curve->keys.empty())
        return {};
    if (curve->component == "SceneObject" && curve->property == "active")
        return Binding{curve, FindOrAddProperty(object, nullptr), 0};

    // "localPosition.x" splits into the field "localPosition" and the part "x". Without a dot the
    // part name is empty and matches only the channel of a field that is itself a number.
    const std::string_view name = curve->property;
    const size_t dot = name.find('.');
    const Ref<Component> component = object->GetComponent(curve->component);
    const Field* field = component ? FindWritable(component->GetType(), name.substr(0, dot)) : nullptr;
    if (!field)
        return {};

    const size_t index = FindOrAddProperty(component, field);
    const std::string_view partName = dot == name.npos ? "" : name.substr(dot + 1);
    const Property& property = _properties[index];
    for (size_t i = 0; i < property.channelCount; ++i)
        if (const Field* part = property.channels[i].part; part ? part->name == partName : partName.empty())
            return Binding{curve, index, i};
    return {};
}

size_t Pose::FindOrAddProperty(const Ref<EngineObject>& target, const Field* field) {
    for (size_t i = 0; i < _properties.size(); ++i)
        if (_properties[i].target == target && _properties[i].field == field)
            return i;

    Property property{target, field, field && (field->name == "localEulerAngles" || field->name == "eulerAngles")};
    const auto addChannel = [&](const Field* part) {
        const float rest = field ? FieldValue(*target, *field).Get(part) : As<SceneObject>(target)->activeSelf();
        property.channels[property.channelCount++] = {part, rest};
    };
    // Stored numeric parts get a channel whether or not a curve drives them, up to MaxParts; Write
    // relies on this for the rest values of undriven angles.
    if (!field || IsNumber(*field->type))
        addChannel(nullptr);
    else if (field->type->kind == TypeKind::Value)
        for (const Field& part : field->type->fields)
            if (part.isStored && IsNumber(*part.type) && property.channelCount < MaxParts)
                addChannel(&part);
    _properties.push_back(property);

    auto* calls = dynamic_cast<AnimationListener*>(target.get());
    if (calls && std::ranges::none_of(_listeners, [&](const Listener& known) { return known.calls == calls; }))
        _listeners.push_back({target, calls});
    return _properties.size() - 1;
}

} // namespace Vesk
