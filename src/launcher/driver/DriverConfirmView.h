#pragma once

#include "platform/scene/Component.h"

#include <deque>

namespace Vesk {

class Button;
class Text;

/// The launcher's one-button dialog: a queue of messages shown one at a time, each with an optional countdown that
/// presses the button by itself. It works before the resource manager exists.
class SCRIPT_CLASS("Vesk") DriverConfirmView final : public Component {
public:
    /// One dialog. `okTime` is in seconds of game time; 0 waits for the button.
    struct SCRIPT_CLASS() DriverConfirmData {
        std::string title;
        std::string msg;
        std::string okLabel;
        float okTime = 0;
        Action okCb;
    };

    /// Adds the view to an instantiated template and makes it the instance.
    static Ref<DriverConfirmView> Init(const Ref<SceneObject>& object);
    PROPERTY static Ref<DriverConfirmView> Instance() { return _instance; }

    /// Queues a dialog, and shows it when no other is shown.
    void ShowConfirmView(std::string title, std::string msg, std::string okLabel, Action okCb, float okTime);
    /// Closes the dialog that is shown, without its callback.
    void Hide();
    /// Destroys the view at once, with its queue.
    void Destroy();

    PROPERTY bool isActive() const { return _isActive; }
    /// The dialog shown, or none.
    NO_SCRIPT const std::optional<DriverConfirmData>& current() const { return _confirmData; }
    /// What the button says now.
    PROPERTY std::string buttonLabel() const;
    /// Presses the button.
    void Confirm();

private:
    void Awake() override;
    void Update() override;
    void ShowNext();
    void InvokeEvent(Action callback);
    std::string CountdownLabel(float remaining) const;

    static inline Ref<DriverConfirmView> _instance;

    Ref<Text> _confirmTitle;
    Ref<Text> _confirmMsg;
    Ref<Text> _confirmBtnOkText;
    Ref<Button> _confirmBtnOk;
    bool _isActive = false;
    std::deque<DriverConfirmData> _confirmQueue;
    std::optional<DriverConfirmData> _confirmData;
    std::string _label;
    float _checkTime = 0;
    float _startTime = 0;
    /// Counts the dialogs shown; the one whose answer is running, or 0.
    uint64_t _shown = 0;
    uint64_t _answering = 0;
};

} // namespace Vesk
