#include "core/files/FileUtils.h"
#include "core/scene/ShaderUtils.h"
#include "platform/device/Settings.h"
#include "platform/object/ScopeExit.h"
#include "resources/Answers.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "resources/avatars/HeadTexture.h"
#include "resources/avatars/LoadHeadMgr.h"
#include "resources/code/ShaderManager.h"
#include "support/DevServer.h"
#include "support/Served.h"

using namespace Vesk;
using namespace Vesk::Testing;

namespace {

class AvatarsTest : public testing::Test {
protected:
    AvatarsTest() {
        Sources sources = AtlasSources("Icon_HeadIcon", "head_icon_1", "head_icon_2");
        sources.emplace_back("ArborThemePark/cn/Arbor/UI/Texture/mask01.ab/mask01.png", Png(2));
        StartResourceManager(sources);
        Settings::Set("avatars.urlPrefix", Json(server.Url("up")));
        LoadHeadMgr::InitResFile();
    }

    std::string Upload(int number, const std::string& content) {
        return server.Serve(Format("up/{0:D11}/123456789012.png", number), content);
    }

    static Ref<HeadTexture> NewWidget() {
        const auto widget = SceneObject::Create()->AddComponent<HeadTexture>();
        widget->icon = SceneObject::Create()->AddComponent<Image>();
        widget->customHead = SceneObject::Create()->AddComponent<RawImage>();
        return widget;
    }

    static void FinishFetches() {
        RunUntilServed([] {
            LoadHeadMgr::Update();
            return LoadHeadMgr::netHelper->GetAllTaskNum() == 0;
        });
    }

    DevServer server;
    const Ref<LoadHeadMgr> heads = LoadHeadMgr::Instance();
};

// A script's own handle made before the helpers failed on a missing object, naming neither the manager nor the call.
TEST_F(AvatarsTest, AnAvatarAskedForBeforeTheHelpersAreMadeSaysSo) {
    const std::function<void()> asks[] = {
        [&] { heads->GetHeadTexture(Upload(1, Png(2)), nullptr); },
        [&] { LoadHeadTextureItem::Create(Upload(2, Png(2)), nullptr); },
    };
    for (const auto& ask : asks) {
        const Ref<ResFileHelper> files = std::exchange(LoadHeadMgr::fileHelper, nullptr);
        const Ref<ResNetFileHelper> fetches = std::exchange(LoadHeadMgr::netHelper, nullptr);
        const ScopeExit restore([&] {
            LoadHeadMgr::fileHelper = files;
            LoadHeadMgr::netHelper = fetches;
        });
        try {
            ask();
            ADD_FAILURE() << "asked without helpers";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "An avatar was requested before LoadHeadMgr.InitResFile");
        }
    }
}

TEST_F(AvatarsTest, CacheNamesTellVersionsApartAndOnlyUploadsHaveOne) {
    const std::string key = server.Url("up/abcdefghijk/123456789012");
    EXPECT_EQ(LoadHeadMgr::GetLocalPath(key + "~118x118.jpg"), "abcdefghijk123456789012.jpg");
    EXPECT_EQ(LoadHeadMgr::GetLocalPath(key), "abcdefghijk123456789012_origin.png");
    EXPECT_EQ(LoadHeadMgr::GetLocalPath(server.Url("up/short")), "");
    EXPECT_EQ(LoadHeadMgr::GetLocalPath(server.Url("up.elsewhere/abcdefghijk/123456789012")), "");
}

TEST_F(AvatarsTest, WidgetsShareOneFetchAndLaterFindThePictureOnDisk) {
    const std::string key = Upload(1, Png(16));
    const Ref<HeadTexture> first = NewWidget(), second = NewWidget();
    first->SetHead(key);
    second->SetHead(key);
    EXPECT_FALSE(first->customHead->enabled());
    FinishFetches();
    const Ref<Texture> texture = first->customHead->texture();
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(second->customHead->texture(), texture);

    first->SetHead("");
    RunUntil([&] { return first->icon->sprite() != nullptr; });
    EXPECT_EQ(first->icon->sprite(), UIResLoadMgr::Instance()->GetSprite("Icon_HeadIcon", "head_icon_1"));
    heads->ClearCache();
    EXPECT_TRUE(texture);
    DestroyImmediate(second->customHead->sceneObject());
    heads->ClearCache();
    EXPECT_FALSE(texture);

    first->SetHead(key);
    EXPECT_EQ(first->customHead->texture()->width(), 16);
    EXPECT_EQ(server.Requests("/up").size(), 1);
}

TEST_F(AvatarsTest, ACancelledFetchStartsAgainAndFailuresStillAnswer) {
    const std::string good = Upload(1, Png(2)), undecodable = Upload(2, "no picture");
    heads->ReleaseHeadTexture(heads->GetHeadTexture(good, nullptr), nullptr);
    EXPECT_EQ(LoadHeadMgr::netHelper->GetAllTaskNum(), 0);

    std::map<std::string, bool> hasPicture;
    for (const std::string& key : {good, undecodable, std::string("elsewhere")})
        heads->GetHeadTexture(key, [&](Ref<LoadHeadTextureItem> item) { hasPicture[item->key()] = !!item->GetGo(); });
    FinishFetches();
    EXPECT_EQ(hasPicture, (std::map<std::string, bool>{{good, true}, {undecodable, false}, {"elsewhere", false}}));
    EXPECT_EQ(FileUtils::ListFiles(LoadHeadMgr::LOCAL_IMAGE_DIR).size(), 1);
    heads->ClearLocalCache();
    EXPECT_EQ(FileUtils::ListFiles(LoadHeadMgr::LOCAL_IMAGE_DIR).size(), 0);
}

