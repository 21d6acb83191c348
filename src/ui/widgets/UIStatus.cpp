/*
 * Applies the chosen look; an empty text or missing sprite leaves what was shown before.
 */
#include "ui/widgets/UIStatus.h"

namespace Vesk {

void UIStatus::Set(int index) {
    if (index < 0 || index == _current || index >= static_cast<int>(statusList.size()))
        return;
    _current = index;
    const Status& status = statusList[index];
    if (text) {
        text->setColor(status.color);
        if (!status.text.empty())
            text->setText(status.text);
    }
    if (image) {
        if (status.sprite)
            image->setSprite(status.sprite);
        // With a text set, the colour is the text's alone.
        if (!text)
            image->setColor(status.color);
    }
}

} // namespace Vesk
