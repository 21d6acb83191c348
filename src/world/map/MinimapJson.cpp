#include "world/map/MinimapJson.h"

#include "platform/graphics/Camera.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"

namespace Vesk {
namespace {

std::string ElementName(int row, int column) {
    return Format("e{0}{1}", row, column);
}

Json WriteMatrix(const Matrix4x4& matrix) {
    Json json;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            json.Set(ElementName(row, column), matrix.Get(row, column));
    return json;
}

// A member that is missing reads as 0; one of another kind is an error that names it.
float ReadFloat(const Json& json, std::string_view name) {
    if (json.IsNull())
        return 0;
    if (!json.IsNumber())
        throw DataError(Format("The minimap record's {0} is no number", name));
    return static_cast<float>(json.AsNumber());
}

Matrix4x4 ReadMatrix(const Json& json, std::string_view name) {
    Matrix4x4 matrix;
    if (json.IsNull())
        return matrix;
    if (!json.IsObject())
        throw DataError(Format("The minimap record's {0} is no matrix", name));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const std::string element = ElementName(row, column);
            matrix.Set(row, column, ReadFloat(json[element], Format("{0}.{1}", name, element)));
        }
    return matrix;
}

} // namespace

std::optional<std::string> MinimapJson::ToJson(const Ref<Camera>& cam) {
    if (!cam)
        return std::nullopt;
    Json json;
    json.Set("worldToCamera", WriteMatrix(cam->worldToCameraMatrix()));
    json.Set("cameraToWorld", WriteMatrix(cam->cameraToWorldMatrix()));
    json.Set("projection", WriteMatrix(cam->projectionMatrix()));
    json.Set("fov", cam->fieldOfView);
    return json.ToString();
}

Ref<MinimapJson> MinimapJson::FromJson(std::string_view jsonStr) {
    const Json json = Json::Parse(jsonStr);
    // Read as zeros, anything else would pass for a record of a camera at the origin that sees nothing.
    if (!json.IsObject())
        throw DataError("A minimap record is a JSON object");
    Ref<MinimapJson> record = New<MinimapJson>();
    record->worldToCamera = ReadMatrix(json["worldToCamera"], "worldToCamera");
    record->cameraToWorld = ReadMatrix(json["cameraToWorld"], "cameraToWorld");
    record->projection = ReadMatrix(json["projection"], "projection");
    record->fov = ReadFloat(json["fov"], "fov");
    return record;
}

} // namespace Vesk
