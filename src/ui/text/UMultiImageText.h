#pragma once

#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/object/Containers.h"
#include "platform/script/LuaValue.h"
#include "ui/text/UIImageAnimationFace.h"

namespace Vesk {

/// The kind of a piece of the shown text.
enum class SCRIPT_CLASS("Brenn.Plugins.UI") UMultContentType {
    Normal,
    NewLine,
    Color,
    Image,
    Animation,
    LinkBegin,
    LinkEnd,
};

/// One token of a message: plain text (0) or a markup code (1). A code's key is its first capture that is not empty.
struct SCRIPT_CLASS("Brenn.Plugins.UI") MatchItem {
    int itemType = 0;
    std::string value;
    std::optional<std::string> key;
};

/// One piece of the shown text, and what it stands for.
struct SCRIPT_CLASS("Brenn.Plugins.UI") SubContentItem {
    UMultContentType itemType = UMultContentType::Normal;
    /// An image's or face's code, or a link's payload.
    std::string key;
    std::string value;
    /// Tells pieces apart when one must be withdrawn.
    NO_SCRIPT uint32_t id = 0;
    /// Of an image or face: its transparent opener and closer.
    NO_SCRIPT uint32_t openerId = 0;
    NO_SCRIPT uint32_t closerId = 0;
};

/// An object laid over the text: an inline image, a face, a link's underline or its click area.
struct SCRIPT_CLASS("Brenn.Plugins.UI") ImageItem {
    /// Image or face: the quad of its first spacer character, and how many there are. Underline or click area: its
    /// first and last character.
    int start = 0;
    int lenght = 0;
    float height = 0;
    bool active = false;
    Ref<UIImageAnimationFace> ani;
    Ref<SceneObject> image;
};

/// A link of the shown text: the characters from `start` to `stop` - 1, counted in quads.
struct SCRIPT_CLASS("Brenn.Plugins.UI") LinkItem {
    int start = 0;
    int stop = 0;
    std::string linkString;
    std::string linkColor;
    std::vector<Ref<SceneObject>> imageList;
};

/// Told of a click on a link: its payload and the click area that was hit.
class SCRIPT_CLASS("Brenn.Plugins.UI") LinkEvent final : public Object {
public:
    using Listener = Delegate<void(std::string, Ref<SceneObject>)>;

    void AddListener(const Listener& listener) { _listeners += listener; }
    void RemoveListener(const Listener& listener) { _listeners -= listener; }
    void RemoveAllListeners() { _listeners.Clear(); }
    void Invoke(const std::string& linkString, const Ref<SceneObject>& area) { _listeners(linkString, area); }
    /// A tap on a link: each listener hears it, and the error of one that raises is logged.
    NO_SCRIPT void TellOfTap(const std::string& linkString, const Ref<SceneObject>& area) const;

private:
    Multicast<void(std::string, Ref<SceneObject>)> _listeners;
};

/// A chat line: turns the '#'-code markup of a message into one text with colours, inline images, animated faces and
/// clickable links, and wraps it by itself. Images take the room of transparent runs of "|" that they are laid over.
///
/// Codes: "##" is "#"; "#r" and line feeds break the line; "#R" (one or two capitals) opens a colour of the colour
/// table, "#n" or "</color>" closes it; "#12#n" is the inline image 12 of the image table, "#123" the face 123;
/// "#L=payload#nlabel#n" and "\<a=payload>label</a>" are links. Unknown codes show as they are written.
class SCRIPT_CLASS("Brenn.Plugins.UI") UMultiImageText final : public Object {
public:
    static constexpr std::string_view FACEICON_ATLAS = "Icon_FaceIcon";
    static constexpr std::string_view COMMON_ATLAS = "Global_Common";
    static constexpr std::string_view COLOR_ALPHA = "<color='#ffffff00'>";
    static constexpr std::string_view COLOR_END = "</color>";
    /// The markup's codes, in the order in which they are tried; the line breaks are the characters themselves. The
    /// tokeniser reads it by hand, in one pass.
    static constexpr std::string_view regexStr =
        "(##)+|\n|\r\n|#[rn]|#([0-9]+)#n|#([0-9]{3})|#[A-Z]{1,2}=(.+?)#n|#([A-Z]{1,2})|<color=(.+?)>|</color>";

    /// Image codes to sprite names of the common atlas.
    static inline OrderedMap<std::string, std::string> imageKeyValue;
    /// Colour codes with their '#' to colour values, and "C_S_P" and "C_S_E", which stand before and after a value.
    static inline OrderedMap<std::string, std::string> colorKeyValue;

    /// Takes over the object's text component. Without one it logs an error and does nothing from then on.
    explicit UMultiImageText(Ref<SceneObject> gameObject);

    /// Lays a message out, with its images, faces and links. An empty one, or nil, clears the text.
    PATCHABLE void setMsg(const std::optional<std::string>& msg);
    /// The size that the message would take, images included, without making images or links. It leaves the text
    /// showing that simpler layout, and the object as high as it.
    PATCHABLE Vector2 calcSize(const std::optional<std::string>& msg);

    /// These replace the table with the string keys and string values of a script's table; other entries are passed
    /// over.
    SCRIPT_NAME("InitFaceValue") PATCHABLE static void InitFaceValueFromTable(const Ref<LuaTable>& table);
    SCRIPT_NAME("InitColorValue") PATCHABLE static void InitColorValueFromTable(const Ref<LuaTable>& table);
    NO_SCRIPT static void InitFaceValue(const OrderedMap<std::string, std::string>& table);
    NO_SCRIPT static void InitColorValue(const OrderedMap<std::string, std::string>& table);
    /// The text that opens a colour code: "" for none.
    PATCHABLE static std::string GetFormatColorString(const std::optional<std::string>& flag);

