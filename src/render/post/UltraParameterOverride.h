#pragma once

#include "platform/graphics/Texture.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/object/Error.h"
#include "platform/object/Marks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Vesk {

/// One value that a post effect reads, with a flag saying whether a profile overrides it, and the rule by which it
/// blends towards another value of its kind.
class UltraParameterOverride {
public:
    virtual ~UltraParameterOverride() = default;

    /// Writes the blend of `from` towards `to` by `t` into this parameter. Both must be of this parameter's kind.
    NO_SCRIPT virtual void Interp(const UltraParameterOverride& from, const UltraParameterOverride& to, float t) = 0;
    virtual int32_t GetHash() const = 0;
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Replaces a value that is shared by reference with a copy of its own; values held by value need nothing.
    virtual void Unshare() {}
    /// Takes the other's value; the override flag stays as it is.
    NO_SCRIPT virtual void SetValue(const UltraParameterOverride& other) = 0;
    /// The value of a parameter of T; throws for a parameter of another type.
    template <class T>
    NO_SCRIPT const T& GetValue() const;
    /// False when the value, or any of its components, is not a finite number.
    NO_SCRIPT virtual bool IsFinite() const { return true; }

    bool overrideState = false;
};

/// A parameter holding a value of type T. The base blend is a switch: `to` once `t` is above 0.
template <class T>
class ParameterOverride : public UltraParameterOverride {
public:
    ParameterOverride() = default;
    explicit ParameterOverride(T value, bool overrideState = false) : value(std::move(value)) {
        this->overrideState = overrideState;
    }

    /// Throws when `parameter` holds another type.
    NO_SCRIPT static const ParameterOverride& Of(const UltraParameterOverride& parameter) {
        const auto* typed = dynamic_cast<const ParameterOverride*>(&parameter);
        if (!typed)
            throw ArgumentError("The parameter holds a value of another type");
        return *typed;
    }

    NO_SCRIPT void Interp(const UltraParameterOverride& from, const UltraParameterOverride& to, float t) override {
        Interp(Of(from).value, Of(to).value, t);
    }
    virtual void Interp(const T& from, const T& to, float t) { value = t > 0 ? to : from; }
    void Override(T x) {
        overrideState = true;
        value = std::move(x);
    }
    NO_SCRIPT void SetValue(const UltraParameterOverride& other) override { value = Of(other).value; }
    int32_t GetHash() const override {
        // The usual fold from 17 by 23, in unsigned arithmetic so that it wraps.
        const uint32_t hash = 17u * 23u * 23u + 23u * uint32_t(std::hash<bool>()(overrideState)) + HashOf(value);
        return int32_t(hash);
    }
    NO_SCRIPT operator const T&() const { return value; }

    T value{};

private:
    template <class U>
    static uint32_t HashOf(const U& x) {
        if constexpr (std::is_enum_v<U>)
            return uint32_t(x);
        else if constexpr (requires { x->GetHashCode(); })
            return x ? uint32_t(x->GetHashCode()) : 0u;
        else if constexpr (std::is_arithmetic_v<U>)
            return uint32_t(std::hash<U>()(x));
        else if constexpr (requires { x.get(); })
            return uint32_t(std::hash<const void*>()(x.get()));
        else {
            uint32_t hash = 17;
            const auto* bytes = reinterpret_cast<const float*>(&x);
            for (size_t i = 0; i < sizeof(U) / sizeof(float); ++i)
                hash = hash * 23u + uint32_t(std::hash<float>()(bytes[i]));
            return hash;
        }
    }
};

template <class T>
const T& UltraParameterOverride::GetValue() const {
    return ParameterOverride<T>::Of(*this).value;
}

/// Linear, not clamped.
class SCRIPT_CLASS("Brenn.Plugins.Extend") FloatParameter final : public ParameterOverride<float> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const float& from, const float& to, float t) override { value = from + (to - from) * t; }
    bool IsFinite() const override { return std::isfinite(value); }
};

