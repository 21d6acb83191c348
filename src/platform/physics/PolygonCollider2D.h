#pragma once

#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"

namespace Vesk {

/// A flat polygon kept as data, in its object's local space. Nothing collides with it; UI hit areas read it.
class SCRIPT_CLASS("Stage") PolygonCollider2D final : public Component {
public:
    PROPERTY const std::vector<Vector2>& points() const { return _points; }
    PROPERTY void setPoints(std::vector<Vector2> points) { _points = std::move(points); }

private:
    STORED std::vector<Vector2> _points;
};

} // namespace Vesk