// An answer that was no picture was kept on disk, where its next use threw it away unread; with the cache full, it had
// pushed out a good picture, which was then fetched again.
TEST_F(AvatarsTest, AnAnswerThatIsNoPictureTakesNoRoomOnDisk) {
    const int count = std::exchange(LoadHeadMgr::MAX_SAVE_FILE_COUNT, 1);
    const ScopeExit restore([&] { LoadHeadMgr::MAX_SAVE_FILE_COUNT = count; });
    LoadHeadMgr::InitResFile();
    const std::string good = Upload(1, Png(4)), undecodable = Upload(2, "no picture");
    for (const std::string& key : {good, undecodable}) {
        const Ref<LoadHeadTextureItem> item = heads->GetHeadTexture(key, nullptr);
        FinishFetches();
        heads->ReleaseHeadTexture(item, nullptr);
    }
    heads->ClearCache();
    heads->ClearCache();
    EXPECT_TRUE(LoadHeadMgr::fileHelper->GetFileContent(LoadHeadMgr::GetLocalPath(good)));
    EXPECT_FALSE(LoadHeadMgr::fileHelper->GetFileContent(LoadHeadMgr::GetLocalPath(undecodable)));
    int width = 0;
    heads->GetHeadTexture(good, [&](auto item) { width = item->GetGo() ? item->GetGo()->width() : 0; });
    EXPECT_EQ(width, 4) << "found on disk, within the request";
    EXPECT_EQ(server.Requests(Format("/up/{0:D11}", 1)).size(), 1);
}

TEST_F(AvatarsTest, ADiskCopyThatDoesNotDecodeIsFetchedAgain) {
    const std::string picture = Png(16), key = Upload(1, picture);
    const std::string cacheName = LoadHeadMgr::GetLocalPath(key);
    for (const std::string& damaged : {picture.substr(0, picture.size() / 2), std::string()}) {
        LoadHeadMgr::fileHelper->AddFileContent(cacheName, AsBytes(damaged));
        int width = 0;
        heads->ReleaseHeadTexture(
            heads->GetHeadTexture(key, [&](auto item) { width = item->GetGo() ? item->GetGo()->width() : 0; }),
            nullptr);
        FinishFetches();
        EXPECT_EQ(width, 16);
        EXPECT_EQ(LoadHeadMgr::fileHelper->GetFileContent(cacheName), ToBytes(picture));
        heads->ClearCache();
    }
    EXPECT_EQ(server.Requests("/up").size(), 2);
}

// An avatar whose fetch failed once stayed without its picture for as long as its item was in memory.
TEST_F(AvatarsTest, AnAvatarThatFailedIsFetchedAgainWhenItIsNextAskedFor) {
    const std::pair<std::string, std::function<void(const std::string&)>> failures[] = {
        {"the server fails once", [&](const std::string& path) { server.SetFault(path, "404", 0, 1); }},
        {"the server sends no picture", [&](const std::string& path) { server.Serve(path, "no picture"); }},
    };
    for (int number = 0; const auto& [failure, spoil] : failures) {
        SCOPED_TRACE(failure);
        const std::string key = Upload(++number, Png(4));
        spoil(Format("up/{0:D11}/123456789012.png", number));
        std::vector<int> widths;
        const auto answer = [&](Ref<LoadHeadTextureItem> item) {
            widths.push_back(item->GetGo() ? item->GetGo()->width() : 0);
        };
        const Ref<HeadTexture> widget = NewWidget();
        widget->SetHead(key);
        const Ref<LoadHeadTextureItem> failed = heads->GetHeadTexture(key, answer);
        FinishFetches();
        EXPECT_FALSE(widget->customHead->texture());

        Upload(number, Png(4));
        widget->SetHead(key);
        EXPECT_EQ(heads->GetHeadTexture(key, answer), failed);
        FinishFetches();
        EXPECT_EQ(widths, (std::vector{0, 4}));
        ASSERT_TRUE(widget->customHead->texture());
        EXPECT_EQ(widget->customHead->texture(), failed->GetGo());
        EXPECT_EQ(failed->refCount, 3);
    }
}

TEST_F(AvatarsTest, MemoryIsTrimmedOnlyAboveItsLimit) {
    std::vector<Ref<LoadHeadTextureItem>> items;
    for (int i = 0; i < 16; ++i)
        items.push_back(heads->GetHeadTexture(Upload(i, Png(2)), nullptr));
    FinishFetches();
    heads->ReleaseHeadTexture(items[5], nullptr);
    heads->ReleaseHeadTexture(items[3], nullptr);
    EXPECT_FALSE(items[5]->GetGo());
    EXPECT_TRUE(items[3]->GetGo());
}

TEST_F(AvatarsTest, TheMaskMaterialGetsItsTextureAndGivesItBack) {
    // The shader manager installs its finder once, when it is made: a later test of it looks its shaders up there.
    ShaderManager::Instance();
    const ScopeExit restoreFinder([finder = ShaderUtils::GetShaderFind()] { ShaderUtils::SetShaderFind(finder); });
    ShaderUtils::SetShaderFind([](const std::string&) { return Shader::Find("UI/Default"); });
    LoadHeadMgr::InitMaskMat();
    const Ref<HeadTexture> widget = NewWidget();
    widget->SetHead(Upload(1, Png(2)));
    RunUntilServed([&] { return widget->customHead->material()->GetTexture("_ETCTex") != nullptr; });
    LoadHeadMgr::ReleaseMaskMat();
    EXPECT_FALSE(widget->customHead->material());
    ExpectNothingLeft();
}

} // namespace
