/*
 * Plays a login video through GameLoadingHelper's static functions and checks what becomes of its
 * file, its screen and its render texture. The fixture lists the video in the local version,
 * builds a view with a player and a screen, and binds it with SpecialInit. SpecialBeginSet then
 * starts the video, under a temporary name if it lies in the persistent folder, and SpecialEndSet
 * stops it and gives the name back. The helper remembers the bound view between calls, so each
 * test ends with SpecialDestroy.
 */
#include "core/files/FileUtils.h"
#include "core/files/PathUtils.h"
#include "core/files/TPHelper.h"
#include "core/game/ScreenResizeHelper.h"
#include "core/versions/GameVersionMgr.h"
#include "platform/canvas/Text.h"
#include "platform/io/File.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "ui_presentation/loading/GameLoadingHelper.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

// Relative, because the same string serves as the entry in the version list and is resolved
// against both the persistent and the packaged root.
const std::string VideoPath = "ArborThemePark/cn/Arbor/UI/Video/LoginVideo.mp4";

/// Two grey pictures of raw video; the demuxer goes by the content, not the name.
std::string Clip() {
    // The header asks for 8 by 8 pixels at 10 frames a second. C444 keeps both colour planes at
    // full size, so a picture takes 8 * 8 * 3 = 192 bytes after its FRAME line, and the two
    // together last 0.2 s.
    std::string file = "YUV4MPEG2 W8 H8 F10:1 Ip A1:1 C444\n";
    for (int frame = 0; frame < 2; ++frame)
        file += "FRAME\n" + std::string(8 * 8 * 3, char(128));
    return file;
}

// Creates the folder first, so a test can put a file anywhere under either root. The path must
// have a folder part, as the result of GetFileDir is dereferenced unchecked.
void Put(const std::string& path, const std::string& content = Clip()) {
    FileUtils::CreateDir(*FileUtils::GetFileDir(path));
    WriteFileAtomically(path, AsBytes(content));
}

class LoginVideoTest : public testing::Test {
protected:
    LoginVideoTest() {
        ScreenResizeHelper::Init();
        video->AddComponent<VideoPlayer>()->playOnAwake = false;
        // Screen and video object both start switched off, so a test that finds them on knows that
        // SpecialBeginSet did it.
        AddElement<RawImage>(video, "Screen", {0, 0, 160, 90})->setEnabled(false);
        video->SetActive(false);
        GameVersionMgr::Instance()->InitLocalGameVerionFilePath(
            PathUtils::GetPDResRealFilePath("GameVersion_local.txt"));
        GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + VideoPath + ",md5,1,1\n");
        GameLoadingHelper::SpecialInit(view);
    }
    ~LoginVideoTest() override { GameLoadingHelper::SpecialDestroy(); }

    Ref<VideoPlayer> Player() const { return video->GetComponent<VideoPlayer>(); }

    // The order of these members matters: video is added below view, playing is cut from
    // persistent, and the constructor's body uses them.
    const Ref<SceneObject> view = MakeCanvas("LoadingView");
    const Ref<SceneObject> video = AddElement<RectTransform>(view, "Video")->sceneObject();
    const std::string persistent = PathUtils::GetPDResRealFilePath(VideoPath);
    // Drops the four characters of ".mp4" before adding the suffix: LoginVideo.mp4 becomes
    // LoginVideo_dlvs.mp4.
    const std::string playing = persistent.substr(0, persistent.size() - 4) + "_dlvs.mp4";
};

TEST_F(LoginVideoTest, APersistentVideoPlaysUnderATemporaryNameAndGetsItBack) {
    Put(persistent);
    GameLoadingHelper::SpecialBeginSet();
    EXPECT_TRUE(FileUtils::IsFileExists(playing));
    EXPECT_FALSE(FileUtils::IsFileExists(persistent));
    EXPECT_TRUE(video->activeSelf());
    // Playback starts some frames after the call, so the screen is looked at only once a first
    // picture, frame 0 or later, is there.
    RunUntil([&] { return Player()->isPlaying() && Player()->frame() >= 0; });
    const Ref<RawImage> screen = video->GetComponentInChildren<RawImage>();
    EXPECT_TRUE(screen->enabled());
    EXPECT_EQ(screen->texture(), Player()->targetTexture);

    GameLoadingHelper::SpecialEndSet();
    EXPECT_TRUE(FileUtils::IsFileExists(persistent));
    EXPECT_FALSE(FileUtils::IsFileExists(playing));
    EXPECT_FALSE(video->activeSelf());
    EXPECT_FALSE(Player()->isPlaying());
    // An end with nothing playing must pass quietly.
    GameLoadingHelper::SpecialEndSet();
}

