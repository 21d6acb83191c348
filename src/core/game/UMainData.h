#pragma once

#include "platform/scene/SceneObject.h"

namespace Vesk {

/// What the main component shares with every layer.
class SCRIPT_CLASS("Vesk") UMainData {
public:
    /// The root that survives scene loads, under which long-lived objects are kept. None outside the game's run.
    PROPERTY static Ref<SceneObject> keepme() { return _keepme; }
    PROPERTY static void setKeepme(const Ref<SceneObject>& root) {
        _keepme = root;
        _keepmeTransform = root ? root->transform() : nullptr;
    }
    PROPERTY static Ref<Transform> keepme_tr() { return _keepmeTransform; }

    /// Which videos suit the device: 1 for the "_HD" files, 0 for the "_SD" ones.
    static inline int extraResType = 0;

private:
    static inline Ref<SceneObject> _keepme;
    static inline Ref<Transform> _keepmeTransform;
};

} // namespace Vesk
