#pragma once

#include "platform/scene/Component.h"

namespace Vesk {

/// Lets a template or a scene carry a list of assets.
class SCRIPT_CLASS("Brenn.Plugins.Utils") AssetList final : public Component {
public:
    AssetList() { SkipFrameCalls(); }

    std::vector<Ref<EngineObject>> list;
};

} // namespace Vesk