/// Linear in float, truncated toward 0.
class SCRIPT_CLASS("Brenn.Plugins.Extend") IntParameter final : public ParameterOverride<int32_t> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    /// In float throughout, as the difference of two far-apart values overflows an integer; a factor that is not a
    /// number keeps `from`, as the switch rule would.
    void Interp(const int32_t& from, const int32_t& to, float t) override {
        const float blended = float(from) + (float(to) - float(from)) * t;
        value = blended == blended ? int32_t(std::clamp(blended, -2147483520.0f, 2147483520.0f)) : from;
    }
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") BoolParameter final : public ParameterOverride<bool> {
public:
    using ParameterOverride::ParameterOverride;
};

/// Each channel linear, not clamped.
class SCRIPT_CLASS("Brenn.Plugins.Extend") ColorParameter final : public ParameterOverride<Color> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const Color& from, const Color& to, float t) override {
        value = {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t};
    }
    Vector4 ToVector4() const { return {value.r, value.g, value.b, value.a}; }
    bool IsFinite() const override {
        return std::isfinite(value.r) && std::isfinite(value.g) && std::isfinite(value.b) && std::isfinite(value.a);
    }
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") Vector2Parameter final : public ParameterOverride<Vector2> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const Vector2& from, const Vector2& to, float t) override {
        value = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    }
    Vector4 ToVector4() const { return {value.x, value.y, 0, 0}; }
    bool IsFinite() const override { return std::isfinite(value.x) && std::isfinite(value.y); }
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") Vector3Parameter final : public ParameterOverride<Vector3> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const Vector3& from, const Vector3& to, float t) override {
        value = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    }
    bool IsFinite() const override {
        return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
    }
};

class SCRIPT_CLASS("Brenn.Plugins.Extend") Vector4Parameter final : public ParameterOverride<Vector4> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const Vector4& from, const Vector4& to, float t) override {
        value = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                 from.w + (to.w - from.w) * t};
    }
    bool IsFinite() const override {
        return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z) && std::isfinite(value.w);
    }
};

/// What a texture parameter stands for when it holds none.
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") TextureParameterDefault : int32_t {
    None = 0,
    Black = 1,
    White = 2,
    Transparent = 3,
    Lut2D = 4
};

/// Takes `to` whatever the factor, even 0: content relies on a texture switching as soon as a volume counts.
class SCRIPT_CLASS("Brenn.Plugins.Extend") TextureParameter final : public ParameterOverride<Ref<Texture>> {
public:
    using ParameterOverride::Interp;
    using ParameterOverride::ParameterOverride;
    void Interp(const Ref<Texture>& from, const Ref<Texture>& to, float t) override { value = to; }

    TextureParameterDefault defaultState = TextureParameterDefault::Black;
};

enum class SCRIPT_CLASS("Brenn.Plugins.Extend") GradingMode : int32_t {
    LowDefinitionRange = 0,
    HighDefinitionRange = 1
};
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") Tonemapper : int32_t { None = 0, Neutral = 1, ACES = 2, Custom = 3 };
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") KernelSize : int32_t {
    Small = 0,
    Medium = 1,
    Large = 2,
    VeryLarge = 3
};
enum class SCRIPT_CLASS("Brenn.Plugins.Extend") BloomVersion : int32_t { V1 = 0, V2 = 1 };

/// Switches, as every enumeration does.
class SCRIPT_CLASS("Brenn.Plugins.Extend") GradingModeParameter final : public ParameterOverride<GradingMode> {
public:
    using ParameterOverride::ParameterOverride;
};
class SCRIPT_CLASS("Brenn.Plugins.Extend") TonemapperParameter final : public ParameterOverride<Tonemapper> {
public:
    using ParameterOverride::ParameterOverride;
};
class SCRIPT_CLASS("Brenn.Plugins.Extend") KernelSizeParameter final : public ParameterOverride<KernelSize> {
public:
    using ParameterOverride::ParameterOverride;
};
class SCRIPT_CLASS("Brenn.Plugins.Extend") BloomVersionParameter final : public ParameterOverride<BloomVersion> {
public:
    using ParameterOverride::ParameterOverride;
};

} // namespace Vesk
