/*
 * Keeps the placed mesh copies and links in static lists and answers queries over them. A query
 * first hands the current carvings and links to the copies, which adapt their tiles, and then
 * picks the copy with the nearest matching spot. A path takes its copy from the start point and
 * looks for the end on that same copy.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/navigation/NavMeshCopy.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace Vesk {
namespace {

template <class T>
class Placed final : public NavMeshPlacement {
public:
    template <class... Args>
    explicit Placed(Args&&... args) : value(std::forward<Args>(args)...) {
        // The list holds a reference of its own, so a placement stays in force when the caller
        // drops the handle, until `Remove`.
        all.emplace_back(this);
    }

    bool valid() const override { return std::ranges::count(all, this, &Ref<Placed>::get) > 0; }
    void Remove() override { RemoveFirst(all, Ref(this)); }

    static inline std::vector<Ref<Placed>> all;
    T value;
};

using PlacedCopy = Placed<NavMeshCopy>;
using PlacedLink = Placed<NavMeshLinkData>;

/// Obstacles are plain fields and transforms, so each query looks at them anew.
void BringUpToDate() {
    const std::vector<NavMeshCarving> carvings = NavMeshObstacle::CollectCarvings();
    std::vector<NavMeshLinkData> links;
    links.reserve(PlacedLink::all.size());
    for (const Ref<PlacedLink>& link : PlacedLink::all)
        links.push_back(link->value);
    for (const Ref<PlacedCopy>& copy : PlacedCopy::all)
        copy->value.Adapt(carvings, links);
}

struct Nearest {
    NavMeshCopy* copy = nullptr;
    NavMeshCopy::Spot spot;
};

/// Without a distance, each copy looks as far as its agent is tall.
Nearest FindNearest(Vector3 point, std::optional<float> maxDistance, int areaMask) {
    BringUpToDate();
    Nearest nearest;
    for (const Ref<PlacedCopy>& copy : PlacedCopy::all) {
        const auto spot = copy->value.FindSpot(point, maxDistance, areaMask);
        // The strict comparison lets the copy earlier in the list win a tie. The pointer kept here
        // leads into the placement, so it must not outlive it.
        if (spot && (!nearest.copy || spot->distance < nearest.spot.distance))
            nearest = {&copy->value, *spot};
    }
    return nearest;
}

} // namespace

int NavMesh::GetAreaFromName(std::string_view name) {
    const auto found = std::ranges::find(NavMeshSource::AreaNames, name);
    return found == NavMeshSource::AreaNames.end() ? -1 : static_cast<int>(found - NavMeshSource::AreaNames.begin());
}

Ref<NavMeshPlacement> NavMesh::AddNavMeshData(const Ref<NavMeshData>& data, Vector3 offset) {
    const Ref<PlacedCopy> copy = New<PlacedCopy>(data, offset);
    // `all_of` is true for an empty list, so data without tiles is withdrawn too. The caller then
    // gets a handle that is not valid, rather than null, and `BringUpToDate` never meets a copy
    // without data.
    if (!data || std::ranges::all_of(data->tiles, &Bytes::empty))
        copy->Remove();
    return copy;
}

Ref<NavMeshPlacement> NavMesh::AddLink(NavMeshLinkData link, Vector3 position, Quaternion rotation) {
    link.startPosition = position + rotation * link.startPosition;
    link.endPosition = position + rotation * link.endPosition;
    NavMeshSource::LinkAreaOf(link);
    const Ref<PlacedLink> placed = New<PlacedLink>(link);
    // One test covers both ends and the width, since a NaN or an infinity in one of them carries
    // through to the sum. Ends so far apart that the squared distance overflows are turned away as
    // well.
    if (!std::isfinite((link.startPosition - link.endPosition).sqrMagnitude() + link.width))
        placed->Remove();
    return placed;
}

bool NavMesh::SamplePosition(Vector3 point, Vector3& result, float maxDistance, int areaMask) {
    const Nearest nearest = FindNearest(point, maxDistance, areaMask);
    result = nearest.spot.point;
    return nearest.copy;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask, const Ref<NavMeshPath>& path) {
    path->corners.clear();
    path->isComplete = false;
    const Nearest start = FindNearest(from, std::nullopt, areaMask);
    // The tiles were brought up to date by the search for the start, so the copy is asked
    // directly. A polygon found on another copy would mean nothing to this one's mesh.
    const auto end = start.copy ? start.copy->FindSpot(to, std::nullopt, areaMask) : std::nullopt;
    if (end)
        path->isComplete = start.copy->FindPath(start.spot, *end, areaMask, path->corners);
    // A path that stops short still returns true; `isComplete` tells the two apart.
    return !path->corners.empty();
}

} // namespace Vesk
