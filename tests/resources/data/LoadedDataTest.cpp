/*
 * Reads packed test data back through the loaders of data files, aggregate files and the
 * launcher's texts. The fixture packs the bundles first and then names two of them in both the
 * local and the server version list. The tests start loads and pump the resource manager until the
 * callbacks have filled a shared list or counter, and only then compare.
 */
#include "core/files/TPHelper.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/scene/ManualFrames.h"
#include "resources/data/AggregateFile.h"
#include "resources/data/LuaFile.h"
#include "resources/data/XorCode.h"
#include "resources/manager/ResManager.h"
#include "support/Content.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gtest/gtest.h>

namespace Vesk {

namespace {

struct LoadedDataTest : testing::Test {
    LoadedDataTest() {
        // The leading 2 is the length that ReadString takes before the two characters "hi".
        // Encoding uses 5 and 2, and the secret loads must pass the same pair.
        Testing::Pack({{"data.ab/data.bytes", std::string(AsText(XorCode::Encode(AsBytes("\2hi"), 5, 2)))},
                       {"many.ab/text.txt", "words"},
                       {"many.ab/object.template", "{}"},
                       {"ArborThemePark/cn/Arbor/Driver/INContent.ab/texts.json", R"({"Retry": "Again"})"}});
        GameVersionMgr::Instance()->InitLocalVersion("data.ab,m,1,1\nmany.ab,m,1,1");
        GameVersionMgr::Instance()->InitServerVersion("data.ab,m,1,1\nmany.ab,m,1,1");
    }

    static void LoadUntil(const std::function<bool()>& isDone) {
        // The comma runs Update before isDone is asked, so loads move on in each round.
        RunUntil([&] { return ResManager::Instance()->Update(), isDone(); }, 0.05f);
    }

    const Testing::LogCapture log;
};

} // namespace

TEST_F(LoadedDataTest, ADataFileCallsBackUnlessDisposed) {
    std::vector<std::string> read;
    const auto record = [&](Ref<LuaReader> reader) { read.push_back(reader ? reader->ReadString() : "none"); };
    // Disposed of before any update, so it must stay silent: a call from it would add a fourth
    // entry to the list compared below.
    LuaFile::LoadFromFile("data", record)->Dispose();
    LuaFile::LoadSecretFromFile("data", record, 5, 2);
    LoadUntil([&] { return !read.empty(); });
    LuaFile::LoadSecretFromFile("data", record, 5, 2);
    LuaFile::LoadFromFile("missing", record);
    LoadUntil([&] { return read.size() >= 3; });
    EXPECT_EQ(read, (std::vector<std::string>{"hi", "hi", "none"}));
}

TEST_F(LoadedDataTest, AnAggregateFileAlwaysCallsBack) {
    int calls = 0;
    const auto file = AggregateFileAssist::Load("many", [&] { ++calls; });
    const auto missing = AggregateFileAssist::Load("missing", [&] { ++calls; });
    LoadUntil([&] { return calls == 2; });
    EXPECT_EQ(file->GetText("text"), "words");
    // The bundle does hold "object", but as a template, so asking for its bytes gives nothing.
    EXPECT_EQ(file->GetBytes("object"), std::nullopt);
    EXPECT_EQ(missing->GetText("text"), std::nullopt);
    Testing::Script script;
    script.Set("file", file);
    script.Run(R"(check.equal(file.abItem:GetTA("text").text, "words"))");
    file->Dispose();
    EXPECT_EQ(file->GetText("text"), std::nullopt);
}

TEST_F(LoadedDataTest, TheLaunchersTextsComeFromTheirVariant) {
    const auto task = CoroutineHelper::Instance()->StartCoroutine(TPHelper::InitI18NContent());
    RunUntil([&] { return !task->isRunning(); });
    EXPECT_EQ(TPHelper::I18NGetContent("Retry"), "Again");
}

} // namespace Vesk
