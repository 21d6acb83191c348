#include "platform/device/InputScript.h"

#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/object/TypeOf.h"

#include <algorithm>
#include <deque>

namespace Vesk {
namespace {

struct Step {
    double time;
    std::function<void()> report;
};

std::deque<Step> steps;

Key ReadKey(const Json& name) {
    for (const Enumerator& key : TypeOf<Key>().enumerators)
        if (key.name == name.AsString())
            return static_cast<Key>(key.value);
    throw DataError(Format("There is no key \"{0}\"", name.AsString()));
}

std::function<void()> ReadReport(const Json& step) {
    const std::string& action = step["do"].AsString();
    const int64_t finger = step["finger"].IsNull() ? 0 : step["finger"].AsInteger();
    if (action == "press" || action == "move")
        return std::bind_front(action == "press" ? InputFeed::Press : InputFeed::Move, finger,
                               Vector2(step["x"].AsNumber(), step["y"].AsNumber()));
    if (action == "release" || action == "cancel")
        return std::bind_front(action == "release" ? InputFeed::Release : InputFeed::Cancel, finger);
    if (action == "keyDown" || action == "keyUp")
        return std::bind_front(InputFeed::SetKey, ReadKey(step["key"]), action == "keyDown");
    if (action == "axis")
        return std::bind_front(InputFeed::SetAxis, step["name"].AsString(), float(step["value"].AsNumber()));
    if (action == "text")
        return std::bind_front(InputFeed::TypeText, step["text"].AsString());
    if (action == "accelerate")
        return std::bind_front(InputFeed::SetAcceleration,
                               Vector3(step["x"].AsNumber(), step["y"].AsNumber(), step["z"].AsNumber()));
    throw DataError(Format("There is no action \"{0}\"", action));
}

void ReportDueSteps() {
    for (; !steps.empty() && steps.front().time <= Time::unscaledTime(); steps.pop_front())
        steps.front().report();
}

const InputFeed::Poll poll(ReportDueSteps);

} // namespace

void InputScript::Play(std::string_view json) {
    const Json script = Json::Parse(json);
    std::deque<Step> read;
    for (const Json& step : script.AsArray()) {
        try {
            read.push_back({Time::unscaledTime() + step["time"].AsNumber(), ReadReport(step)});
        } catch (const DataError& error) {
            throw DataError(Format("Step {0} of the input script: {1}", read.size() + 1, error.what()));
        }
    }
    std::ranges::stable_sort(read, {}, &Step::time);
    steps = std::move(read);
}

} // namespace Vesk
