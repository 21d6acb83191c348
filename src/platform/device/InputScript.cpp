#include "platform/device/InputScript.h"

#include "platform/device/Input.h"
#include "platform/device/Time.h"
#include "platform/io/Json.h"
#include "platform/object/Format.h"
#include "platform/object/TakeFirst.h"
#include "platform/object/TypeOf.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace Vesk {
namespace {

/// A report at a time, or a wait for a mark when `report` is empty.
struct Step {
    double time = 0;
    std::function<void()> report;
    std::string mark;
};

std::deque<Step> steps;
/// The clock the steps play on: real time, but a long frame moves it on no more than it moves game time, so that a
/// slow frame cannot crowd a press, its drag and its release together, or give a held key less game time than the
/// script meant. A paused game's time stands still; this clock does not, so a script can still reach a resume button.
double playTime = 0;
/// When the steps from the front up to the next wait count their time from.
double stretchStart = 0;
/// When the last step was due, which a wait for a mark reached earlier goes on from.
double lastDue = 0;
/// The marks reached since the script started, at their first report.
std::unordered_map<std::string, double> reached;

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

Step ReadStep(const Json& step) {
    if (step["do"].IsString() && step["do"].AsString() == "wait") {
        if (!step["for"].IsString() || step["for"].AsString().empty())
            throw DataError("A wait names the mark it waits for in \"for\"");
        return {.mark = step["for"].AsString()};
    }
    return {.time = step["time"].AsNumber(), .report = ReadReport(step)};
}

/// Sorts the steps between each two waits by their times, which count from the same moment.
void SortStretches(std::deque<Step>& read) {
    for (auto start = read.begin(); start != read.end();) {
        const auto wait = std::find_if(start, read.end(), [](const Step& step) { return !step.report; });
        std::stable_sort(start, wait, [](const Step& a, const Step& b) { return a.time < b.time; });
        start = wait == read.end() ? wait : std::next(wait);
    }
}

/// Passes the wait at the front once its mark has been reached. Its stretch then counts from the mark, or from the
/// step before the wait if that came later, so that the steps keep their order and their spacing.
bool PassWait() {
    const auto mark = reached.find(steps.front().mark);
    if (mark == reached.end())
        return false;
    stretchStart = std::max(mark->second, lastDue);
    steps.pop_front();
    return true;
}

void ReportDueSteps() {
    playTime += std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime);
    while (!steps.empty()) {
        if (!steps.front().report) {
            if (!PassWait())
                return;
            continue;
        }
        const double due = stretchStart + steps.front().time;
        if (due > playTime)
            return;
        lastDue = due;
        // The front goes before the report runs, so that a report cannot see its own step again.
        const std::function<void()> report = TakeFirst(steps).report;
        report();
    }
}

const InputFeed::Poll poll(ReportDueSteps);

} // namespace

void InputScript::Play(std::string_view json) {
    const Json script = Json::Parse(json);
    std::deque<Step> read;
    for (const Json& step : script.AsArray()) {
        try {
            read.push_back(ReadStep(step));
        } catch (const DataError& error) {
            throw DataError(Format("Step {0} of the input script: {1}", read.size() + 1, error.what()));
        }
    }
    SortStretches(read);
    steps = std::move(read);
    stretchStart = lastDue = playTime;
    reached.clear();
}

void InputScript::Reach(const std::string& mark) {
    reached.try_emplace(mark, playTime);
}

} // namespace Vesk
