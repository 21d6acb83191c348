/*
 * Checks the chat text that turns codes for colours, links, pictures and animated faces into rich
 * text, with spacers where pooled image objects are laid over it. A message passed to setMsg is
 * split into tokens, resolved into entries, wrapped to the width and then given its pictures,
 * underlines and tap areas. Init must come first, as it makes the UMultiImageText that the tests
 * inspect. The colour and face tables are static and the resource manager is started once for the
 * whole fixture, while the canvas and text are new for each test.
 */
#include "core/game/ScreenResizeHelper.h"
#include "core/game/TimeHelper.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/device/Screen.h"
#include "platform/graphics/Texture2D.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "support/CanvasFixture.h"
#include "support/LogCapture.h"
#include "support/ResourceManager.h"
#include "ui/text/UMultiImageBehavior.h"

#include <gmock/gmock.h>

namespace Vesk {
namespace {

using namespace Testing;
using testing::ElementsAre;

/// The sources of an atlas of the default content variant whose sprites are all of one size.
Sources Atlas(const std::string& name, const std::vector<std::string>& sprites, int width, int height) {
    // Both sources share this folder, and the asset names its texture by the sheet's file name.
    // The sprites differ by name alone: they use the same rectangle of one sheet, since the tests
    // depend on size and not on pixels. Doubled braces are literal ones for Format.
    const std::string folder = "ArborThemePark/cn/Arbor/UI/Atlas/" + name + ".ab/";
    std::string names, assets;
    for (const std::string& sprite : sprites) {
        names += Format(R"({0}"{1}#{2}")", names.empty() ? "" : ", ", name, sprite);
        assets += Format(R"({0}{{"$type": "Sprite", "$name": "{1}", "rect": [0, 0, {2}, {3}]}})",
                         assets.empty() ? "" : ", ", sprite, width, height);
    }
    return {{folder + "Sheet.png", std::string(AsText(New<Texture2D>(64, 64)->EncodeToPNG()))},
            {folder + name + ".asset",
             Format(R"({{"$type": "SpriteAtlas", "texture": "Sheet", "sprites": [{0}], "$subAssets": [{1}]}})", names,
                    assets)}};
}

class UMultiImageTextTest : public testing::Test {
protected:
    UMultiImageTextTest() {
        // The manager and its sources serve every test of this fixture, so they are set up by the
        // first one and skipped afterwards.
        static bool isStarted = false;
        if (!std::exchange(isStarted, true)) {
            Sources sources = Atlas("Global_Common", {"Coin"}, 32, 16);
            std::ranges::copy(Atlas("Icon_FaceIcon", {"1230001", "1230002", "1230003"}, 16, 16),
                              std::back_inserter(sources));
            StartResourceManager(sources);
        }
        const Ref<USpriteMgr> sprites = UIResLoadMgr::Instance()->uSpriteMgr();
        sprites->LoadAtlas("Global_Common", nullptr);
        sprites->LoadAtlas("Icon_FaceIcon", nullptr);
        // Loading is asynchronous. Both atlases must be ready before a message is set, or its
        // codes would find no picture to measure.
        RunUntil([&] {
            return sprites->GetSprite("Global_Common", "Coin") && sprites->GetSprite("Icon_FaceIcon", "1230003");
        });

        // C_S_P and C_S_E are put around a colour's value, so #R becomes the opening tag for
        // ff0000. #L is the colour of links, and #n maps to the closing tag.
        UMultiImageText::InitColorValue(
            {{"#R", "ff0000"}, {"#L", "00ff00"}, {"#n", "</color>"}, {"C_S_P", "<color=#"}, {"C_S_E", ">"}});
        UMultiImageText::InitFaceValue({{"12", "Coin"}});
        text = AddElement<Text>(root, "Chat", {100, 400, 300, 40});
        text->setFontSize(20);
        behaviour = text->sceneObject()->AddComponent<UMultiImageBehavior>();
        behaviour->Init();
        chat = behaviour->imageText;
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> values;
        for (const SubContentItem& entry : chat->subStringList)
            values.push_back(entry.value);
        return values;
    }

    // The pool keeps objects that the current message does not use, so the inactive ones are left
    // out.
    std::vector<std::string> ActiveImages() const {
        std::vector<std::string> names;
        for (const ImageItem& item : chat->normalImageList)
            if (item.active)
                names.push_back(item.image->name());
        return names;
    }

    static Vector2 CenterOf(const Ref<SceneObject>& object) {
        // Corners 0 and 2 are opposite each other, so their mean is the centre.
        const auto corners = RectTransform::Ensure(*object).GetWorldCorners();
        return Vector2(corners[0] + corners[2]) * 0.5f;
    }

    const Ref<SceneObject> root = MakeCanvas();
    Ref<Text> text;
    Ref<UMultiImageBehavior> behaviour;
    Ref<UMultiImageText> chat;
};

TEST_F(UMultiImageTextTest, CodesBecomeColourRunsLinksAndLiteralText) {
    const std::string red = "<color=#ff0000>", end = "</color>";
    struct Case {
        std::string message;
        std::vector<std::string> entries;
    };
    // A doubled # is one literal #, so four give two. A colour left open is closed at the end, and
    // one with nothing in it leaves no entries. A closing code without an opening one, an unknown
    // picture number and an unknown code are shown as written. A link takes the colour of #L and
    // closes the run it stands in. Both #r and a CR LF pair are one line break, and each invalid
    // byte becomes one U+FFFD.
    const std::vector<Case> cases = {
        {"a##b####c", {"a", "#", "b", "##", "c"}},
        {"#Rab#n", {red, "ab", end}},
        {"#Rx", {red, "x", end}},
        {"#RG", {red, "G", end}},
        {"#R#n", {}},
        {"x#n", {"x", "#n"}},
        {"#99#n", {"#99#n"}},
        {"#XY", {"#XY"}},
        {"<color=#00f>b</color>", {"<color=#00f>", "b", end}},
        {"\\<a=x>go</a>", {"<color=#00ff00>", "go", end}},
        {"#Rr\\<a=x>go</a>s", {red, "r", end, "<color=#00ff00>", "go", end, "s", end}},
        {"#Q=x#ngo#n", {"#Q=x#n", "go", "#n"}},
        {"a#rb\r\nc", {"a", "\n", "b", "\n", "c"}},
        {"\xff\xfe", {"\xEF\xBF\xBD\xEF\xBF\xBD"}},
    };
    for (const Case& each : cases) {
        behaviour->setMsg(each.message);
        EXPECT_EQ(Entries(), each.entries) << each.message;
    }
    // A link is rewritten into codes before the split; a tag that merely starts like one is left
    // alone.
    EXPECT_EQ(UMultiImageText::RewriteLinks("\\<a=x>go</a> and \\<ay>no"), "#L=x#ngo#n and \\<ay>no");
}

TEST_F(UMultiImageTextTest, TheTokeniserKeepsTheOrderOfItsAlternatives) {
    std::vector<std::string> values, keys;
    // Three digits win over two: #1234 is face 123 followed by the text 4, while #12 with its #n
    // is a picture. If the alternatives changed places, these would split differently. A token
    // without a key is shown as a dash.
    for (const MatchItem& token : UMultiImageText::SplitContent("#1234#12#nz#L=a#n##b<color=q>#GB"))
        values.push_back(token.value), keys.push_back(token.key.value_or("-"));
    EXPECT_THAT(values, ElementsAre("#123", "4", "#12#n", "z", "#L=a#n", "##", "b", "<color=q>", "#GB"));
    EXPECT_THAT(keys, ElementsAre("123", "-", "12", "-", "a", "-", "-", "q", "GB"));
    // Even an empty message yields one token, so a caller can count on a first element.
    EXPECT_EQ(UMultiImageText::SplitContent("").size(), 1);
}

TEST_F(UMultiImageTextTest, ImagesAndFacesSitOverTheirSpacersAndThePoolIsReused) {
    behaviour->setMsg("a#12#nb#123c#1234#n");
    // The third picture comes from #1234: face 123 is taken first, and the rest, 4#n, stays as
    // text.
    ASSERT_EQ(chat->normalImageList.size(), 3);
    const ImageItem& coin = chat->normalImageList[0];
    const int face = chat->normalImageList[1].lenght;
    // Each picture's index counts the visible characters and spacers before it.
    EXPECT_THAT(ActiveImages(), ElementsAre("img_12_1", Format("ani_123_{0}", 2 + coin.lenght),
                                            Format("ani_123_{0}", 3 + coin.lenght + face)));
    // The coin is twice as wide as high, so it takes about twice the spacers of a face.
    EXPECT_NEAR(coin.lenght, 2 * face, 1);
    // The sprite is 32 by 16, so at the height of the text it is twice as wide as high.
    EXPECT_NEAR(RectTransform::Ensure(*coin.image).sizeDelta().x, 2 * chat->textPixelHeight, 0.01f);
    const Vector3 at = coin.image->transform()->localPosition();
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.y, 0);
    EXPECT_THAT(chat->realShowContent, testing::HasSubstr("4#n"));

    behaviour->setMsg("\\<a=x>link</a>");
    ASSERT_THAT(ActiveImages(), ElementsAre("linkline_x_0"));
    // Objects taken for a message move to the end of the pool, so the last one is this message's
    // underline, made from what was a picture before.
    const Ref<Image> line = chat->normalImageList.back().image->GetComponent<Image>();
    EXPECT_FALSE(line->sprite()) << "a reused image is no longer a picture";
    EXPECT_EQ(line->color(), Color::green());
    EXPECT_EQ(chat->normalImageList.size(), 3);

    behaviour->setMsg("#12#n");
    const Ref<Image> image = chat->normalImageList.back().image->GetComponent<Image>();
    EXPECT_TRUE(image->sprite());
    EXPECT_EQ(image->color(), Color::white()) << "a reused underline is no longer tinted";
}

TEST_F(UMultiImageTextTest, AMessageOfThousandsOfLinksIsLaidOutAgainAndClosedInTimeThatGrowsWithIt) {
    // Taking each pooled object out of the middle of its list, and destroying the objects first first, each cost the
    // length of the pool: a text of this size then held the frame for seconds.
    constexpr int links = 30'000;
    const auto message = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += Format("\\<a={0}>go</a> ", i);
        return text;
    };
    behaviour->setMsg(message(links));
    ASSERT_EQ(chat->linkList.size(), links);
    const size_t pooled = chat->normalImageList.size();
    // A link that wraps needs an area on each of its lines, so there can be more areas than links.
    ASSERT_GE(chat->linkEventImageList.size(), links);
    const Ref<SceneObject> first = chat->normalImageList.front().image, last = chat->normalImageList.back().image;

