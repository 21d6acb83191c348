/*
 * Exercises the holder of one shared background picture, which loads by path and shows what
 * arrives on the backgrounds made from it. The fixture's tests give it a loader that merely queues
 * requests, so a test picks when and in which order the answers come; the last two tests run the
 * resource manager over small packed bundles instead. A count of destroyed items, or a reference
 * count, shows when a picture is given up. The holder comes from Instance() rather than being
 * built here, so the fixture and the bundle tests end with Destroy() to leave nothing behind for
 * the next test.
 */
#include "ui/tools/UniBG.h"

#include "core/game/ScreenResizeHelper.h"
#include "platform/object/Format.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "ui/tools/RMUniBGLoader.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;

/// Answers by hand: each request waits in `pending` until the test delivers it.
class HandLoader final : public UniBGLoader {
public:
    struct Request {
        std::string path;
        Ref<CallbackController> controller;
    };

    // The base call goes first because the controller queued here is the one found in
    // _lastedCBController after it; a test answers through that controller. The path is moved only
    // after the base has had it.
    void Load(std::string resPath, LoadFinished onLoaded) override {
        UniBGLoader::Load(resPath, std::move(onLoaded));
        pending.push_back({std::move(resPath), _lastedCBController});
    }

    std::vector<Request> pending;
};

/// Counts its destruction, which unloads its texture as the loaders' pictures do.
class Picture final : public UniBGLoader::LoadItem {
public:
    // The 4 by 2 size is uneven on purpose of the checks: a sprite cut to the wrong size or with
    // its sides swapped does not compare equal to Vector2(4, 2).
    explicit Picture(int* destroyed) : _texture(New<Texture2D>(4, 2)), _destroyed(destroyed) {}
    Ref<Texture2D> tex() const override { return _texture; }
    void Destroy() override {
        ++*_destroyed;
        DestroyImmediate(_texture);
    }

private:
    Ref<Texture2D> _texture;
    int* _destroyed;
};

/// A bundle that holds no picture.
class Blank final : public UniBGLoader::LoadItem {
public:
    // It leaves tex() as the base class has it, which the holder must take as an answer without a
    // picture.
    explicit Blank(int* destroyed) : _destroyed(destroyed) {}
    void Destroy() override { ++*_destroyed; }

private:
    int* _destroyed;
};

class UniBGTest : public testing::Test {
protected:
    // Init already asks for "first", so request 0 of the loader belongs to that path in each test
    // and a test's own requests count from 1. The screen helper is set up before any background
    // takes its size from it.
    UniBGTest() {
        ScreenResizeHelper::Init();
        background->Init("first", loader);
    }
    // Pictures hold a bare pointer to `destroyed`. Destroying the background here, before the
    // members go, lets a picture still shown count itself while the counter exists.
    ~UniBGTest() override { background->Destroy(); }

    // Answers the request with that index, in the order asked, with a new picture, and returns its
    // texture. at() throws when no such request was made. The texture may already be unloaded on
    // return, if the answer came too late to be used.
    Ref<Texture2D> Deliver(size_t request) {
        const auto picture = New<Picture>(&destroyed);
        loader->pending.at(request).controller->OnLoaded(picture);
        return picture->tex();
    }

    static Ref<Image> ImageOf(const Ref<SceneObject>& object) { return object->GetComponent<Image>(); }

    const Ref<UniBG> background = UniBG::Instance();
    const Ref<HandLoader> loader = New<HandLoader>();
    const Ref<SceneObject> canvas = MakeCanvas();
    int destroyed = 0;
};

