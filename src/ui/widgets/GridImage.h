#pragma once

#include "platform/canvas/Graphic.h"

namespace Vesk {

/// A grid of cells, each showing one tile of a tiled texture that the material brings, filled from a flat list of
/// five integers a cell.
class SCRIPT_CLASS("Brenn.Plugins.UI") GridImage final : public Graphic {
public:
    /// One cell: its column and row from the lower left, from 0; its tile's row and column, from 1; and whether it
    /// shows (0 hides it).
    struct SCRIPT_CLASS() GridInfo {
        int x = 0;
        int y = 0;
        int _r = 1;
        int _c = 1;
        int _a = 1;
    };

    /// Integers a cell in the list.
    static constexpr int span = 5;

    /// Takes a list of `span` integers a cell. A list that is empty or ragged, or a count of 0, changes nothing. The
    /// grid is drawn again only when the list has a cell for each place.
    void UpdateMesh(const std::vector<int>& list, int across, int up, int tileRows, int tileColumns, float inset);

    /// The plain white texture: the tiles come from the material.
    NO_SCRIPT Ref<Texture> mainTexture() const override;

    std::vector<GridInfo> _gridList;
    int _maxGridX = 1;
    int _maxGridY = 1;
    float _rawOffset = 1;
    float _colOffset = 1;
    float _textureOffset = 0;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
};

} // namespace Vesk