    /// The most lines that a layout shows, the last ending in "..."; 0 or less for no limit. From the next layout on.
    void setDefindLineCount(int count) { userLineCount = count; }
    void resetDefindLineCount() { userLineCount = 0; }

    /// Lays the last message out again, for a new screen size.
    PATCHABLE void UpdateCanvasScale();

    PATCHABLE void setAlignment(int anchor);
    PATCHABLE void setAlpha(float alpha);
    PROPERTY PATCHABLE Color Color() const;
    PROPERTY PATCHABLE void setColor(Vesk::Color color);
    PROPERTY PATCHABLE int fontSize() const;
    PROPERTY PATCHABLE void setFontSize(int size);
    PROPERTY PATCHABLE FontStyle fontStyle() const;
    PROPERTY PATCHABLE void setFontStyle(FontStyle style);
    PROPERTY PATCHABLE float preferredWidth() const;
    PROPERTY PATCHABLE float preferredHeight() const;
    PROPERTY Ref<Text> text() const { return textComponent; }
    /// Lines of the last full layout.
    PROPERTY PATCHABLE int lineCount() const;

    /// The event of link clicks, made on first use.
    PATCHABLE Ref<LinkEvent> GetLinkEvent();
    void SetLinkEvent(Ref<LinkEvent> event) { onLinkClick = std::move(event); }

    /// Destroys every child of the text's object at once, the last first.
    PATCHABLE void DestroyAllChildren();
    /// Moves the faces on.
    PATCHABLE void Update();
    PATCHABLE void OnDestroy();

    /// The markup's tokens, in order, and the rewriting of "\<a=...>...</a>" links into '#L' codes. Both take time
    /// in proportion to the text.
    PATCHABLE NO_SCRIPT static std::vector<MatchItem> SplitContent(std::string_view content);
    PATCHABLE NO_SCRIPT static std::string RewriteLinks(std::string_view msg);

    Ref<SceneObject> gameObject;
    Ref<Text> textComponent;
    int userLineCount = 0;
    std::string content;
    std::string realShowContent;
    std::string currentLine;
    float textShowWidth = 0;
    std::vector<MatchItem> matchList;
    std::vector<SubContentItem> subStringList;
    std::vector<SubContentItem> analyzeStack;
    float spacePixelWidth = 3;
    float textPixelHeight = 18;
    int showLineCounter = 0;
    float ellipsisWidth = 15;
    std::vector<ImageItem> normalImageList;
    std::vector<ImageItem> linkEventImageList;
    std::vector<LinkItem> linkList;
    LinkItem currentLink;
    Ref<LinkEvent> onLinkClick;

private:
    /// A split of text against a line: refused, one piece, or two of which the second starts the current line.
    struct Split {
        bool refused = false;
        std::string first;
        std::optional<std::string> second;
    };

    void Clear();
    /// Drops the pools' gaps left by taken items, and objects that were destroyed from outside.
    void CloseGaps();
    void Measure();
    TextSettings Settings() const;
    float Width(std::string_view text) const;
    void SetHeightToText();
    /// A cap below 1 is none: the count of lines never reaches it.
    bool IsAtLineCap() const { return userLineCount > 0 && showLineCounter >= userLineCount; }
    void Analyze(bool isFull);
    void AnalyzeCode(const MatchItem& token, bool isFull);
    void CloseRun(bool isFull);
    void ShowPicture(const std::string& code, std::string_view token, UMultContentType kind, bool isFull);
    std::string Spacer(std::string_view atlas, const std::string& sprite) const;
    SubContentItem* Show(std::string text, UMultContentType kind, std::string key = {});
    SubContentItem* Append(std::string text, UMultContentType kind, std::string key = {});
    void Withdraw(uint32_t id);
    Split SplitAppendStr(std::string_view str, std::string_view line);
    /// The full lines as the first piece, and the text on the line after them as the second.
    static Split JoinLines(const std::vector<std::string>& lines, std::string last);
    void AdjustLineLimit();
    void JoinShowContent();

    ImageItem TakeFrom(std::vector<ImageItem>& pool, bool isClickArea);
    void CreateNormalImage(const std::string& code, const std::string& spacer, int index);
    void CreateAnimationImage(const std::string& code, const std::string& spacer, int index);
    void InsertLinkEventData(const LinkItem& link) { linkList.push_back(link); }
    void ResetImagePosition();
    void CreateLinkEventImage();
    bool HasQuads(int first, int last) const;
    void CreateLine(int first, int last, const std::string& name, Vesk::Color color);
    Ref<SceneObject> CreateClickArea(int first, int last, int lines, const std::string& name);
    void OnClickLinkImg(Ref<SceneObject> area);
    void ResizeImage(const Ref<SceneObject>& object, const Ref<Sprite>& sprite) const;
    Vector2 QuadCorner(int vertex) const;

    const Ref<TextLayout> _textGenerator = New<TextLayout>();
    Action _onResize;
    uint32_t _nextId = 0;
    /// Where the pools' first free items may lie.
    size_t _freeImagesFrom = 0;
    size_t _freeAreasFrom = 0;
};

} // namespace Vesk
