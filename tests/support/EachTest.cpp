/*
 * Hooks one listener into googletest that restores static fields before each test and runs
 * clean-up actions after it. Objects at namespace scope merely queue class names and actions; the
 * names are looked up when a test starts, and the values saved then are written back at that start
 * and at later ones.
 */
#include "support/EachTest.h"

#include "platform/object/Any.h"
#include "platform/object/Format.h"
#include "platform/object/Type.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

struct Listener final : testing::EmptyTestEventListener {
    // Swapping `pending` for an empty list makes each name's values be read once, before a test
    // can change them.
    void OnTestStart(const testing::TestInfo&) override {
        // Taken at the first test, once every class has registered.
        for (const std::string_view name : std::exchange(pending, {})) {
            const Type* type = Type::Find(name);
            if (!type)
                throw Error(Format("There is no class {0} to restore", name));
            for (const Field& field : type->fields)
                if (field.isStatic && field.address && field.set)
                    saved.emplace_back(&field, field.GetValue(Any()));
        }
        for (const auto& [field, value] : saved)
            field->SetValue(Any(), value);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        for (const Action& action : after)
            action();
    }

    std::vector<std::string_view> pending;
    std::vector<std::pair<const Field*, Any>> saved;
    std::vector<Action> after;
};

Listener& TheListener() {
    // googletest owns an appended listener and deletes it, hence the plain new without a delete.
    static Listener* const listener = [] {
        auto* made = new Listener;
        testing::UnitTest::GetInstance()->listeners().Append(made);
        return made;
    }();
    return *listener;
}

} // namespace

RestoreStaticFields::RestoreStaticFields(std::initializer_list<std::string_view> classes) {
    Listener& listener = TheListener();
    listener.pending.insert(listener.pending.end(), classes.begin(), classes.end());
}

RunAfterEachTest::RunAfterEachTest(Action action) {
    TheListener().after.push_back(std::move(action));
}

} // namespace Vesk::Testing
