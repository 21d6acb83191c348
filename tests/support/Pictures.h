#pragma once

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/Texture2D.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {

/// An orthographic camera at z = -10 that sees from -1 to 1 vertically. It opens the device.
Ref<Camera> MakeCamera(std::string name, Color background = Color::black());

/// A square that faces such a camera, in the unlit shader, or the blending one for a colour that is not opaque.
Ref<MeshRenderer> MakeSquare(Vector3 center, float side, Color color);

/// Whether the pixel at a place from 0 to 1 has this red, green and blue.
testing::AssertionResult Shows(const Ref<Texture2D>& picture, Vector2 place, Color color, float tolerance = 0.03f);

} // namespace Vesk::Testing