TEST_F(LoginVideoTest, ASecondStartWhileTheVideoPlaysChangesNothing) {
    Put(persistent);
    // With the persistent file renamed, a second start that searched again would find this
    // packaged copy and change the player's url.
    Put(PathUtils::GetSAResRealFilePath(VideoPath));
    // The count is shared by the whole process, so only its difference is compared: one texture
    // more while playing, none after the end.
    const int before = RenderTexture::temporariesOnLoan();
    GameLoadingHelper::SpecialBeginSet();
    GameLoadingHelper::SpecialBeginSet();
    EXPECT_EQ(Player()->url(), playing);
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before + 1);

    GameLoadingHelper::SpecialEndSet();
    EXPECT_TRUE(FileUtils::IsFileExists(persistent)) << "the video has its name back";
    EXPECT_FALSE(FileUtils::IsFileExists(playing));
    EXPECT_EQ(RenderTexture::temporariesOnLoan(), before);
}

TEST_F(LoginVideoTest, AVideoWhoseTemplateGoesOrCannotShowItStillGetsItsNameBack) {
    struct Case {
        std::string ending;
        Rect screen;
        std::function<void(const Ref<SceneObject>&)> end;
    };
    const auto nothing = [](const Ref<SceneObject>&) {};
    const std::vector<Case> cases{
        {"the view clears its template",
         {0, 0, 160, 90},
         [](const Ref<SceneObject>&) { GameLoadingHelper::SpecialDestroy(); }},
        {"a scene change destroys the template",
         {0, 0, 160, 90},
         [](const Ref<SceneObject>& bound) { DestroyImmediate(bound); }},
        // Too thin a screen would ask for a picture wider or taller than a texture can be.
        {"a screen of a sliver's width", {0, 0, 1e-4f, 90}, nothing},
        {"a screen of a sliver's height", {0, 0, 160, 1e-4f}, nothing},
    };
    // Each case binds a template of its own, since an ending may destroy it. SpecialEndSet follows
    // every ending, even where the template has already gone.
    for (const auto& [ending, area, end] : cases) {
        const Ref<SceneObject> bound = MakeCanvas("LoadingView");
        const Ref<SceneObject> shown = AddElement<RectTransform>(bound, "Video")->sceneObject();
        shown->AddComponent<VideoPlayer>()->playOnAwake = false;
        AddElement<RawImage>(shown, "Screen", area);
        GameLoadingHelper::SpecialInit(bound);
        Put(persistent);
        const int before = RenderTexture::temporariesOnLoan();
        GameLoadingHelper::SpecialBeginSet();
        ASSERT_TRUE(FileUtils::IsFileExists(playing)) << ending;
        StepFrames(2);
        end(bound);
        GameLoadingHelper::SpecialEndSet();
        EXPECT_TRUE(FileUtils::IsFileExists(persistent)) << ending;
        EXPECT_FALSE(FileUtils::IsFileExists(playing)) << ending;
        EXPECT_EQ(RenderTexture::temporariesOnLoan(), before) << ending;
    }
}

TEST_F(LoginVideoTest, AnUpdatedVideoWinsOverTheTemporaryOneAndAPackagedOneKeepsItsName) {
    Put(persistent);
    GameLoadingHelper::SpecialBeginSet();
    // The first file now has its temporary name, so this one takes the free persistent name. The
    // end must then drop the temporary file instead of moving it over the update.
    Put(persistent, "the update's video");
    GameLoadingHelper::SpecialEndSet();
    EXPECT_EQ(AsText(ReadFile(persistent)), "the update's video");
    EXPECT_FALSE(FileUtils::IsFileExists(playing));

    // The persistent video comes first, so it has to go before the packaged one is chosen.
    FileUtils::DeleteFile(persistent);
    const std::string packaged = PathUtils::GetSAResRealFilePath(VideoPath);
    Put(packaged);
    GameLoadingHelper::SpecialBeginSet();
    EXPECT_EQ(Player()->url(), packaged);
    GameLoadingHelper::SpecialEndSet();
    EXPECT_TRUE(FileUtils::IsFileExists(packaged));
}

