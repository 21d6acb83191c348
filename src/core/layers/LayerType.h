#pragma once

#include "platform/scene/Layers.h"

#include <optional>
#include <vector>

namespace Vesk {

/// The layers that the game names: each one's name, and its index (-1 when the settings have no such layer). The
/// indices are looked up on first use. From then on scripts may change a name or an index, and the other stays as it
/// is.
class SCRIPT_CLASS("Vesk.Game.Escape") LayerType {
public:
    static inline std::string Layer_Default = "Default";
    PROPERTY static int Layer_Default_L() { return IndexOf(0); }
    PROPERTY static void setLayer_Default_L(int index) { IndexOf(0) = index; }
    static inline std::string Layer_TransparentFX = "TransparentFX";
    PROPERTY static int Layer_TransparentFX_L() { return IndexOf(1); }
    PROPERTY static void setLayer_TransparentFX_L(int index) { IndexOf(1) = index; }
    static inline std::string Layer_Ignore_Raycast = "Ignore Raycast";
    PROPERTY static int Layer_Ignore_Raycast_L() { return IndexOf(2); }
    PROPERTY static void setLayer_Ignore_Raycast_L(int index) { IndexOf(2) = index; }
    static inline std::string Layer_Water = "Water";
    PROPERTY static int Layer_Water_L() { return IndexOf(3); }
    PROPERTY static void setLayer_Water_L(int index) { IndexOf(3) = index; }
    static inline std::string Layer_UI = "UI";
    PROPERTY static int Layer_UI_L() { return IndexOf(4); }
    PROPERTY static void setLayer_UI_L(int index) { IndexOf(4) = index; }
    static inline std::string Layer_UIPostEffect = "UIPostEffect";
    PROPERTY static int Layer_UIPostEffect_L() { return IndexOf(5); }
    PROPERTY static void setLayer_UIPostEffect_L(int index) { IndexOf(5) = index; }
    static inline std::string Layer_Map = "Map";
    PROPERTY static int Layer_Map_L() { return IndexOf(6); }
    PROPERTY static void setLayer_Map_L(int index) { IndexOf(6) = index; }
    static inline std::string Layer_AdditiveScene = "AdditiveScene";
    PROPERTY static int Layer_AdditiveScene_L() { return IndexOf(7); }
    PROPERTY static void setLayer_AdditiveScene_L(int index) { IndexOf(7) = index; }
    static inline std::string Layer_UIModel = "UIModel";
    PROPERTY static int Layer_UIModel_L() { return IndexOf(8); }
    PROPERTY static void setLayer_UIModel_L(int index) { IndexOf(8) = index; }
    static inline std::string Layer_Role = "Role";
    PROPERTY static int Layer_Role_L() { return IndexOf(9); }
    PROPERTY static void setLayer_Role_L(int index) { IndexOf(9) = index; }
    static inline std::string Layer_Walkable = "Walkable";
    PROPERTY static int Layer_Walkable_L() { return IndexOf(10); }
    PROPERTY static void setLayer_Walkable_L(int index) { IndexOf(10) = index; }
    static inline std::string Layer_Not_Walkable = "Not Walkable";
    PROPERTY static int Layer_Not_Walkable_L() { return IndexOf(11); }
    PROPERTY static void setLayer_Not_Walkable_L(int index) { IndexOf(11) = index; }
    static inline std::string Layer_Flyable = "Flyable";
    PROPERTY static int Layer_Flyable_L() { return IndexOf(12); }
    PROPERTY static void setLayer_Flyable_L(int index) { IndexOf(12) = index; }
    static inline std::string Layer_Ex1 = "Ex1";
    PROPERTY static int Layer_Ex1_L() { return IndexOf(13); }
    PROPERTY static void setLayer_Ex1_L(int index) { IndexOf(13) = index; }
    static inline std::string Layer_Ex2 = "Ex2";
    PROPERTY static int Layer_Ex2_L() { return IndexOf(14); }
    PROPERTY static void setLayer_Ex2_L(int index) { IndexOf(14) = index; }
    static inline std::string Layer_NoCamera = "NoCamera";
    PROPERTY static int Layer_NoCamera_L() { return IndexOf(15); }
    PROPERTY static void setLayer_NoCamera_L(int index) { IndexOf(15) = index; }
    static inline std::string Layer_T4M = "T4M";
    PROPERTY static int Layer_T4M_L() { return IndexOf(16); }
    PROPERTY static void setLayer_T4M_L(int index) { IndexOf(16) = index; }

    /// Looks the names up now. One that is no layer gives the highest bit.
    static int GetMask(const std::optional<std::vector<std::string>>& layerNames);
    static int GetLayer(const std::string& layerName) { return Layers::NameToLayer(layerName); }
    static std::string GetLayerName(int layer) { return Layers::LayerToName(layer); }

private:
    static int& IndexOf(size_t row);
};

} // namespace Vesk