    // A shorter message takes the first objects again, in order, and moves them to the end.
    behaviour->setMsg(message(links / 2));
    ASSERT_EQ(chat->normalImageList.size(), pooled);
    EXPECT_EQ(chat->linkList.size(), links / 2);
    // The objects taken are counted by their active flag. With a pool of A B C D E and two taken,
    // the list becomes C D E A B: the old first is at 5 - 2 = 3 and the old last is just before
    // it.
    const auto taken = static_cast<size_t>(std::ranges::count(chat->normalImageList, true, &ImageItem::active));
    ASSERT_LT(taken, pooled);
    EXPECT_TRUE(std::ranges::all_of(chat->normalImageList.begin() + static_cast<ptrdiff_t>(pooled - taken),
                                    chat->normalImageList.end(), &ImageItem::active));
    EXPECT_EQ(chat->normalImageList[pooled - taken].image, first);
    EXPECT_EQ(chat->normalImageList[pooled - taken - 1].image, last);

    // The pooled objects are children of the text, so they go with it at once, with no frame in
    // between.
    EngineObject::DestroyImmediate(text->sceneObject());
    EXPECT_FALSE(first);
    EXPECT_FALSE(last);
}

TEST_F(UMultiImageTextTest, EachLineOfALongTextOnAWideTextHoldsAllThatFits) {
    // The count of elements that fit a line is searched for by halving: each line still ends where the next element
    // would no longer fit. One measure for each element of a line made a wide line cost its length squared.
    for (const float width : {300.0f, 2000.0f}) {
        text->rectTransform()->setSizeDelta({width, 40});
        std::string message;
        for (int i = 0; i < 4000; ++i)
            message += "ab你c";
        behaviour->setMsg(message);
        const TextSettings settings = text->GetSettings(text->rectTransform()->rect().size());
        // Measures with the settings and the layout object of the text itself, so the widths are
        // comparable with textShowWidth.
        const auto measure = [&](const std::string& line) {
            return text->measuringLayout()->GetPreferredWidth(line, settings);
        };
        std::vector<std::string> lines;
        // Splits at line breaks. Past the last break find returns npos, which min turns into the
        // size; the step to end + 1 then ends the loop.
        for (size_t at = 0, end; at <= chat->realShowContent.size(); at = end + 1) {
            end = std::min(chat->realShowContent.find('\n', at), chat->realShowContent.size());
            lines.push_back(chat->realShowContent.substr(at, end - at));
        }
        ASSERT_GT(lines.size(), 10u) << width;
        // The last line is left out, as it ends with the message and not for want of room.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_LE(measure(lines[i]), chat->textShowWidth) << width << " line " << i;
            // Takes the first character of the next line: 3 bytes if the high bit is set, else 1.
            // That is enough for this message, whose one character beyond ASCII has three bytes in
            // UTF-8.
            const std::string next = lines[i + 1].substr(0, lines[i + 1][0] & 0x80 ? 3 : 1);
            ASSERT_GT(measure(lines[i] + next), chat->textShowWidth) << width << " line " << i;
        }
    }
}

