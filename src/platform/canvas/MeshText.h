#pragma once

#include "platform/canvas/Text.h"

namespace Vesk {

/// The text of the text-mesh package: a text drawn as one mesh of glyph quads, which screens built for that package
/// carry. It lays out and draws as the plain text does.
class SCRIPT_CLASS("Stage.UI") MeshText final : public Text {};

} // namespace Vesk
