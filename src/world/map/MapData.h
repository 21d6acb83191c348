#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Any.h"
#include "platform/object/Delegate.h"

namespace Vesk {

/// A request to load a map. An empty path means that the map has no such part.
class SCRIPT_CLASS("Vesk.Game.Escape") MapData final : public Object {
public:
    using Callback = Delegate<void(const Any& loadParam)>;

    /// The scene that is to stay loaded, hidden, while this map is.
    std::string CachePath;
    std::string MapPath;
    std::string NavMeshPath;
    std::string NavMeshLinkPath;
    std::string MinimapPath;
    /// A name in the grid bundle's index.
    std::string JPSDataPath;

    /// For the path service, in the server's units.
    Vector3 Center;
    int Width = 0;
    int Height = 0;

    /// Runs on success and on failure; `MapItem::Done` tells them apart.
    Multicast<void(const Any& loadParam)> CallBack;
    /// Makes the scene the active one and shows it. Otherwise its roots are hidden.
    bool AfterLoadActive = false;
    /// Disposing clears the path service's navigation mesh.
    bool EffectNavMesh = true;

    void AddCallBack(const Callback& callBack) { CallBack += callBack; }
    /// Clears the callback and the paths.
    void Reset();
};

} // namespace Vesk
