/*
 * Writes settings files and checks which ones Settings accepts and how it words a refusal. Wrong
 * files go through Load one at a time, and each must raise a DataError that names the file, the
 * setting and the reason. Settings are shared by the process, so what a good file loads outlasts
 * its test. The last test reads the documentation's tables and checks that each name listed there
 * is known.
 */
#include "platform/device/Settings.h"

#include "platform/device/Application.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"
#include "support/Content.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

// One wrong member as JSON text, without the braces around it, and a part of the message it must
// cause.
struct BadSetting {
    std::string json;
    std::string reason;
};

// Replaces whatever an earlier case wrote to the same path, so a path is good until the next call.
std::string WriteSettings(const std::string& json) {
    const std::string path = Application::persistentDataPath() + "/settings.json";
    File(path, File::Mode::Overwrite).Write(AsBytes(json));
    return path;
}

} // namespace

TEST(Settings, AWrongOneStopsTheFileWithTheSettingAndTheReason) {
    // The list begins with L0 and the loop adds L1 to L32, which makes 33 names, one too many. The
    // closing bracket is added in the table.
    std::string layers = R"("layers": ["L0")";
    for (int layer = 1; layer < 33; ++layer)
        layers += ", \"L" + std::to_string(layer) + '"';
    // Each wrong one follows a good one, which must not be taken either.
    const std::vector<BadSetting> cases = {
        {R"("scramble.key": "abc")", R"(the setting "scramble.key" is wrong: it must be a whole number from 0)"},
        {R"("graphics.shadowResolution": "high")",
         R"("graphics.shadowResolution" is wrong: it must be a whole number from 0 to 3)"},
        {R"("graphics.shadowResolution": 4)", "from 0 to 3"},
        {R"("screen.dpi": -5)", R"("screen.dpi" is wrong: it must be a number above 0)"},
        {R"("screen.refreshRate": 59.94)", R"("screen.refreshRate" is wrong: it must be a whole number from 1)"},
        {R"("net.scrambleTable": "not base64!")", R"("net.scrambleTable" is wrong: it is not Base64)"},
        {R"("net.scrambleTable": "AAAA")", "it must hold 256 bytes, not 3"},
        {R"("net.multicastGroup": "::1")", "it must be an IPv4 address"},
        {R"("graphics.floatTargets": 1)", "it must be true or false"},
        {R"("layers": ["Default", 2])", "it must be a list of texts"},
        {layers + "]", R"("layers" is wrong: it must name at most 32 layers, not 33)"},
        {R"("deskey.resource": "vesk-re")", R"("deskey.resource" is wrong: it must be a text of 8 bytes, not 7)"},
        {R"("deskey.index": "vesk-index")", "it must be a text of 8 bytes, not 10"},
        {R"("deskey.index": 12345678)", "it must be a text of 8 bytes"},
        {R"("graphics.gpuTiming": "absent")", R"(it must be "", "unsupported" or "missing")"},
        {R"("screen.dpl": 96)", R"(there is no setting "screen.dpl")"},
    };
    for (const auto& [member, reason] : cases) {
        const std::string path = WriteSettings(R"({"device.model": "from a bad file", )" + member + "}");
        try {
            Settings::Load(path);
            // Records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << member << " was taken";
        } catch (const DataError& error) {
            EXPECT_THAT(error.what(), testing::StartsWith(path + ": ")) << member;
            EXPECT_THAT(error.what(), testing::HasSubstr(reason)) << member;
        }
    }
    // The good member stood before the wrong one in each file, so this shows that a refused file
    // leaves nothing behind. It holds as long as no other test here loads a device.model.
    EXPECT_TRUE(Settings::Get("device.model").IsNull());
    // The top level has to be an object; a list is refused even if it holds a known name.
    EXPECT_THROW(Settings::Load(WriteSettings(R"(["screen.dpi"])")), DataError);
}

TEST(Settings, TakesAGoodFile) {
    Settings::Load(WriteSettings(R"({"device.type": "Desktop", "screen.dpi": 96.5, "net.openingMarker": 65535,
                                     "scramble.table": "", "net.ipEchoServices": [], "deskey.resource": "12345678"})"));
    EXPECT_EQ(Settings::GetString("device.type"), "Desktop");
    EXPECT_EQ(Settings::GetNumber("screen.dpi", 0), 96.5);
}

TEST(Settings, KnowsEveryOneThatTheDocsList) {
    const std::string docs = ReadTextFile(Testing::SourcePath("docs/settings.md"));
    int listed = 0;
    for (const std::string& line : Split(docs, '\n')) {
        if (!line.starts_with("| `"))
            continue;
        // Takes the first cell of a table row, without the leading "| ". It may hold several
        // names, as in "`a.b`, `c.d`".
        const std::string names = line.substr(2, line.find(" |", 2) - 2);
        // Steps from one opening backtick to the next by skipping past the closing one: in "`a.b`,
        // `c.d`" from 0, over 4, to 7. The backticks have to come in pairs.
        for (size_t start = names.find('`'); start != names.npos;
             start = names.find('`', names.find('`', start + 1) + 1)) {
            const std::string name = names.substr(start + 1, names.find('`', start + 1) - start - 1);
            ++listed;
            try {
                // The value is null, which a known setting may well refuse; such an error is
                // accepted unless it says that the setting does not exist.
                Settings::Check(Json(Json::Members{{name, Json()}}));
            } catch (const DataError& error) {
                EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("there is no setting"))) << name;
            }
        }
    }
    // Without this the test would pass on a page whose rows are no longer recognised.
    EXPECT_GT(listed, 40);
}

} // namespace Vesk
