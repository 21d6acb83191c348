/*
 * Turns a particle's age and seed into the rectangle of the texture that it shows, by choosing a
 * frame and then the row that holds it.
 */
#include "platform/particles/ParticleModules.h"

namespace Vesk {

Rect ParticleSheet::TileAt(float normalizedAge, uint32_t randomSeed) const {
    if (!enabled)
        return {0, 0, 1, 1};
    const int columns = Mathf::Clamp(numTilesX, 1, kMaxTiles);
    const int rows = Mathf::Clamp(numTilesY, 1, kMaxTiles);
    const bool isOneRow = animation == ParticleSheetAnimation::SingleRow;
    const int count = isOneRow ? columns : columns * rows;

    const float time = std::isfinite(normalizedAge) ? std::fmod(normalizedAge * std::max(cycleCount, 1), 1.0f) : 0;
    // The clamp keeps a curve value of 1 or more on the last tile.
    const int frame =
        Mathf::Clamp(Mathf::FloorToInt((frameOverTime ? frameOverTime->Evaluate(time) : time) * count), 0, count - 1);
    const int row = !isOneRow      ? frame / columns
                    : useRandomRow ? static_cast<int>(randomSeed % rows)
                                   : Mathf::Clamp(rowIndex, 0, rows - 1);
    // Rows count from the top but texture coordinates from the bottom, so the row is flipped: on 4
    // by 2 tiles, frame 5 is column 1 of row 1, at x 0.25 and y 0.
    return {static_cast<float>(frame % columns) / columns, static_cast<float>(rows - 1 - row) / rows, 1.0f / columns,
            1.0f / rows};
}

} // namespace Vesk
