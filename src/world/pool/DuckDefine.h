#pragma once

#include "platform/object/Marks.h"

#include <string>
#include <vector>

namespace Vesk {

/// The instance pool's tunables and counters. Scripts read and change the tunables between frames.
class SCRIPT_CLASS("Brenn.BrennEngine.Game") DuckDefine {
public:
    static constexpr int ResType_Normal = 1;
    /// Loaded with the UI's preset.
    static constexpr int ResType_UI = 2;
    /// Never cached: instances are destroyed, and the resource goes when nothing holds it.
    static constexpr int ResType_NoCache = 3;

    /// The child that carries a model's renderer.
    static inline std::string BodyName = "body";
    /// Free private copies kept per shader variant of a pooled material; one more than this may wait.
    static constexpr int matCache = 5;
    static inline bool Flash = true;
    static inline std::string FlashShaderName = "GraphicsLib/SSToon/SceneStd";
    static inline std::string FlashName = "_SpecLightThreshold";

    /// Spare copies parked over the whole pool. Kept by the pool.
    static inline int cacheCount = 0;
    /// Beyond this many parked copies, a released instance is destroyed unless its resource still wants copies.
    static inline int cacheMaxLimit = 100;
    /// Loads in flight. Kept by the pool.
    static inline int loadCount = 0;
    /// A requester's priority is this less its distance to the caster anchor.
    static inline float loadDis = 60;
    /// A shard's recycling period, in the time that its own frames add up.
    static inline float unLoadTime = 1;
    /// New instances of effect templates have their children from this position on switched off.
    static inline int effectLayer = 2;
    /// A new instance goes to the first requester in range rather than to the nearest.
    static inline bool minLoad = false;
    /// Rows used of the two tables below.
    static inline int Rc_Len = 1;
    /// Thresholds on `cacheCount`, from the highest; the first row met gives the shard ticks between recycling ticks.
    static inline std::vector<int> Rc_NumArr{-1};
    static inline std::vector<int> Rc_CountArr{1};

    static constexpr int emptyCount = 20;
    static constexpr int loopCount = 5;
    static constexpr int loadNum = 2;
};

} // namespace Vesk
