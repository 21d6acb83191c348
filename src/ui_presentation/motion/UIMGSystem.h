#pragma once

#include "ui_presentation/motion/UIMGConfig.h"

#include <unordered_map>

namespace Vesk {

/// A snapshot of a local pose.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGElementData final : public Object {
public:
    Vector3 position;
    Vector3 scale;
    Quaternion rotation;
};

/// The scene's store of the poses that path players return their targets to.
class SCRIPT_CLASS("Brenn.BrennEngine.UI") UIMGSystem final : public Component {
public:
    UIMGSystem() { SkipFrameCalls(); }

    /// By the instance id of the transform.
    TRANSIENT std::unordered_map<int, Ref<UIMGElementData>> elementDataDict;

    /// Takes a snapshot, in place of any earlier one. A target without a transform is passed over.
    void AddElementData(const targetTran& target);
    /// A snapshot that is not stored.
    Ref<UIMGElementData> ExChgElementData(const Ref<Transform>& target) const;
    void RemoveElementData(int insID) { elementDataDict.erase(insID); }
    Ref<UIMGElementData> GetElementData(int insID) const;
};

} // namespace Vesk