TEST_F(UniBGTest, BackgroundsShowThePictureThatArrivesAndCoverTheScreen) {
    const Ref<SceneObject> early = background->AddBG(canvas->transform());
    // The order shows that a background goes in as the first child: early starts at 0 and Sibling
    // at 1, then the second background takes 0 and pushes early to 1. Appended backgrounds would
    // leave early at 0.
    AddElement<Image>(canvas, "Sibling");
    background->AddBG(canvas->transform());
    EXPECT_EQ(ImageOf(early)->color().a, 0);
    EXPECT_EQ(early->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(early->GetComponent<RectTransform>()->sizeDelta(), ScreenResizeHelper::BGSizeDelta());

    // Until now the image had alpha 0, so that an empty white rectangle is not seen. White is the
    // tint that leaves the picture's own colours as they are.
    const Ref<Texture2D> texture = Deliver(0);
    EXPECT_EQ(ImageOf(early)->color(), Color::white());
    EXPECT_EQ(ImageOf(early)->sprite()->texture(), texture);
    EXPECT_EQ(ImageOf(early)->sprite()->rect().size(), Vector2(4, 2));
    // A background made after the picture came shows it at once, with no further request.
    EXPECT_EQ(ImageOf(background->AddBG(canvas->transform()))->sprite()->texture(), texture);
    EXPECT_EQ(background->GetMainTex(), texture);
}

TEST_F(UniBGTest, APathLoadsOnceUntilTheLoaderChanges) {
    // Init has already asked for "first", so this adds no request, and neither does the second
    // "second": two in all.
    background->Reload("first");
    background->Reload("second");
    background->Reload("second");
    EXPECT_EQ(loader->pending.size(), 2);

    const auto next = New<HandLoader>();
    // The path is the same as before, yet the new loader must be asked, since it has never loaded
    // it.
    background->SetBGLoader(next);
    background->Reload("second");
    EXPECT_EQ(next->pending.size(), 1);

    // Destroy gives up the loader, so the reload can only log. The fixture's destructor then calls
    // Destroy a second time.
    background->Destroy();
    const LogCapture log;
    background->Reload("third");
    EXPECT_EQ(log.Count("[UniBG] <color=red>not have loader, it may have been destroyed</color>"), 1);
}

TEST_F(UniBGTest, AReplacedRequestDestroysItsLatePictureAndTheNewOneShows) {
    const Ref<SceneObject> shown = background->AddBG(canvas->transform());
    background->Reload("second");
    // Request 1 is answered before request 0, which it replaced. The late answer is destroyed on
    // arrival, making the count 1, and must not cover the newer picture.
    const Ref<Texture2D> second = Deliver(1);
    Deliver(0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ImageOf(shown)->sprite()->texture(), second);

    background->Reload("third");
    const Ref<Texture2D> third = Deliver(2);
    EXPECT_EQ(destroyed, 2) << "the picture that was shown";

    // An answer without a picture goes, and the one shown stays loaded under the backgrounds.
    background->Reload("blank");
    // The blank item is the third one destroyed, after the late "first" and the replaced "second";
    // the third picture is not among them.
    loader->pending.at(3).controller->OnLoaded(New<Blank>(&destroyed));
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(background->GetMainTex(), third);
    EXPECT_EQ(ImageOf(shown)->sprite()->texture(), third);
}

TEST_F(UniBGTest, InitForgetsTheBackgroundsAndADestroyedOneIsDropped) {
    const Ref<SceneObject> forgotten = background->AddBG(canvas->transform());
    const Ref<Texture2D> unloaded = Deliver(0);
    // This Init unloads the picture shown and queues request 1. The backgrounds made before it are
    // no longer the holder's, so that answer must reach only those added afterwards.
    background->Init("again", loader);
    // The picture it showed is unloaded: drawn on, it would show as a blank white screen.
    ASSERT_FALSE(unloaded);
    EXPECT_EQ(ImageOf(forgotten)->color().a, 0);
    const Ref<SceneObject> kept = background->AddBG(canvas->transform());
    const Ref<SceneObject> gone = background->AddBG(canvas->transform());
    Deliver(1);
    EXPECT_EQ(ImageOf(forgotten)->color().a, 0);
    EXPECT_EQ(ImageOf(kept)->color().a, 1);

    background->DestroyBG(gone);
    // The second call gets an object that is already gone and must leave the list as it is.
    background->DestroyBG(gone);
    EXPECT_THAT(background->backgrounds(), testing::ElementsAre(kept));

    // A parent that is gone leaves no background behind, in the list or out of it.
    const Ref<Transform> closed = AddElement<RectTransform>(canvas, "Closed");
    DestroyImmediate(closed->sceneObject());
    // The reference is still held but its object is destroyed. The call has to fail without a
    // half-made background staying in the list or loose in the scene, which the next two checks
    // cover.
    EXPECT_THROW(background->AddBG(closed), MissingObjectError);
    EXPECT_THAT(background->backgrounds(), testing::ElementsAre(kept));
    EXPECT_FALSE(SceneObject::Find(Format("/{0}", UniBG::ObjectName)));
}

// Encodes a texture of the given size as PNG bytes. The tests tell pictures apart by their width
// alone.
std::string Png(int width, int height) {
    const auto texture = New<Texture2D>(width, height);
    return std::string(AsText(texture->EncodeToPNG()));
}

TEST(UniBGLoadTest, TheResourceManagersPictureReplacesTheLastAndGivesItsItemBack) {
    StartResourceManager({{"Arbor/BG/First.ab/First.png", Png(8, 4)}, {"Arbor/BG/Second.ab/Second.png", Png(6, 6)}});
    ScreenResizeHelper::Init();
    const Ref<UniBG> background = UniBG::Instance();
    background->SetBGLoader(New<RMUniBGLoader>());
    const Ref<SceneObject> shown = background->AddBG(MakeCanvas()->transform());

    background->Reload("Arbor/BG/First.ab");
    RunUntil([&] { return background->GetMainTex() != nullptr; });
    EXPECT_EQ(background->GetMainTex()->width(), 8);
    const Ref<ResItem> first = ResManager::Instance()->GetRes("Arbor/BG/First.ab");
    ASSERT_TRUE(first);
    // The count is read while the picture is shown, so it includes the holder's reference.
    const int held = first->refCount();

    // Asking again for the path shown must take no further reference: one taken here would leave
    // the count at `held` after the swap rather than `held - 1`.
    background->Reload("Arbor/BG/First.ab");
    background->Reload("Arbor/BG/Second.ab");
    // The condition reads the width on each try, so the old picture has to stay in place until the
    // new one arrives.
    RunUntil([&] { return background->GetMainTex()->width() == 6; });
    EXPECT_EQ(shown->GetComponent<Image>()->sprite()->texture(), background->GetMainTex());
    EXPECT_EQ(first->refCount(), held - 1) << "the replaced picture gave its reference back";
    background->Destroy();
}

TEST(UniBGLoadTest, ABundleWithoutAPictureIsNamed) {
    const LogCapture log;
    StartResourceManager({{"Arbor/BG/First.ab/First.png", Png(8, 4)}, {"Arbor/BG/Plain.ab/Plain.txt", "no picture"}});
    ScreenResizeHelper::Init();
    const Ref<UniBG> background = UniBG::Instance();
    background->SetBGLoader(New<RMUniBGLoader>());
    const Ref<SceneObject> shown = background->AddBG(MakeCanvas()->transform());
    background->Reload("Arbor/BG/First.ab");
    RunUntil([&] { return background->GetMainTex() != nullptr; });
    const Ref<Texture2D> first = background->GetMainTex();

    background->Reload("Arbor/BG/Plain.ab");
    RunUntil([&] { return log.Count("[RMUniBGLoader] Arbor/BG/Plain.ab holds no texture or sprite") == 1; });
    // The picture shown must stay loaded: given back, the cache unloads it under the backgrounds, which then draw
    // blank.
    ResManager::Instance()->Clearup();
    // The reference turns false once its texture is destroyed, even though the test still holds
    // it.
    EXPECT_TRUE(first) << "the picture shown was unloaded";
    EXPECT_EQ(background->GetMainTex(), first);
    EXPECT_EQ(shown->GetComponent<Image>()->sprite()->texture(), first) << "the backgrounds keep their picture";
    background->Destroy();
}

} // namespace
} // namespace Vesk