TEST_F(UMultiImageTextTest, AFaceCyclesItsFramesAndCanStopAfterOne) {
    behaviour->setMsg("#123");
    const Ref<UIImageAnimationFace> face = chat->normalImageList[0].ani;
    // Face 123 takes its frames from the sprites whose names start with 123, which are the three
    // set up by the fixture.
    ASSERT_EQ(face->spriteList.size(), 3);
    // The frame time is taken once a frame, so the first frame here still sees the last one's.
    StepFrames(1, 0.26f);
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        StepFrames(1, 0.26f);
        shown.push_back(face->curIndex);
    }
    EXPECT_THAT(shown, ElementsAre(1, 2, 0, 1, 2, 0, 1));
    face->loop = false;
    // These 1.2 s are time for several frames, yet the face runs to its end once, returns to frame
    // 0 and stops.
    StepFrames(60, 0.02f);
    EXPECT_EQ(face->curIndex, 0);
    EXPECT_FALSE(face->bPlay);

    // An index that a script set outside the frames goes back to the first, as after the last.
    face->loop = true;
    StepFrames(1, 0.26f);
    // 3 is one past the last frame, and adding one to the largest int would overflow, so the index
    // has to be checked before it is used.
    for (const int index : {-5, 3, 2147483647}) {
        // The face has stopped by itself above, so it must be started again for its index to move.
        face->Play();
        face->curIndex = index;
        StepFrames(1, 0.26f);
        EXPECT_EQ(face->curIndex, 0) << index;
    }
}

