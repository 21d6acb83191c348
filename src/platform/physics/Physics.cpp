/*
 * Keeps the list of enabled colliders and answers ray casts by trying them one after another. The
 * casts share one loop and differ in what they do with a hit: keep the nearest few in a buffer, or
 * gather them all and sort.
 */
#include "platform/physics/Physics.h"

#include "platform/scene/Layers.h"

namespace Vesk {

std::vector<Collider*>& Physics::Colliders() {
    static std::vector<Collider*> colliders;
    return colliders;
}

template <class F>
void Physics::ForEachHit(Ray ray, float maxDistance, int layerMask, F take) {
    for (const Collider* collider : Colliders())
        if (RaycastHit hit;
            (layerMask & Layers::Bit(collider->owner().layer())) && collider->Raycast(ray, hit, maxDistance))
            take(std::move(hit));
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int layerMask) {
    hit = {};
    return RaycastNonAlloc(ray, {&hit, 1}, maxDistance, layerMask) > 0;
}

std::vector<RaycastHit> Physics::RaycastAll(Ray ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    ForEachHit(ray, maxDistance, layerMask, [&](RaycastHit hit) { hits.push_back(std::move(hit)); });
    std::ranges::stable_sort(hits, {}, &RaycastHit::distance);
    return hits;
}

int Physics::RaycastNonAlloc(Ray ray, std::span<RaycastHit> buffer, float maxDistance, int layerMask) {
    auto end = buffer.begin();
    ForEachHit(ray, maxDistance, layerMask, [&](RaycastHit hit) {
        // The filled part stays sorted, and an equally near hit goes after the earlier ones. In a
        // full buffer of two with distances 2 and 5, a hit at 3 pushes out the 5.
        const auto place = std::ranges::upper_bound(buffer.begin(), end, hit.distance, {}, &RaycastHit::distance);
        // Reached when the buffer is full of hits at least as near, or has no room at all.
        if (place == buffer.end())
            return;
        if (end != buffer.end())
            ++end;
        std::shift_right(place, end, 1);
        *place = std::move(hit);
    });
    return static_cast<int>(end - buffer.begin());
}

} // namespace Vesk
