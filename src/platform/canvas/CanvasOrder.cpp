/*
 * Walks the tree below each enabled root canvas, writes the graphics it meets into sheets, parents
 * before children, and sorts the sheets from back to front. Storage is static and reused, so a new
 * Collect overwrites the last result. RaycastTargets reads the same entries backwards, which keeps
 * hits in step with what is seen.
 */
#include "platform/canvas/CanvasOrder.h"

#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Mask.h"
#include "platform/graphics/CameraOrder.h"

#include <deque>

namespace Vesk {
namespace {

using Role = CanvasOrder::Role;
using Sheet = CanvasOrder::Sheet;

/// One for each bit of the stencil buffer.
constexpr int MaxMaskDepth = 8;

struct RankedSheet : Sheet {
    // Camera depth, sorting layer, sorting order, then the order of opening, which settles ties
    // that an unstable sort could otherwise swap.
    std::tuple<float, int, int, size_t> rank;
};

// A deque leaves its elements in place when it grows at the end. Walk and `sorted` hold pointers
// to sheets while nested canvases open more, and a vector would break those.
std::deque<RankedSheet> sheets;
size_t usedSheets = 0;
std::vector<const Sheet*> sorted;

/// What an object adds to the picture.
struct Parts {
    explicit Parts(const SceneObject& object) {
        for (const Ref<Component>& held : std::span(object.components()).subspan(1)) {
            Component* component = held.get();
            // Noted before the test for being enabled, because Walk must see a disabled canvas to
            // skip everything below it.
            if (typeid(*component) == typeid(Canvas))
                canvas = static_cast<Canvas*>(component);
            else if (!component->isActiveAndEnabled())
                continue;
            else if (typeid(*component) == typeid(CanvasGroup))
                group = static_cast<CanvasGroup*>(component);
            else if (auto* asGraphic = dynamic_cast<Graphic*>(component))
                graphic = asGraphic;
            else if (auto* asMask = dynamic_cast<Mask*>(component))
                mask = asMask;
        }
    }

    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
};

Sheet& OpenSheet(Canvas& canvas) {
    RankedSheet& sheet = usedSheets < sheets.size() ? sheets[usedSheets] : sheets.emplace_back();
    const Ref<Camera> camera = canvas.worldCamera();
    // Overlays come last. A world canvas without a camera comes first.
    const float depth = canvas.isOverlay() ? Mathf::Infinity : camera ? OrderDepth(*camera) : -Mathf::Infinity;
    sheet.canvas = &canvas;
    sheet.entries.clear();
    sheet.rank = {depth, canvas.sortingLayerID(), canvas.sortingOrder, usedSheets++};
    sorted.push_back(&sheet);
    return sheet;
}

void Walk(const SceneObject& object, Sheet* sheet, CanvasGroup::Effect groups, int maskDepth) {
    const Parts parts(object);
    if (parts.canvas && !parts.canvas->isActiveAndEnabled())
        return;
    // A nested canvas that does not override sorting adds to the sheet of the canvas above it.
    if (parts.canvas && (!sheet || parts.canvas->overrideSorting)) {
        sheet = &OpenSheet(*parts.canvas);
        // The new sheet is drawn apart from the masks opened in the outer one, so their bits
        // cannot confine it.
        maskDepth = 0;
    }
    if (parts.group)
        groups = parts.group->Within(groups);

    // Masks open at depths 0 to 7. One nested deeper is drawn as a plain graphic inside the eight
    // above it.
    const bool isMask = parts.graphic && parts.mask && maskDepth < MaxMaskDepth;
    if (isMask)
        sheet->entries.push_back({parts.graphic, groups.alpha, maskDepth,
                                  parts.mask->showMaskGraphic ? Role::OpenMask : Role::OpenHiddenMask});
    else if (parts.graphic)
        sheet->entries.push_back({parts.graphic, groups.alpha, parts.graphic->maskable ? maskDepth : 0, Role::Draw});

    for (const Ref<SceneObject>& child : object.children())
        if (child->activeInHierarchy())
            Walk(*child, sheet, groups, maskDepth + isMask);
    // Comes after all children, at the depth it was opened with, so that the bit is free again for
    // the next sibling's mask.
    if (isMask)
        sheet->entries.push_back({parts.graphic, groups.alpha, maskDepth, Role::CloseMask});
}

} // namespace

std::span<const Sheet* const> CanvasOrder::Collect() {
    usedSheets = 0;
    sorted.clear();
    for (Canvas* canvas : Canvas::Enabled()) {
        if (!canvas->isRootCanvas())
            continue;
        const SceneObject& root = *canvas->sceneObject();
        // Groups above the root canvas still fade and lock what it holds.
        Walk(root, nullptr, root.parentObject() ? CanvasGroup::EffectOn(*root.parentObject()) : CanvasGroup::Effect(),
             0);
    }
    std::ranges::sort(sorted, {}, [](const Sheet* sheet) { return static_cast<const RankedSheet*>(sheet)->rank; });
    return sorted;
}

std::vector<Ref<Graphic>> CanvasOrder::RaycastTargets() {
    std::vector<Ref<Graphic>> targets;
    for (const Sheet* sheet : Collect())
        for (const Entry& entry : sheet->entries)
            if (entry.role != Role::CloseMask && entry.graphic->raycastTarget)
                targets.emplace_back(entry.graphic);
    std::ranges::reverse(targets);
    return targets;
}

} // namespace Vesk