TEST_F(UMultiImageTextTest, ALineCapEndsInAnEllipsisAndHoldsAfterARefusedFace) {
    behaviour->setDefindLineCount(1);
    behaviour->setMsg(std::string(200, 'w'));
    EXPECT_EQ(chat->showLineCounter, 1);
    EXPECT_TRUE(chat->realShowContent.ends_with("...")) << chat->realShowContent;
    EXPECT_EQ(behaviour->lineCount(), 1);

    // A face can be refused for lack of room on the last line allowed. The text after it must not
    // open a third line, and the cut still ends in dots.
    behaviour->setDefindLineCount(2);
    behaviour->setMsg(std::string(30, 'w') + "#123" + std::string(30, 'w') + "#123" + std::string(300, 'w'));
    EXPECT_LE(chat->showLineCounter, 2);
    EXPECT_LE(behaviour->lineCount(), 2);
    EXPECT_TRUE(chat->realShowContent.ends_with("...")) << chat->realShowContent;
}

TEST_F(UMultiImageTextTest, ABreakAtTheLineCapOpensNoLineBeyondIt) {
    struct Case {
        std::string message;
        int cap;
        std::string shown;
    };
    // Text cut at a break gets no dots, unlike a line that overflows. With a cap of 2, the second
    // break would open line three, so it and c are dropped. In the last case the closing code is
    // in the dropped part, and the colour is closed all the same.
    const std::vector<Case> cases = {
        {"a\nb\nc", 1, "a"}, {"a\nb\nc", 2, "a\nb"}, {"a\nb\nc", 3, "a\nb\nc"},
        {"a#rb", 1, "a"},    {"a\r\n", 1, "a"},      {"#Ra\nb#n", 1, "<color=#ff0000>a</color>"},
    };
    for (const Case& each : cases) {
        behaviour->setDefindLineCount(each.cap);
        behaviour->setMsg(each.message);
        EXPECT_EQ(chat->realShowContent, each.shown) << each.message << " " << each.cap;
        EXPECT_LE(behaviour->lineCount(), each.cap) << each.message << " " << each.cap;
    }
}

