#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// The root of a dormant tree that came from a ".template" file. Its components can be read like those of any object,
/// and `Instantiate` makes a live copy.
class SCRIPT_CLASS("Stage") ObjectTemplate final : public SceneObject {
public:
    NO_SCRIPT ObjectTemplate() : SceneObject("") {}
};

} // namespace Vesk
