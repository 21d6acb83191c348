#include "platform/math/Color.h"

#include "platform/object/Format.h"

#include <charconv>

namespace Vesk {

Color::Color(std::string_view hex) {
    const auto parsed = TryParse(hex);
    if (!parsed)
        throw ArgumentError(Format("\"{0}\" is not a colour", hex));
    *this = *parsed;
}

std::optional<Color> Color::TryParse(std::string_view hex) {
    if (!hex.starts_with('#') || (hex.size() != 4 && hex.size() != 5 && hex.size() != 7 && hex.size() != 9))
        return std::nullopt;
    hex.remove_prefix(1);

    const size_t width = hex.size() > 4 ? 2 : 1;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (uint8_t* channel = channels; !hex.empty(); ++channel, hex.remove_prefix(width)) {
        if (std::from_chars(hex.data(), hex.data() + width, *channel, 16).ptr != hex.data() + width)
            return std::nullopt;
        if (width == 1)
            *channel *= 0x11;
    }
    return Color32(channels[0], channels[1], channels[2], channels[3]).ToColor();
}

Color Color::linear() const {
    return {GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a};
}

Color Color::gamma() const {
    return {LinearToGamma(r), LinearToGamma(g), LinearToGamma(b), a};
}

float Color::GammaToLinear(float value) {
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Color::LinearToGamma(float value) {
    return value <= 0.0031308f ? value * 12.92f : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

std::string Color::ToString(std::string_view format) const {
    return "RGBA" + ToVector().ToString(format.empty() ? "F3" : format);
}

} // namespace Vesk
