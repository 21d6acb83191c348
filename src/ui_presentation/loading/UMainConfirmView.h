#pragma once

#include "platform/canvas/Button.h"
#include "platform/canvas/Text.h"

#include <deque>

namespace Vesk {

/// The dialog that the start-up and the update flow ask with before the scripts have a UI of their own. It stands on
/// the dialog's template; requests wait in a queue and show one at a time, and one may confirm itself after a
/// countdown in game time.
class SCRIPT_CLASS("Vesk") UMainConfirmView final : public Component {
public:
    struct SCRIPT_CLASS() UMainConfirmData {
        std::string title;
        std::string msg;
        std::string okLabel;
        /// Seconds; 0 waits for the button.
        float okTime = 0;
        Action okCb;
    };

    /// Queues a request, which shows when none other does.
    void ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb, float okTime);
    /// Closes the current request without its callback, and shows the next.
    void HideConfirmView();

    /// A button's text while its countdown runs: the label, then the seconds and their unit in brackets.
    NO_SCRIPT static std::string CountdownLabel(std::string_view okLabel, int64_t seconds);

    PROPERTY bool isShowing() const { return _isActive; }
    PROPERTY int queued() const { return static_cast<int>(_confirmQueue.size()); }

private:
    void Awake() override;
    void Update() override;

    void ShowNext();
    /// Writes the request on screen into the template, and listens to its button once.
    void Display();
    void Confirm();
    void Hide();
    void Label(int seconds);

    Ref<Text> _confirmTitle;
    Ref<Text> _confirmMsg;
    Ref<Text> _confirmBtnOkText;
    Ref<Button> _confirmBtnOk;
    bool _isActive = false;
    std::deque<UMainConfirmData> _confirmQueue;
    UMainConfirmData _confirmData;
    float _checkTime = 0;
    float _startTime = 0;
    /// Tells a callback's own request from one that it showed.
    uint64_t _shownCount = 0;
};

} // namespace Vesk
