#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

class Animator;
class Material;
class Renderer;

/// Stays on a pooled model and remembers what was found and measured on it, so that the next user of the instance
/// neither searches nor measures it again. Sizes are in thousandths of a world unit; 0 until measured.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") AvatarInfo final : public Component {
public:
    AvatarInfo() { SkipFrameCalls(); }

    TRANSIENT Ref<Renderer> render;
    TRANSIENT Ref<Animator> anim;
    TRANSIENT int radius = 0;
    TRANSIENT int height = 0;
    /// What the renderer wore when the model was found. A part that takes its own material off puts this back, so
    /// that a look naming no material shows the model as it came, whoever wore it before.
    TRANSIENT Ref<Material> material;
};

} // namespace Vesk
