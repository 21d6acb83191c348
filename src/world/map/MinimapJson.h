#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/object/Object.h"

#include <optional>

namespace Vesk {

class Camera;

/// The camera that took a map's minimap picture. In its JSON text a matrix is an object of "e00" to "e33", by row and
/// column.
class SCRIPT_CLASS("Vesk.Game.Escape") MinimapJson final : public Object {
public:
    Matrix4x4 worldToCamera;
    Matrix4x4 cameraToWorld;
    Matrix4x4 projection;
    /// Vertical, in degrees.
    float fov = 0;

    /// None without a camera.
    static std::optional<std::string> ToJson(const Ref<Camera>& cam);
    /// What the text leaves out is 0. Throws DataError for a text that is not JSON.
    static Ref<MinimapJson> FromJson(std::string_view jsonStr);
};

} // namespace Vesk
