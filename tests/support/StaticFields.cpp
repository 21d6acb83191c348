/*
 * Keeps the static fields of chosen classes from carrying changes from one test to the next.
 * Constructing a RestoreStaticFields queues class names with a single googletest listener, which
 * resolves them at the next test start, saves the values of the fields that can be read and set,
 * and writes the saved values back at each start.
 */
#include "support/StaticFields.h"

#include "platform/object/Any.h"
#include "platform/object/Format.h"
#include "platform/object/Type.h"

#include <gtest/gtest.h>

namespace Vesk::Testing {
namespace {

struct Restorer final : testing::EmptyTestEventListener {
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

    std::vector<std::string_view> pending;
    std::vector<std::pair<const Field*, Any>> saved;
};

// Made on first use, so objects at namespace scope in different files may register in any order.
// googletest takes ownership of the listener.
Restorer& TheRestorer() {
    static Restorer* const restorer = [] {
        auto* made = new Restorer;
        testing::UnitTest::GetInstance()->listeners().Append(made);
        return made;
    }();
    return *restorer;
}

} // namespace

RestoreStaticFields::RestoreStaticFields(std::initializer_list<std::string_view> classes) {
    Restorer& restorer = TheRestorer();
    restorer.pending.insert(restorer.pending.end(), classes.begin(), classes.end());
}

} // namespace Vesk::Testing
