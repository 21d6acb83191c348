#pragma once

#include "pathfinding/fixed/DetNumber.h"
#include "platform/object/Containers.h"
#include "platform/object/Delegate.h"

#include <optional>
#include <vector>

namespace Vesk {

class AggregateFile;

/// The scale of all path grids, and the container that holds the grids of every map.
///
/// The container is a bundle of raw entries: "jps_total" lists the names of the maps, and each map M has the grids of
/// its two layers in "jps_M_0" and "jps_M_1". docs/content.md has the bytes.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") JPSMgr {
public:
    NO_SCRIPT static constexpr DetNumber DefaultScale{4};

    /// Cells to a world unit. Every conversion reads it anew.
    static inline DetNumber scale = DefaultScale;
    /// For scripts alone.
    static inline bool debug = false;

    /// The name index: none until the container's load has called back.
    NO_SCRIPT static inline std::optional<std::vector<std::string>> nameList;
    /// The open container: none before `LoadTotal` and after `CloseLoad`.
    NO_SCRIPT static inline Ref<AggregateFile> aggregateFile;

    /// Opens the container and calls back once its name index is read, a frame after the load has ended. A container
    /// that is missing or has a broken index is logged and lists no maps; the callback runs all the same. A second call
    /// disposes the container of the first; a caller whose load had not ended yet is called back with the new index.
    PATCHABLE static void LoadTotal(Action onLoaded);
    /// Whether the index lists the map. Throws before `LoadTotal` has called back.
    PATCHABLE static bool HasName(const std::string& name);
    /// The bytes of an entry, or none; the container keeps no copy. Throws while no container is open.
    PATCHABLE static std::optional<Bytes> GetJpsData(const std::string& name);
    /// Lets go of the container. The index stays.
    PATCHABLE static void CloseLoad();
};

} // namespace Vesk
