/*
 * Puts column, row and grid groups on a canvas, gives them children with chosen size requests, and
 * compares the rectangles that the groups assign. A test changes a field or a component, lets
 * StepFrames pass, and then reads the new placement. The expected numbers are worked out from the
 * group's size, padding and spacing, around an origin at the group's centre. One test checks
 * instead that a settled layout costs neither memory nor mesh rebuilds.
 */
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "support/Allocations.h"
#include "support/CanvasFixture.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

class LayoutGroupTest : public testing::Test {
protected:
    /// A child with a layout element that asks for those sizes.
    Ref<LayoutElement> AddItem(const Ref<SceneObject>& parent, Vector2 preferred, Vector2 flexible = {-1, -1}) {
        // The 10 by 10 start gives way on each axis whose size the group controls. A flexible size
        // of -1 claims none of the spare room.
        const Ref<LayoutElement> item = AddElement<LayoutElement>(parent, "Item", {0, 0, 10, 10});
        item->preferredWidth = preferred.x;
        item->preferredHeight = preferred.y;
        item->flexibleWidth = flexible.x;
        item->flexibleHeight = flexible.y;
        return item;
    }
    /// A child's rectangle in its group's space, as (left, bottom, width, height).
    static Rect Placed(const Ref<LayoutElement>& item) {
        const Ref<RectTransform> rect = item->rectTransform();
        // localPosition is where the pivot sits in the parent, and rect().min() is the corner
        // measured from that pivot, so their sum is the lower left corner whatever the pivot is.
        return {Vector2(rect->localPosition()) + rect->rect().min(), rect->rect().size()};
    }

    const Ref<SceneObject> root = MakeCanvas();
};

TEST_F(LayoutGroupTest, AColumnStacksItsChildrenAndSharesTheRoomThatIsLeft) {
    const Ref<VerticalLayoutGroup> column = AddElement<VerticalLayoutGroup>(root, "Column", {0, 0, 200, 300});
    column->padding = {.left = 10, .right = 10, .top = 5, .bottom = 5};
    column->spacing = 4;
    // With forced expansion off, the spare height goes to the child that has a flexible height.
    column->childForceExpandHeight = false;
    const Ref<LayoutElement> top = AddItem(column->sceneObject(), {50, 40});
    const Ref<LayoutElement> middle = AddItem(column->sceneObject(), {50, 60}, {-1, 1});
    const Ref<LayoutElement> hidden = AddItem(column->sceneObject(), {50, 500});
    // An inactive child takes neither room nor a gap: its 500 appears in no sum, and three items
    // have two gaps between them.
    hidden->sceneObject()->SetActive(false);
    const Ref<LayoutElement> bottom = AddItem(column->sceneObject(), {50, 20});
    StepFrames(1);
    // Inside the padding the column is 180 by 290, of which the items and gaps take 128; the flexible one takes the
    // rest. The column's rectangle runs from -150 to 150.
    EXPECT_EQ(Placed(top), Rect(-90, 145 - 40, 180, 40));
    // 290 - 128 leaves 162, so this item gets 60 + 162 = 222. Its top is at 145 - 40 - 4 = 101.
    EXPECT_EQ(Placed(middle), Rect(-90, 101 - 222, 180, 222));
    EXPECT_EQ(Placed(bottom), Rect(-90, -145, 180, 20));
    // The preferred height counts the 60 that the middle item asks for, not the 222 it was given.
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(column->rectTransform()), 10 + 40 + 60 + 20 + 8);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(column->rectTransform()), 70);

    column->setEnabled(false);
    bottom->preferredHeight = 100;
    StepFrames(1);
    EXPECT_EQ(Placed(bottom).height, 20) << "a disabled group leaves its children alone";
}

TEST_F(LayoutGroupTest, ARowAlignsChildrenThatDoNotFillIt) {
    const Ref<HorizontalLayoutGroup> row = AddElement<HorizontalLayoutGroup>(root, "Row", {0, 0, 300, 100});
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleRight;
    const Ref<LayoutElement> first = AddItem(row->sceneObject(), {50, 20});
    const Ref<LayoutElement> second = AddItem(row->sceneObject(), {70, 40});
    StepFrames(1);
    // The two need 120 of the 300, so right alignment starts them at 30. Each is centred on its
    // own height: 20 high from -10, 40 high from -20.
    EXPECT_EQ(Placed(first), Rect(150 - 120, -10, 50, 20));
    EXPECT_EQ(Placed(second), Rect(150 - 70, -20, 70, 40));

    row->childControlWidth = false;
    first->rectTransform()->setSizeDelta({10, 20});
    StepFrames(1);
    EXPECT_EQ(Placed(first).width, 10) << "an uncontrolled child keeps its size";
    EXPECT_EQ(Placed(second).xMax(), 150);
}