TEST_F(UMultiImageTextTest, ALineCapBelowOneShowsTheWholeText) {
    const std::string message = std::string(200, 'w') + "#123" + std::string(100, 'w');
    behaviour->setMsg(message);
    const std::string whole = chat->realShowContent;
    // Negative caps mean no cap. The smallest int is among them because negating it or subtracting
    // from it would overflow.
    for (const int cap : {-1, -5, std::numeric_limits<int>::min()}) {
        behaviour->setDefindLineCount(cap);
        behaviour->setMsg(message);
        EXPECT_EQ(chat->realShowContent, whole) << cap;
        // The face's index is 200 although the letters wrap over several lines: breaks added by
        // the layout are not counted.
        EXPECT_EQ(ActiveImages(), std::vector<std::string>{"ani_123_200"}) << cap;
    }
}

TEST_F(UMultiImageTextTest, ASecondInitRetiresTheFirstTextWithItsLinks) {
    std::vector<std::string> clicks;
    behaviour->onLinkClick()->AddListener([&](std::string link, Ref<SceneObject>) { clicks.push_back(link); });
    behaviour->setMsg("\\<a=x>press here now</a> #123");
    ASSERT_EQ(chat->linkList.size(), 1);
    const Ref<SceneObject> area = chat->linkList[0].imageList.at(0);
    // The place is noted while the link is still laid out, because the area is destroyed by the
    // second Init.
    const Vector2 where = CenterOf(area);

    behaviour->Init();
    ASSERT_NE(behaviour->imageText, chat);
    behaviour->setMsg("plain words only");
    // A change of size makes texts lay out again. If the first one still listened, it would write
    // its old message over the new one.
    Screen::SetSize(Screen::width() + 100, Screen::height());
    ScreenResizeHelper::Update();
    Tap(where);
    EXPECT_EQ(text->text(), "plain words only");
    EXPECT_FALSE(area);
    EXPECT_EQ(text->transform()->childCount(), 0);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UMultiImageTextTest, AWrappedLinkIsTappedOnEitherHalfAndACallbackMayLayOutAgain) {
    std::vector<std::string> clicks;
    behaviour->onLinkClick()->AddListener([&](std::string link, Ref<SceneObject>) {
        clicks.push_back(link);
        // The second tap sets a new message from inside the callback, which clears the list of
        // links while the tap on one of them is being handled.
        if (clicks.size() == 2)
            behaviour->setMsg("done");
    });
    behaviour->setMsg("点击这里打开 \\<a=x>这个很长很长的链接会折成两行的样子呀</a> 好的");
    ASSERT_THAT(ActiveImages(), ElementsAre("linkline_x_0", "linkline_x_1")) << chat->realShowContent;
    ASSERT_EQ(chat->linkList.size(), 1);
    // A copy, because the new message set by the callback empties linkList and the areas are still
    // needed afterwards.
    const std::vector<Ref<SceneObject>> areas = chat->linkList[0].imageList;
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(areas[0]->name(), "link_x_0");
    // World y grows upwards, so the half on the first line has the larger value.
    EXPECT_GT(CenterOf(areas[0]).y, CenterOf(areas[1]).y);

    Tap(CenterOf(areas[0]));
    Tap(CenterOf(areas[1]));
    EXPECT_THAT(clicks, ElementsAre("x", "x"));
    EXPECT_TRUE(chat->linkList.empty());
    Tap(CenterOf(areas[0]));
    EXPECT_EQ(clicks.size(), 2) << "a hidden area takes no tap";
}

