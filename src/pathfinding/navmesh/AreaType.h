/*
 * Pairs the names of navigation areas with the indices that the navigation mesh gives for them,
 * looked up during static initialisation.
 */
#pragma once

#include "platform/navigation/NavMesh.h"

namespace Vesk {

/// The navigation areas that the game names, each with its index.
struct SCRIPT_CLASS("Vesk.Game.Escape") AreaType {
    static inline std::string Area_Walkable = "Walkable";
    // The name must be defined before its index, as the lookup reads the string while the statics
    // are being initialised. Assigning another name later leaves the index as it was.
    static inline int Area_Walkable_A = NavMesh::GetAreaFromName(Area_Walkable);
    static inline std::string Area_Safe = "Safe";
    static inline int Area_Safe_A = NavMesh::GetAreaFromName(Area_Safe);
    static inline std::string Area_Not_Walkable = "Not Walkable";
    static inline int Area_Not_Walkable_A = NavMesh::GetAreaFromName(Area_Not_Walkable);
    static inline std::string Area_Flyable = "Flyable";
    static inline int Area_Flyable_A = NavMesh::GetAreaFromName(Area_Flyable);
    static inline std::string Area_Walkable_Border = "Walkable Border";
    static inline int Area_Walkable_Border_A = NavMesh::GetAreaFromName(Area_Walkable_Border);
};

} // namespace Vesk
