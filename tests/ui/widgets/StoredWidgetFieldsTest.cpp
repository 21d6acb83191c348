#include "platform/assets/Resources.h"
#include "platform/canvas/Button.h"
#include "support/CanvasFixture.h"
#include "support/Content.h"
#include "ui/widgets/UILineRenderer.h"
#include "ui/widgets/USpinModel.h"
#include "ui/widgets/UnRegularBtn.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vesk {
namespace {

using namespace Testing;

// What a script sets on these widgets was not stored: a layout could not give it, and a copy of a widget that a script
// had configured went back to the default. A shaped button's copy had no polygon and took no tap at all, a line's copy
// drew nothing, and a spinning model's copy took a slip of a few pixels to the right for a turn.
TEST(StoredWidgetFieldsTest, ALayoutGivesWhatAScriptSetsAndACopyKeepsIt) {
    struct Case {
        const char* widget;
        std::string component;
        std::function<void(SceneObject&)> configure;
        std::function<void(SceneObject&)> check;
    };
    const std::vector<Case> cases{
        {"shaped button", R"({"$type": "UnRegularBtn", "points": [[-100, -100], [100, -100], [-100, 100]]})",
         [](SceneObject& object) {
             object.AddComponent<UnRegularBtn>()->SetPolygonPoints({{-100, -100}, {100, -100}, {-100, 100}});
         },
         [](SceneObject& object) {
             const Ref<UnRegularBtn> button = object.GetComponent<UnRegularBtn>();
             EXPECT_TRUE(button->IsInRange({20, 20}, nullptr, false));
             EXPECT_FALSE(button->IsInRange({180, 180}, nullptr, false));
         }},
        {"line", R"({"$type": "UILineRenderer", "positions": [[0.1, 0.1], [0.9, 0.1]]})",
         [](SceneObject& object) {
             object.AddComponent<UILineRenderer>()->SetPositions({{0.1f, 0.1f}, {0.9f, 0.1f}});
         },
         [](SceneObject& object) {
             const Ref<UILineRenderer> line = object.GetComponent<UILineRenderer>();
             EXPECT_EQ(line->GetPositions().size(), 2u);
             EXPECT_EQ(line->GetFirstPosition(), Vector2(20, 20));
             EXPECT_EQ(line->GetLastPosition(), Vector2(180, 20));
         }},
        {"spinning model", R"({"$type": "USpinModel", "clickIgnore_x": 10, "clickIgnore_y": 10})",
         [](SceneObject& object) { object.AddComponent<USpinModel>()->SetClickIgnoreThreshold(10, 10); },
         [](SceneObject& object) {
             EXPECT_FALSE(object.GetComponent<USpinModel>()->IgnoreClick({5, 5}, {0, 0}));
         }},
    };
    Sources layouts;
    for (size_t i = 0; i < cases.size(); ++i)
        layouts.push_back({"builtin.ab/Widget" + std::to_string(i) + ".template",
                           R"({"components": [{"$type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                               "sizeDelta": [200, 200], "anchoredPosition": [100, 100]}, )" +
                               cases[i].component + "]}"});
    Pack(layouts);

    const Ref<SceneObject> root = MakeCanvas();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].widget);
        const Ref<SceneObject> scripted = AddElement<RectTransform>(root, "Scripted", {0, 0, 200, 200})->sceneObject();
        cases[i].configure(*scripted);
        for (const Ref<SceneObject>& made :
             {Instantiate(Resources::Load<SceneObject>("Widget" + std::to_string(i)), root->transform()),
              Instantiate(scripted, root->transform())}) {
            SCOPED_TRACE(made->name());
            cases[i].check(*made);
        }
    }
}

} // namespace
} // namespace Vesk