TEST_F(UMultiImageTextTest, EveryListenerHearsALinksTapThoughOneBeforeItRaises) {
    const Testing::LogCapture log;
    std::vector<std::string> heard;
    behaviour->onLinkClick()->AddListener([&](std::string link, Ref<SceneObject>) {
        heard.push_back("first " + link);
        throw Error("the first listener raised");
    });
    behaviour->onLinkClick()->AddListener(
        [&](std::string link, Ref<SceneObject>) { heard.push_back("second " + link); });
    behaviour->setMsg("\\<a=x>link</a>");
    ASSERT_EQ(chat->linkList.size(), 1);
    Tap(CenterOf(chat->linkList[0].imageList.at(0)));
    // An error in one listener is logged and does not keep the tap from the next.
    EXPECT_THAT(heard, ElementsAre("first x", "second x"));
    EXPECT_EQ(log.Count("the first listener raised"), 1);
}

TEST_F(UMultiImageTextTest, AWrappedLinkSplitsAtItsLineOnAScaledCanvas) {
    // The text lays out in screen pixels, two thirds of its units here, and a line is then less than the font size.
    root->AddComponent<CanvasScaler>()->referenceResolution = Vector2(Screen::width(), Screen::height()) * 1.5f;
    // The scaler needs a frame to apply its scale: the reference is 1.5 times the screen, so the
    // factor is 1 / 1.5.
    StepFrames();
    ASSERT_NEAR(root->GetComponent<Canvas>()->scaleFactor(), 2.0f / 3, 0.01f);
    std::vector<std::string> clicks;
    behaviour->onLinkClick()->AddListener([&](std::string link, Ref<SceneObject>) { clicks.push_back(link); });
    behaviour->setMsg("点击这里打开 \\<a=x>这个很长很长的链接会折成两行的样子呀</a> 好的");
    ASSERT_EQ(chat->linkList.size(), 1);
    const std::vector<Ref<SceneObject>> areas = chat->linkList[0].imageList;
    ASSERT_EQ(areas.size(), 2) << chat->realShowContent;
    // Were the line height compared in the wrong units, the halves could be split at the wrong
    // place and leave an area without width.
    EXPECT_GT(RectTransform::Ensure(*areas[0]).sizeDelta().x, 0);
    EXPECT_GT(CenterOf(areas[0]).y, CenterOf(areas[1]).y);
    Tap(CenterOf(areas[0]));
    Tap(CenterOf(areas[1]));
    EXPECT_THAT(clicks, ElementsAre("x", "x"));
}