TEST_F(LoginVideoTest, AVideoThatCannotPlayIsSkippedWithOneWarningNamingItAndGetsItsNameBack) {
    // Neither an empty file nor plain text can be opened as a video. The failure arrives only
    // after the start has shown the video object, hence the wait for it to go inactive.
    for (const std::string& content : {std::string(), std::string("a text under the name of a video")}) {
        Put(persistent, content);
        const LogCapture log;
        GameLoadingHelper::SpecialBeginSet();
        EXPECT_TRUE(video->activeSelf());
        RunUntil([&] { return !video->activeSelf(); });
        // Further frames give a repeated warning the chance to appear and spoil the count of one.
        StepFrames(5);
        EXPECT_EQ(log.Count("[GameLoadingHelper] the login video is skipped: Cannot open " + playing), 1) << content;

        GameLoadingHelper::SpecialEndSet();
        EXPECT_EQ(AsText(ReadFile(persistent)), content);
        EXPECT_FALSE(FileUtils::IsFileExists(playing));
    }
}

TEST_F(LoginVideoTest, NothingPlaysWithoutAListedVideoOrAScreen) {
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n");
    Put(persistent);
    GameLoadingHelper::SpecialBeginSet();
    EXPECT_TRUE(FileUtils::IsFileExists(persistent));
    EXPECT_FALSE(video->activeSelf());
    GameLoadingHelper::SpecialEndSet();

    // The video object is inactive here, so the search has to include inactive objects. The list
    // is then restored, which leaves the lacking screen as the only reason not to play.
    DestroyImmediate(video->GetComponentInChildren<RawImage>(true));
    GameVersionMgr::Instance()->InitLocalVersion("#version,1,0,0\n" + VideoPath + ",md5,1,1\n");
    GameLoadingHelper::SpecialBeginSet();
    EXPECT_FALSE(video->activeSelf());
}

TEST_F(LoginVideoTest, LeftoversGetTheirNamesBackAndTheTipFollowsTheVersion) {
    // The limit is 10 * 1024 * 1024 bytes and is itself still within the normal case; one byte
    // more needs the special set.
    EXPECT_FALSE(GameLoadingHelper::NeedSpecialSet(10'485'760));
    EXPECT_TRUE(GameLoadingHelper::NeedSpecialSet(10'485'761));

    const std::string folder = PathUtils::GetPDResRealFilePath("ArborThemePark/cn/Arbor/UI/Video/");
    // One leftover finds its proper name free and gets it back; the other finds a newer file there
    // and is deleted.
    Put(folder + "LoginVideo_dlvs.mp4", "left over");
    Put(folder + "LoginVideo_HD_dlvs.mp4", "left over");
    Put(folder + "LoginVideo_HD.mp4", "newer");
    GameLoadingHelper::SpecialVideoCheck();
    EXPECT_EQ(AsText(ReadFile(folder + "LoginVideo.mp4")), "left over");
    EXPECT_EQ(AsText(ReadFile(folder + "LoginVideo_HD.mp4")), "newer");
    EXPECT_FALSE(FileUtils::IsFileExists(folder + "LoginVideo_HD_dlvs.mp4"));

    const Ref<SceneObject> tips = AddElement<RectTransform>(view, "DownloadTips")->sceneObject();
    const Ref<Text> text = AddElement<Text>(tips, "Text");
    tips->SetActive(false);
    // The results fit a tip shown when the installed version is below the configured one, with
    // unreadable text counting as 0: 0 is not below 0, but -1 is, and 4 is below 5.
    for (const auto& [version, installed, isShown] :
         {std::tuple("not a number", 0, false), std::tuple("not a number", -1, true), std::tuple("5", 4, true)}) {
        tips->SetActive(false);
        ASSERT_TRUE(TPHelper::SetI18NContent(
            std::string(R"({"DownloadTipsContent": "tip", "DownloadTipsCheckVersion": ")") + version + "\"}"));
        GameLoadingHelper::installedGameVersion = [installed] { return installed; };
        // The tips were added after the fixture's own SpecialInit, so the view is bound again for
        // each case to have them found and judged.
        GameLoadingHelper::SpecialInit(view);
        EXPECT_EQ(tips->activeSelf(), isShown) << version << " " << installed;
    }
    EXPECT_EQ(text->text(), "tip");
}

} // namespace
} // namespace Vesk
