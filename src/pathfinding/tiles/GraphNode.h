#pragma once

#include <limits>
#include <string>

namespace Vesk {

class BaseGrid;

/// A tile as a search has entered it by one of its sides. It owns neither the tile nor its parent.
class GraphNode {
public:
    GraphNode() = default;
    GraphNode(const BaseGrid* grid, const GraphNode* parent, int dir, float GValue, float HValue, int key = 0);

    bool HasData() const { return _grid; }
    const BaseGrid* Grid() const { return _grid; }
    const GraphNode* Parent() const { return _parent; }
    /// The side by which the move left the parent's tile; 0 for the origin.
    int Dir() const { return _dir; }
    /// How often that side changes on the way here.
    int Turns() const { return _turns; }
    /// The cost so far, the estimate of the rest, and their sum.
    float GValue() const { return _GValue; }
    float HValue() const { return _HValue; }
    float FValue() const { return _GValue + _HValue; }

    /// By F, and where that is all but equal, the larger side first.
    int CompareTo(const GraphNode& other) const;
    std::string ToString() const;

private:
    const BaseGrid* _grid = nullptr;
    const GraphNode* _parent = nullptr;
    int _dir = 0;
    int _turns = 0;
    int _key = 0;
    float _GValue = 0;
    float _HValue = std::numeric_limits<float>::max();
};

} // namespace Vesk
