/*
 * Checks rotations, matrices, curves and gradients against values worked out by hand, and a curve
 * built from a list of keys against one built key by key.
 */
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// The tolerance is a distance, so angles of 0 and 360 count as far apart. Commas within bare
// braces would split the arguments, so vectors are written with parentheses.
#define EXPECT_CLOSE(a, b) EXPECT_LT(Vector3::Distance(a, b), 2e-3f) << (a).ToString("F4")

TEST(Quaternion, TurnsAboutZThenXThenY) {
    EXPECT_CLOSE(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Z takes right to up, X takes up to forward, and Y takes forward back to right. Turning in
    // the opposite order would end at left.
    EXPECT_CLOSE(Quaternion::Euler(90, 90, 90) * Vector3::right(), Vector3::right());
}

TEST(Quaternion, ReadsAnglesBackInAWholeTurnAlsoAtThePoles) {
    const std::pair<Vector3, Vector3> cases[] = {
        {{10, 200, 30}, {10, 200, 30}}, {{-10, -20, 0}, {350, 340, 0}}, {{0, 45, 0}, {0, 45, 0}},
        {{90, 40, 0}, {90, 40, 0}},     {{90, 40, 10}, {90, 30, 0}},    {{-90, 40, 10}, {270, 50, 0}},
    };
    // With X at 90, Y and Z turn about the same axis and only their difference remains, so 40 and
    // 10 read back as 30 and 0. At -90 it is their sum, 50.
    for (const auto& [angles, expected] : cases)
        EXPECT_CLOSE(Quaternion::Euler(angles).eulerAngles(), expected);
}

TEST(Quaternion, LooksInAnyDirection) {
    // Up and down are the hard cases, as they leave no sideways direction to take from the up
    // vector.
    for (const Vector3 direction : {Vector3(1, 2, 3), Vector3::down(), Vector3::up(), Vector3::back()})
        EXPECT_CLOSE(Quaternion::LookRotation(direction) * Vector3::forward(), direction.normalized());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_CLOSE(Quaternion::FromToRotation(Vector3::right(), Vector3::left()) * Vector3::right(), Vector3::left());
}

TEST(Matrix4x4, InvertsAndProjects) {
    const Matrix4x4 pose = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scaling gives (0, 0, 2), the turn (2, 0, 0) and the move (3, 2, 3).
    EXPECT_CLOSE(pose.MultiplyPoint3x4({0, 0, 1}), Vector3(3, 2, 3));
    EXPECT_CLOSE(pose.inverse().MultiplyPoint3x4({3, 2, 3}), Vector3(0, 0, 1));
    // At 90 degrees the near plane, 1 away, is 1 high and 2 wide from its centre, so this point is
    // its corner. The view looks down negative Z.
    EXPECT_CLOSE(Matrix4x4::Perspective(90, 2, 1, 10).MultiplyPoint({2, 1, -1}), Vector3(1, 1, -1));
    EXPECT_CLOSE(Matrix4x4::Ortho(0, 4, 0, 2, 1, 10).MultiplyPoint({4, 0, -10}), Vector3(1, -1, 1));
}

TEST(Curves, InterpolateClampAndWrap) {
    const Ref<AnimationCurve> line = AnimationCurve::Linear(1, 0, 3, 4);
    EXPECT_FLOAT_EQ(line->Evaluate(1.5f), 1);
    EXPECT_FLOAT_EQ(line->Evaluate(9), 4);
    line->postWrapMode = WrapMode::PingPong;
    // Half a unit past the end at 3 folds back to 2.5, three quarters of the way from 0 to 4.
    EXPECT_FLOAT_EQ(line->Evaluate(3.5f), 3);
    EXPECT_FLOAT_EQ(AnimationCurve::EaseInOut(0, 0, 1, 1)->Evaluate(0.25f), 0.15625f);

    const auto gradient = New<Gradient>();
    gradient->colorKeys = {{Color("#f00"), 0.5f}, {Color("#0000ff"), 1}};
    EXPECT_EQ(gradient->Evaluate(0), Color::red());
    EXPECT_EQ(gradient->Evaluate(0.75f), Color(0.5f, 0, 0.5f));
}

// Keys handed over at once are taken as if added one by one: in the order of their times, the first of each time kept,
// and a time that is not a number where adding it puts it.
TEST(Curves, KeysHandedOverAtOnceAreTakenAsIfAddedInTurn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Keyframe>> lists = {
        {{3, 30}, {1, 10}, {2, 20}, {1, 11}, {0, 0}},
        {{2, 1}, {-0.0f, 2}, {0, 3}, {2, 4}},
        {{1, 1}, {nan, 2}, {0, 3}},
        {},
    };
    for (const std::vector<Keyframe>& keys : lists) {
        AnimationCurve added;
        for (const Keyframe& key : keys)
            added.AddKey(key);
        const AnimationCurve handed(keys);
        // The loop below indexes both lists by the length of one, so unequal lengths must end the
        // test here.
        ASSERT_EQ(handed.keys.size(), added.keys.size());
        for (size_t i = 0; i < added.keys.size(); ++i) {
            // A time that is not a number never equals itself, so only its kind is compared. Each
            // value occurs once in its list and so tells which key was kept.
            EXPECT_EQ(std::isnan(handed.keys[i].time), std::isnan(added.keys[i].time));
            EXPECT_EQ(handed.keys[i].value, added.keys[i].value) << i;
        }
    }
}

} // namespace
} // namespace Vesk
