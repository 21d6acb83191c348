#include "world/map/MapData.h"

namespace Vesk {

void MapData::Reset() {
    CallBack.Clear();
    for (std::string* path : {&CachePath, &MapPath, &NavMeshPath, &NavMeshLinkPath, &MinimapPath, &JPSDataPath})
        path->clear();
}

} // namespace Vesk