// A list's cell measured for an item with no message brought the message of the item before back on a resize.
TEST_F(UMultiImageTextTest, AnEmptyMessageIsNotBroughtBackByAResizeNorCountsTheLinesBeforeIt) {
    for (const bool isMeasured : {false, true}) {
        for (const std::optional<std::string>& empty : {std::optional<std::string>(""), std::optional<std::string>()}) {
            SCOPED_TRACE(isMeasured ? "measured" : "laid out");
            behaviour->setMsg("#Rhello\nthere\nand\nmore");
            EXPECT_EQ(behaviour->lineCount(), 4);
            if (isMeasured)
                behaviour->calcSize(empty);
            else
                behaviour->setMsg(empty);
            // Lays out again from the stored content, as a resize does, so whatever message is
            // still stored would reappear here.
            chat->UpdateCanvasScale();
            EXPECT_EQ(text->text(), "");
            EXPECT_TRUE(chat->content.empty());
            if (!isMeasured)
                EXPECT_LE(behaviour->lineCount(), 1) << "the lines of the text shown, not of the one before";
        }
    }
}

TEST_F(UMultiImageTextTest, CalcSizeCountsSpacersAndMakesNoImages) {
    const Vector2 plain = behaviour->calcSize("ab");
    // The coin is about two text heights wide, so its spacers must add more than one height to the
    // width of the two letters.
    const Vector2 withImage = behaviour->calcSize("a#12#nb");
    EXPECT_GT(withImage.x, plain.x + chat->textPixelHeight);
    EXPECT_TRUE(ActiveImages().empty());
    EXPECT_TRUE(chat->linkList.empty());
}

TEST_F(UMultiImageTextTest, TheLayoutElementAsksForTheTextsSize) {
    // There is no LayoutElement on the object yet, so this call has nothing to write to and must
    // simply return.
    behaviour->setLayoutElement();
    const Ref<LayoutElement> element = text->sceneObject()->AddComponent<LayoutElement>();
    behaviour->setMsg("a#12#nb c");
    behaviour->setLayoutElement();
    EXPECT_GT(element->preferredWidth, 0);
    EXPECT_EQ(element->preferredWidth, behaviour->preferredWidth());
    EXPECT_EQ(element->preferredHeight, behaviour->preferredHeight());
}

TEST_F(UMultiImageTextTest, LinksWithoutVisibleCharactersAreSkipped) {
    const LogCapture log;
    // The spaces give an underline nothing to lie under, so the link is passed over without asking
    // for vertices that are not there.
    behaviour->setMsg("\\<a=x>   </a>ok");
    EXPECT_TRUE(ActiveImages().empty());
    EXPECT_EQ(log.Count("out of vertexCount"), 0);
}

TEST(UMultiImageBehaviorTest, BeforeInitItDoesNothingAndLeavesTheFontListWhenDestroyed) {
    const Ref<SceneObject> object = SceneObject::Create();
    // The list of listeners is static and may already have entries, so the counts are compared
    // with this one and not with zero.
    const size_t listeners = Font::atlasRebuilt.size();
    const Ref<UMultiImageBehavior> behaviour = object->AddComponent<UMultiImageBehavior>();
    EXPECT_EQ(Font::atlasRebuilt.size(), listeners + 1);
    const LogCapture log;
    // There is no UMultiImageText before Init, so these calls and the frames below have to manage
    // without one.
    EXPECT_FALSE(behaviour->onLinkClick());
    behaviour->setMsg("x");
    EXPECT_EQ(behaviour->preferredHeight(), 0);
    StepFrames(2);
    // Destroying the object must take the handler out of the static list, or the next atlas
    // rebuild would call into a dead component.
    DestroyImmediate(object);
    EXPECT_EQ(Font::atlasRebuilt.size(), listeners);

    // An object without a Text gives Init nothing to work on, which is logged and not raised.
    const Ref<SceneObject> bare = SceneObject::Create();
    bare->AddComponent<UMultiImageBehavior>()->Init();
    EXPECT_EQ(log.Count(" UMultiImageText  textComponent is null!"), 1);
    DestroyImmediate(bare);
}

} // namespace
} // namespace Vesk
