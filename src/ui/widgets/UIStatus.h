#pragma once

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"

namespace Vesk {

/// Switches a text and an image between looks set in the layout.
class SCRIPT_CLASS("Brenn.Plugins.UI") UIStatus final : public Component {
public:
    struct SCRIPT_CLASS() Status {
        Color color = Color::white();
        std::string text;
        Ref<Sprite> sprite;
    };

    /// Ignores an index outside the list and the look that is shown already.
    void Set(int index);
    PROPERTY int current() const { return _current; }

    Ref<Text> text;
    Ref<Image> image;
    std::vector<Status> statusList;

private:
    /// Not set back at wake: a screen is filled before it is shown, and the look chosen then is the one in view.
    int _current = -1;
};

} // namespace Vesk
