/*
 * Builds transform and projection matrices, and reads, inverts and applies them. Each braced group
 * in a builder is one column, so a translation stands in the last group. Element access goes
 * through a table of member pointers, on which the row methods and transpose rest in turn.
 */
#include "platform/math/Matrix4x4.h"

#include "platform/object/Error.h"

#include <glm/matrix.hpp>

#include <bit>

namespace Vesk {
namespace {

constexpr std::array<float Vector4::*, 4> Rows = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};

} // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The columns are where the scaled axes land after the turn, which gives scale, turn and move
    // without multiplying three matrices.
    return {{rotation * Vector3(scale.x, 0, 0), 0},
            {rotation * Vector3(0, scale.y, 0), 0},
            {rotation * Vector3(0, 0, scale.z), 0},
            {position, 1}};
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float near, float far) {
    const float focal = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // The -1 puts -z into w for the later division. With near 1 and far 3, z = -1 gives -1 / 1 =
    // -1, and z = -3 gives 3 / 3 = 1.
    return {{focal / aspect, 0, 0, 0},
            {0, focal, 0, 0},
            {0, 0, (far + near) / (near - far), -1},
            {0, 0, 2.0f * far * near / (near - far), 0}};
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float near, float far) {
    return {{2.0f / (right - left), 0, 0, 0},
            {0, 2.0f / (top - bottom), 0, 0},
            {0, 0, 2.0f / (near - far), 0},
            {(right + left) / (left - right), (top + bottom) / (bottom - top), (far + near) / (near - far), 1}};
}

float Matrix4x4::Get(int row, int column) const {
    return At(columns, column).*At(Rows, row);
}

void Matrix4x4::Set(int row, int column, float value) {
    At(columns, column).*At(Rows, row) = value;
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3)};
}

void Matrix4x4::SetRow(int row, Vector4 value) {
    for (int column = 0; column < 4; ++column)
        Set(row, column, value.*Rows[column]);
}

Matrix4x4 Matrix4x4::inverse() const {
    const auto matrix = std::bit_cast<glm::mat4>(*this);
    // Besides zero, this turns away subnormal, infinite and NaN determinants.
    return std::isnormal(glm::determinant(matrix)) ? std::bit_cast<Matrix4x4>(glm::inverse(matrix)) : Matrix4x4();
}

Matrix4x4 Matrix4x4::transpose() const {
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    const Vector4 projected = *this * Vector4(point, 1);
    return projected.xyz() / projected.w;
}

} // namespace Vesk
