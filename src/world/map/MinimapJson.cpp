#include "world/map/MinimapJson.h"

#include "platform/graphics/Camera.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"

#include <cmath>

namespace Vesk {
namespace {

std::string ElementName(int row, int column) {
    return Format("e{0}{1}", row, column);
}

// JSON has no number that is not finite: it would be written as null, which reads back as 0.
float Finite(float value, std::string_view name) {
    if (!std::isfinite(value))
        throw ArgumentError(Format("The minimap camera's {0} is not finite: {1}", name, value));
    return value;
}

Json WriteMatrix(const Matrix4x4& matrix, std::string_view name) {
    Json json;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const std::string element = ElementName(row, column);
            json.Set(element, Finite(matrix.Get(row, column), Format("{0}.{1}", name, element)));
        }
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
    json.Set("worldToCamera", WriteMatrix(cam->worldToCameraMatrix(), "worldToCamera"));
    json.Set("cameraToWorld", WriteMatrix(cam->cameraToWorldMatrix(), "cameraToWorld"));
    json.Set("projection", WriteMatrix(cam->projectionMatrix(), "projection"));
    json.Set("fov", Finite(cam->fieldOfView, "fov"));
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
