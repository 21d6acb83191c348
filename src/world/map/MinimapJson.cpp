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

float ReadFloat(const Json& json) {
    return json.IsNull() ? 0 : static_cast<float>(json.AsNumber());
}

Matrix4x4 ReadMatrix(const Json& json) {
    Matrix4x4 matrix;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix.Set(row, column, ReadFloat(json[ElementName(row, column)]));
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
    Ref<MinimapJson> record = New<MinimapJson>();
    record->worldToCamera = ReadMatrix(json["worldToCamera"]);
    record->cameraToWorld = ReadMatrix(json["cameraToWorld"]);
    record->projection = ReadMatrix(json["projection"]);
    record->fov = ReadFloat(json["fov"]);
    return record;
}

} // namespace Vesk