TEST_F(LayoutGroupTest, AGridFillsCellsFromItsCornerUnderItsConstraint) {
    const Ref<GridLayoutGroup> grid = AddElement<GridLayoutGroup>(root, "Grid", {0, 0, 250, 250});
    grid->cellSize = {50, 40};
    grid->spacing = {10, 5};
    grid->padding.left = 30;
    std::vector<Ref<LayoutElement>> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(AddItem(grid->sceneObject(), {1, 1}));
    // A fourth cell would need 4 * 50 + 3 * 10 = 230, more than the 220 inside the padding, so
    // cell 3 opens the second row. The items' own request of 1 by 1 has no say.
    StepFrames(1);
    // 220 across fits three cells of 50, 10 apart.
    EXPECT_EQ(Placed(cells[0]), Rect(-95, 125 - 40, 50, 40));
    EXPECT_EQ(Placed(cells[2]), Rect(-95 + 120, 85, 50, 40));
    EXPECT_EQ(Placed(cells[3]), Rect(-95, 85 - 45, 50, 40));

    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    // Corner and axis change the order in which the cells are taken, not where the block lies: its
    // columns stay at -95 and -35, its rows at 85, 40 and -5.
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->startAxis = GridLayoutGroup::Axis::Vertical;
    StepFrames(1);
    // Three rows of two, filled upwards column by column from the right.
    EXPECT_EQ(Placed(cells[0]).min(), Vector2(-95 + 60, 125 - 40 - 90));
    EXPECT_EQ(Placed(cells[1]).min(), Vector2(-95 + 60, 125 - 40 - 45));
    EXPECT_EQ(Placed(cells[3]).min(), Vector2(-95, 125 - 40 - 90));
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(grid->rectTransform()), 30 + 110);
    EXPECT_EQ(LayoutUtility::GetPreferredHeight(grid->rectTransform()), 3 * 45 - 5);
}

TEST_F(LayoutGroupTest, AnUnchangedLayoutRebuildsNothingAndAllocatesNothing) {
    const Ref<VerticalLayoutGroup> column = AddElement<VerticalLayoutGroup>(root, "Column", {0, 0, 200, 300});
    const Ref<GridLayoutGroup> grid = AddElement<GridLayoutGroup>(column->sceneObject(), "Grid");
    std::vector<Ref<Image>> images;
    for (int i = 0; i < 6; ++i)
        images.push_back(AddElement<Image>(grid->sceneObject(), "Cell"));
    AddItem(column->sceneObject(), {50, 40});
    // The first layout builds meshes and allocates, so the groups get two frames to settle before
    // the counts are taken.
    StepFrames(2);
    const uint64_t version = images[5]->meshVersion();
    const int64_t allocations = AllocationCount();
    StepFrames(5);
    if (AllocationsAreOurs())
        EXPECT_EQ(AllocationCount(), allocations);
    EXPECT_EQ(images[5]->meshVersion(), version);
}

TEST_F(LayoutGroupTest, NestedGroupsLayOutOuterFirst) {
    const Ref<VerticalLayoutGroup> column = AddElement<VerticalLayoutGroup>(root, "Column", {0, 0, 200, 300});
    column->childForceExpandHeight = false;
    const Ref<HorizontalLayoutGroup> row = AddElement<HorizontalLayoutGroup>(column->sceneObject(), "Row");
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    const Ref<LayoutElement> item = AddItem(row->sceneObject(), {30, 70});
    StepFrames(1);
    EXPECT_EQ(row->rectTransform()->rect().size(), Vector2(200, 70)) << "the row is as high as its item asks";
    // The item's corner is half the row's size from its centre, so it is right only if the row
    // already had its 200 by 70 when it placed the item.
    EXPECT_EQ(Placed(item), Rect(-100, -35, 30, 70));

    // This element sits on the row's own object, beside the group, and its 90 replaces the 70 that
    // the group derives from its item.
    const Ref<LayoutElement> taller = row->sceneObject()->AddComponent<LayoutElement>();
    taller->preferredHeight = 90;
    StepFrames(1);
    EXPECT_EQ(row->rectTransform()->rect().height, 90) << "an element added later is heeded";
    DestroyImmediate(taller);
    StepFrames(1);
    EXPECT_EQ(row->rectTransform()->rect().height, 70) << "and one destroyed is forgotten";
}

} // namespace
} // namespace Vesk
