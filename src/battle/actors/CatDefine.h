#pragma once

#include "core/game/GameDefine.h"

#include <cstdint>
#include <string>

namespace Vesk {

/// The actors' constants. Scripts read and change all but the type numbers, and the actors read each at its use; many
/// are there for the scripts alone.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") CatDefine {
public:
    /// The animator's integer parameter that names the state to change to, and its float parameter of the stand and
    /// walk blend.
    static inline std::string TriggerStr = "trigger";
    static inline std::string SpeedStr = "speed";
    static inline std::string RideStr = "riding";
    /// The bones that carry the weapons.
    static inline std::string oneWeapon = "Bip001 Prop1";
    static inline std::string twoWeapon = "Bip001 Prop2";
    static inline std::string threeWeapon = "Bip001 Prop3";
    static inline std::string ride = "ride";
    static inline std::string back = "back";
    static inline std::string rideBack = "back_";
    static inline int AnimFPS = 3;

    static constexpr uint8_t CatNum = 3;
    static constexpr uint8_t CatType = 0;
    static constexpr uint8_t LionType = 1;
    static constexpr uint8_t LynxType = 2;

    /// Logic ticks to a second; blend times in seconds become ticks by it.
    static inline int framePerSecond = 20;
    static inline float incEdge = 0.8f;
    static inline float incStepHigh = 3;
    static inline float incStepLow = 1;
    static inline float incMax = 20;
    static inline float decEdge = 1.2f;
    static inline float decStepHigh = 5;
    static inline float decStepLow = 1;
    static inline float decMax = 0.2f;
    static inline float clostToAgentDirPercent = 5;
    static inline float clostToAgentUpPercent = 1.2f;
    static inline float clostToAgentDownPercent = 0.7f;
    /// How far the fly height moves toward its target in a tick.
    static inline float landSpeed = 90;
    static inline int moveFixFrame = 10;
    static inline bool debugDraw = !GameDefine::GAME_PUBLISH;
    /// Turns billboarding toward a camera on and off for every actor.
    static inline bool faceCamera = true;
    /// Scales the billboard's tilt and its lift toward the camera.
    static inline float faceCameraRate = 1;
};

} // namespace Vesk
