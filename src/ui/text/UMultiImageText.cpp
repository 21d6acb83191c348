/*
 * Turns a chat message with markup codes into rich text on a Text component and lays pictures,
 * underlines and click areas over it as child objects. setMsg cuts the message into tokens, turns
 * them into entries while breaking lines by measured width, joins the entries into one string and
 * has the generator lay it out; the corners of the generated quads then place the child objects.
 * The current line, the line counter, the entries and the stack of open runs are shared between
 * these steps and reset by Clear. Child objects are hidden and reused from two pools.
 */
#include "ui/text/UMultiImageText.h"

#include "core/game/ScreenResizeHelper.h"
#include "core/logging/ZLogger.h"
#include "platform/canvas/Canvas.h"
#include "platform/object/Console.h"
#include "platform/object/Text.h"
#include "resources/atlases/UIResLoadMgr.h"
#include "ui/tools/PlaceOrDestroy.h"
#include "ui/widgets/UEventListener.h"

#include <unordered_set>

namespace Vesk {
namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Combining marks stay with the character before them, so that a line never breaks between the two.
bool IsCombining(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D;
}

/// The byte offsets at which the text elements of valid UTF-8 begin, with the text's length at the end.
std::vector<size_t> TextElements(std::string_view text) {
    // The list holds one offset more than there are elements, so element k spans starts[k] to
    // starts[k + 1]. An "e" with a two-byte accent followed by "x" gives 0, 3, 4, and empty text
    // gives just 0. A mark at the very start has nothing to join and opens an element of its own.
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = std::min(text.size() - at, size_t(lead < 0xC0   ? 1
                                                                : lead < 0xE0 ? 2
                                                                : lead < 0xF0 ? 3
                                                                              : 4));
        const char32_t c = DecodeUtf8(text.substr(at, length))[0];
        if (starts.empty() || !IsCombining(c))
            starts.push_back(at);
        at += length;
    }
    starts.push_back(text.size());
    return starts;
}

/// For each position, the first position from there on at which `needle` begins; the text's size when there is none.
std::vector<uint32_t> NextOf(std::string_view text, std::string_view needle) {
    // One extra slot at the end lets callers look up the position just past the text and still get
    // "none". For "a>b>" and ">" the table is 1, 1, 3, 3, 4, where 4 is the size and means no
    // further match.
    std::vector<uint32_t> next(text.size() + 1, static_cast<uint32_t>(text.size()));
    for (size_t i = text.size(); i-- > 0;)
        next[i] = text.substr(i, needle.size()) == needle ? static_cast<uint32_t>(i) : next[i + 1];
    return next;
}

/// What the tokeniser finds at one position: its length and its first capture.
struct Code {
    size_t length = 0;
    std::optional<std::string> key;
};

/// Tries the alternatives of the markup in their order at `at`. The tables of next positions keep the lazy
/// alternatives from rescanning the text.
class CodeFinder {
public:
    explicit CodeFinder(std::string_view text)
        : _text(text), _lineFeed(NextOf(text, "\n")), _close(NextOf(text, "#n")), _angle(NextOf(text, ">")) {}

    // The order of the tests decides the meaning. Pairs of "#" come first, so "##R" is an escaped
    // "#" before a plain R and not a colour code. The result is empty when no code begins at this
    // position, and the caller then treats the character as plain text.
    std::optional<Code> At(size_t at) const {
        const std::string_view rest = _text.substr(at);
        if (rest.starts_with("##")) {
            size_t length = 2;
            while (rest.substr(length, 2) == "##")
                length += 2;
            return Code{length};
        }
        if (rest.starts_with("\n"))
            return Code{1};
        if (rest.starts_with("\r\n"))
            return Code{2};
        if (rest.starts_with("<color="))
            return Tag(at);
        if (rest.starts_with("</color>"))
            return Code{8};
        if (!rest.starts_with("#") || rest.size() < 2)
            return {};
        if (rest[1] == 'r' || rest[1] == 'n')
            return Code{2};
        if (IsDigit(rest[1])) {
            size_t digits = 1;
            while (digits + 1 < rest.size() && IsDigit(rest[digits + 1]))
                ++digits;
            // Digits closed by "#n" are taken whole, so "#12#n" has length 5 and key 12. Without
            // the closer three digits are needed and the rest stay plain: "#1234" gives a code of
            // length 4 with key 123, and "#12" gives no code.
            if (rest.substr(1 + digits, 2) == "#n")
                return Code{digits + 3, std::string(rest.substr(1, digits))};
            if (digits >= 3)
                return Code{4, std::string(rest.substr(1, 3))};
            return {};
        }
        if (!IsUpper(rest[1]))
            return {};
        const size_t letters = rest.size() > 2 && IsUpper(rest[2]) ? 2 : 1;
        // With "=" after the letters a link is tried first; "#L=abc#n" has a value of length 5
        // with its closer, plus 3 for the opening, so 8. If no closer follows on the same line,
        // the letters alone are taken as a colour code and the "=" stays in the text.
        if (rest.substr(1 + letters, 1) == "=")
            if (auto link = Link(at + 2 + letters))
                return Code{link->length + 2 + letters, std::move(link->key)};
        return Code{1 + letters, std::string(rest.substr(1, letters))};
    }

private:
    /// A value of at least one character up to the first "#n" after it, on one line.
    std::optional<Code> Link(size_t value) const {
        if (value >= _text.size() || _text[value] == '\n')
            return {};
        // The search starts one past the value's first character, which is what makes a value at
        // least one character long. The index is at most the text's size, which the tables cover.
        const size_t end = _close[value + 1];
        if (end == _text.size() || _lineFeed[value] < end)
            return {};
        return Code{end + 2 - value, std::string(_text.substr(value, end - value))};
    }

    std::optional<Code> Tag(size_t at) const {
        // Seven is the length of the tag's opening up to and including the "=". The key is the
        // bare colour value, while the length covers the whole tag.
        const size_t value = at + 7;
        if (value >= _text.size() || _text[value] == '\n')
            return {};
        const size_t end = _angle[value + 1];
        if (end == _text.size() || _lineFeed[value] < end)
            return {};
        return Code{end + 1 - at, std::string(_text.substr(value, end - value))};
    }

    std::string_view _text;
    std::vector<uint32_t> _lineFeed, _close, _angle;
};

// The shortest opener is "#L=x#n", six characters; a second letter raises that to seven, which the
// test against letters + 4 enforces. It must accept what CodeFinder produces for links, since the
// token's kind is worked out again here from its text.
bool IsLinkOpener(std::string_view token) {
    if (token.size() < 6 || token[0] != '#' || !IsUpper(token[1]) || !token.ends_with("#n"))
        return false;
    const size_t letters = IsUpper(token[2]) ? 2 : 1;
    return token[1 + letters] == '=' && token.size() > letters + 4 && token.find('\n') == token.npos;
}

bool IsColorCode(std::string_view token) {
    return (token.size() == 2 || token.size() == 3) && token[0] == '#' && IsUpper(token[1]) &&
           (token.size() == 2 || IsUpper(token[2]));
}

// At least one digit must stand between "#" and "#n", so "#5#n" passes. A face code has digits to
// its end and no closer, so no token is both.
bool IsImageCode(std::string_view token) {
    return token.size() >= 4 && token[0] == '#' && token.ends_with("#n") &&
           std::all_of(token.begin() + 1, token.end() - 2, IsDigit);
}

bool IsFaceCode(std::string_view token) {
    return token.size() == 4 && token[0] == '#' && std::all_of(token.begin() + 1, token.end(), IsDigit);
}

std::string Without(std::string text, std::string_view part) {
    return Replace(text, part, "");
}

} // namespace

// Without a Text on the object textComponent stays null, no resize callback is registered, and the
// layout calls and setters return early.
UMultiImageText::UMultiImageText(Ref<SceneObject> object) : gameObject(std::move(object)) {
    textComponent = gameObject ? gameObject->GetComponent<Text>() : nullptr;
    if (!textComponent) {
        ZLogger::Error(" UMultiImageText  textComponent is null!");
        return;
    }
    const Ref<RectTransform> rect = textComponent->rectTransform();
    rect->setAnchorMin({0.5f, 0.5f});
    rect->setAnchorMax({0.5f, 0.5f});
    rect->setPivot({0, 1});
    textComponent->setHorizontalOverflow(HorizontalOverflow::Overflow);
    textComponent->setVerticalOverflow(VerticalOverflow::Overflow);
    textComponent->setAlignment(TextAnchor::LowerLeft);
    // The joined string carries colour tags, both for coloured runs and for hiding the spacers
    // under pictures; without rich text they would show as letters.
    textComponent->setRichText(true);
    _onResize = {this, &UMultiImageText::UpdateCanvasScale};
    ScreenResizeHelper::AddCallback(_onResize);
}

namespace {

OrderedMap<std::string, std::string> StringsOf(const Ref<LuaTable>& table) {
    OrderedMap<std::string, std::string> strings;
    // A nil table gives an empty result, so passing nil to the Init methods empties the stored
    // table. Entries whose key or value is not a string are left out.
    if (!table)
        return strings;
    const auto text = [](const Any& value) {
        return value.type() == &TypeOf<std::string>() ? value.TryGet<std::string>() : std::nullopt;
    };
    for (const Any& key : table->Keys())
        if (const std::optional<std::string> name = text(key))
            if (const std::optional<std::string> value = text(table->Get<Any>(key)))
                strings.insert_or_assign(*name, *value);
    return strings;
}

} // namespace

void UMultiImageText::InitFaceValueFromTable(const Ref<LuaTable>& table) {
    InitFaceValue(StringsOf(table));
}

void UMultiImageText::InitColorValueFromTable(const Ref<LuaTable>& table) {
    InitColorValue(StringsOf(table));
}

void UMultiImageText::InitFaceValue(const OrderedMap<std::string, std::string>& table) {
    imageKeyValue = table;
}

void UMultiImageText::InitColorValue(const OrderedMap<std::string, std::string>& table) {
    // The whole table is replaced, not merged. It is shared by all texts, and a message already
    // laid out keeps its old colours until it is laid out again.
    colorKeyValue = table;
}

// Builds the opening tag for a colour code from three table entries: prefix, value and suffix. If
// these were a tag's opening, "red" and ">", the code would give a complete red tag. A missing
// entry counts as empty, and "#n" gives its own value without prefix or suffix.
std::string UMultiImageText::GetFormatColorString(const std::optional<std::string>& flag) {
    if (!flag || flag->empty())
        return "";
    const auto value = [](const std::string& key) {
        const auto found = colorKeyValue.find(key);
        return found != colorKeyValue.end() ? found->second : std::string();
    };
    if (*flag == "#n")
        return value(*flag);
    return value("C_S_P") + value(*flag) + value("C_S_E");
}

// Turns anchor links into the link codes that the tokeniser knows: an anchor with value 7 and
// label hi becomes "#L=7#nhi#n". The first "#n" ends the value and the second closes the run. The
// "=" before the value is optional.
std::string UMultiImageText::RewriteLinks(std::string_view msg) {
    const std::vector<uint32_t> lineFeed = NextOf(msg, "\n"), angle = NextOf(msg, ">"), closer = NextOf(msg, "</a>");
    std::string result;
    size_t copied = 0;
    for (size_t at = msg.find("\\<a"); at != msg.npos; at = msg.find("\\<a", at)) {
        size_t value = at + 3;
        if (value < msg.size() && msg[value] == '=')
            ++value;
        const size_t valueEnd = angle[value];
        const size_t label = valueEnd + 1;
        const size_t labelEnd = label <= msg.size() ? closer[label] : msg.size();
        if (valueEnd == msg.size() || lineFeed[value] < valueEnd || labelEnd == msg.size() ||
            lineFeed[label] < labelEnd) {
            // An anchor that is unfinished or crosses a line feed stays as it was. As copied does
            // not move, its characters go out with the next append.
            at += 3;
            continue;
        }
        result.append(msg.substr(copied, at - copied));
        result.append("#L=").append(msg.substr(value, valueEnd - value)).append("#n");
        result.append(msg.substr(label, labelEnd - label)).append("#n");
        at = copied = labelEnd + 4;
    }
    result.append(msg.substr(copied));
    return result;
}

// Cuts the text into plain pieces (type 0) and codes (type 1) whose values joined together give
// the text back. "hi#R!#n" becomes plain hi, code #R, plain !, code #n. Empty text gives one empty
// plain piece, so the list is never empty.
std::vector<MatchItem> UMultiImageText::SplitContent(std::string_view text) {
    std::vector<MatchItem> tokens;
    const CodeFinder finder(text);
    size_t plain = 0;
    for (size_t at = 0; at < text.size();) {
        std::optional<Code> code = finder.At(at);
        if (!code) {
            // Moving on by single bytes is fine inside a multi-byte character, as the codes begin
            // with ASCII characters and such bytes never occur within one in valid UTF-8.
            ++at;
            continue;
        }
        if (at > plain)
            tokens.push_back({0, std::string(text.substr(plain, at - plain)), {}});
        tokens.push_back({1, std::string(text.substr(at, code->length)), std::move(code->key)});
        at = plain = at + code->length;
    }
    if (plain < text.size() || tokens.empty())
        tokens.push_back({0, std::string(text.substr(plain)), {}});
    return tokens;
}

TextSettings UMultiImageText::Settings() const {
    return textComponent->GetSettings(textComponent->rectTransform()->rect().size());
}

// The result is in the layout's pixels, the same unit as textShowWidth and ellipsisWidth.
// spacePixelWidth and textPixelHeight are already divided by the pixels per unit, so they must not
// be compared with it.
float UMultiImageText::Width(std::string_view text) const {
    return textComponent->measuringLayout()->GetPreferredWidth(text, Settings());
}

// Only the height follows the text. The width stays as it is, because Measure takes the line width
// from it.
void UMultiImageText::SetHeightToText() {
    textComponent->rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                                              textComponent->preferredHeight());
}

// Drops the slots that TakeFrom emptied. Erasing shifts the remaining items, so the two search
// cursors must go back to the start with it.
void UMultiImageText::CloseGaps() {
    for (std::vector<ImageItem>* pool : {&normalImageList, &linkEventImageList})
        std::erase_if(*pool, [](const ImageItem& item) { return !item.image; });
    _freeImagesFrom = _freeAreasFrom = 0;
}

// Returns the state to that before a message. The gaps are closed first, in case an earlier layout
// ended before doing so. Pooled objects are only hidden, ready for TakeFrom, and lose their
// animation so that Update leaves them alone.
void UMultiImageText::Clear() {
    CloseGaps();
    showLineCounter = 0;
    realShowContent.clear();
    currentLine.clear();
    matchList.clear();
    subStringList.clear();
    analyzeStack.clear();
    linkList.clear();
    currentLink = {};
    for (std::vector<ImageItem>* pool : {&normalImageList, &linkEventImageList}) {
        for (ImageItem& item : *pool) {
            if (item.active)
                item.image->SetActive(false);
            item.active = false;
            item.ani = nullptr;
        }
    }
}

// Takes the sizes that the line breaking depends on. They hold for the current font, size and
// canvas scale, so this must run before Analyze for each message.
void UMultiImageText::Measure() {
    const float pixelsPerUnit = textComponent->pixelsPerUnit();
    textShowWidth = textComponent->rectTransform()->rect().width * pixelsPerUnit;
    // A rect narrower than the font size, such as one that has no width yet, would break after
    // nearly every character; 160 is used in its place.
    if (textShowWidth < textComponent->fontSize())
        textShowWidth = 160;
    const TextSettings settings = Settings();
    const Ref<TextLayout>& measure = textComponent->measuringLayout();
    ellipsisWidth = measure->GetPreferredWidth("...", settings);
    // The height of one line is what a second line adds, which includes the line spacing. If two
    // lines measure 60 and one 28 at 2 pixels per unit, it is 16.
    textPixelHeight =
        (measure->GetPreferredHeight("|\n|", settings) - measure->GetPreferredHeight("|", settings)) / pixelsPerUnit;
    spacePixelWidth = measure->GetPreferredWidth("|", settings) / pixelsPerUnit;
}

// Lays out and shows a message in full. An empty or missing message clears the text and leaves the
// pooled objects hidden.
void UMultiImageText::setMsg(const std::optional<std::string>& message) {
    if (!textComponent)
        return;
    // Holds a reference to this object until the layout ends, so that it outlives calls made on
    // the way that drop the others.
    const Ref<UMultiImageText> self = this;
    const std::string msg = message.value_or("");
    Clear();
    if (msg.empty()) {
        content.clear();
        textComponent->setText("");
        SetHeightToText();
        // The line count is read from the generator, which would still hold the last message.
        _textGenerator->Populate("", Settings());
        return;
    }
    Measure();
    // Messages come from other players: anything that is not UTF-8 shows as replacement characters.
    content = RewriteLinks(EncodeUtf8(DecodeUtf8(msg)));
    Analyze(true);
    // Builds the joined string and also takes the picture objects and records the links, with quad
    // indices counted ahead of the generator. Their positions can only be set once Populate has
    // made the quads.
    JoinShowContent();
    textComponent->setText(realShowContent);
    SetHeightToText();
    _textGenerator->Populate(realShowContent, Settings());
    // Must run before the underlines are made: they share normalImageList but keep their last
    // character in lenght, where a picture keeps its number of bars, and would be moved to a wrong
    // place here.
    ResetImagePosition();
    CreateLinkEventImage();
    CloseGaps();
}

// Measures a message without pictures, links or run colours. It is not free of effects: the pooled
// objects are hidden, the Text keeps the measured string, and content becomes this message, so a
// later resize lays it out in full. The generator is not filled, so lineCount still tells of the
// last setMsg.
Vector2 UMultiImageText::calcSize(const std::optional<std::string>& message) {
    if (!textComponent)
        return {};
    const Ref<UMultiImageText> self = this;
    const std::string msg = message.value_or("");
    Clear();
    if (msg.empty()) {
        // A resize lays the content out again: the message measured before would come back over this empty one.
        content.clear();
        textComponent->setText("");
    } else {
        Measure();
        content = RewriteLinks(EncodeUtf8(DecodeUtf8(msg)));
        Analyze(false);
        std::string shown;
        for (const SubContentItem& entry : subStringList)
            shown += entry.value;
        textComponent->setText(shown);
    }
    SetHeightToText();
    return {textComponent->preferredWidth(), textComponent->preferredHeight()};
}

// Turns the tokens into entries, stopping as soon as the line cap is reached. isFull is false for
// calcSize, which needs just the text that takes up room.
void UMultiImageText::Analyze(bool isFull) {
    matchList = SplitContent(content);
    for (const MatchItem& token : matchList) {
        if (IsAtLineCap())
            break;
        if (token.itemType == 0)
            Show(token.value, UMultContentType::Normal);
        else if (token.value.find("##") != token.value.npos)
            Show(Replace(token.value, "##", "#"), UMultContentType::Normal);
        else if (token.value == "#r" || token.value == "\n" || token.value == "\r\n")
            Show("\n", UMultContentType::NewLine);
        else
            AnalyzeCode(token, isFull);
    }
    if (!isFull)
        return;
    // Runs left open by the message, or cut off by the cap, are closed innermost first. Closers
    // take no width and are added even at the cap, so the tags balance and an open link gets its
    // end.
    while (!analyzeStack.empty()) {
        const bool isLink = analyzeStack.back().itemType == UMultContentType::LinkBegin;
        analyzeStack.pop_back();
        Show(std::string(COLOR_END), isLink ? UMultContentType::LinkEnd : UMultContentType::Color);
    }
}

void UMultiImageText::AnalyzeCode(const MatchItem& token, bool isFull) {
    const std::string& value = token.value;
    // Both closers end the latest open run, whichever of the two opened it. With no run open the
    // closer is ordinary text.
    if (value == "#n" || value == COLOR_END) {
        if (analyzeStack.empty())
            Show(value, UMultContentType::Normal);
        else
            CloseRun(isFull);
    } else if (IsLinkOpener(value)) {
        if (!isFull) {
            // Nothing is shown while measuring, but the run still goes on the stack; otherwise its
            // closing "#n" would be taken for text and measured.
            analyzeStack.push_back({UMultContentType::LinkBegin, token.key.value_or(""), "", ++_nextId});
            return;
        }
        if (!analyzeStack.empty())
            Show(std::string(COLOR_END), UMultContentType::Color);
        const std::string code = value.substr(0, value.find('='));
        if (!colorKeyValue.contains(code)) {
            Show(value, UMultContentType::Normal);
            return;
        }
        SubContentItem* opener = Show(GetFormatColorString(code), UMultContentType::LinkBegin, token.key.value_or(""));
        // The entry is copied at once, since the pointer from Show lasts only until the list next
        // changes. When Show adds nothing, the run gets a fresh id that matches no entry, so that
        // its closer still finds it on the stack.
        analyzeStack.push_back(opener ? *opener : SubContentItem{UMultContentType::LinkBegin, {}, {}, ++_nextId});
    } else if (IsColorCode(value)) {
        // A two-letter code wins if the table has it. Otherwise the first letter is tried and the
        // second becomes text: with only "#R" in the table, "#RE" opens that colour and shows E.
        // If neither is known, the token is shown as written.
        const std::string shortCode = value.substr(0, 2);
        const bool isWhole = colorKeyValue.contains(value);
        if (!isWhole && !colorKeyValue.contains(shortCode)) {
            Show(value, UMultContentType::Normal);
            return;
        }
        const std::string code = isWhole ? value : shortCode;
        if (isFull) {
            SubContentItem* opener = Show(GetFormatColorString(code), UMultContentType::Color);
            analyzeStack.push_back(opener ? *opener : SubContentItem{UMultContentType::Color, {}, {}, ++_nextId});
        } else {
            analyzeStack.push_back({UMultContentType::Color, {}, {}, ++_nextId});
        }
        if (!isWhole && value.size() == 3)
            Show(value.substr(2), UMultContentType::Normal);
    } else if (value.starts_with("<color=") && value.ends_with(">")) {
        SubContentItem* opener = Show(value, UMultContentType::Color);
        analyzeStack.push_back(opener ? *opener : SubContentItem{UMultContentType::Color, {}, {}, ++_nextId});
    } else if (IsImageCode(value)) {
        const std::string code = token.key.value_or("");
        // The image table has precedence. In a full layout a number it lacks is read as a face by
        // its first three digits, so "#1234#n" gives face 123 and then the text "4#n"; a shorter
        // number is shown as written.
        if (imageKeyValue.contains(code))
            ShowPicture(code, value, UMultContentType::Image, isFull);
        else if (isFull && code.size() >= 3) {
            ShowPicture(code.substr(0, 3), value.substr(0, 4), UMultContentType::Animation, isFull);
            Show(value.substr(4), UMultContentType::Normal);
        } else
            Show(value, UMultContentType::Normal);
    } else if (IsFaceCode(value)) {
        ShowPicture(value.substr(1), value, UMultContentType::Animation, isFull);
    }
}

// Ends the innermost run. While measuring this only takes it off the stack, which keeps openers
// and closers paired.
void UMultiImageText::CloseRun(bool isFull) {
    const SubContentItem run = analyzeStack.back();
    analyzeStack.pop_back();
    if (!isFull)
        return;
    // If the run's opener is still the last entry, nothing came between, and the opener is removed
    // instead of adding a closer: "#R#n" leaves no trace in the shown text.
    if (!subStringList.empty() && subStringList.back().id == run.id) {
        subStringList.pop_back();
        return;
    }
    Show(std::string(COLOR_END),
         run.itemType == UMultContentType::LinkBegin ? UMultContentType::LinkEnd : UMultContentType::Color);
}

// Reserves room for a picture with a run of bars as wide as it, between a transparent colour tag
// and its closer. JoinShowContent later puts the sprite over the bars. For an image the code must
// be in imageKeyValue, as at() throws otherwise.
void UMultiImageText::ShowPicture(const std::string& code, std::string_view token, UMultContentType kind, bool isFull) {
    const bool isImage = kind == UMultContentType::Image;
    const std::string spacer =
        isImage ? Spacer(COMMON_ATLAS, imageKeyValue.at(code)) : Spacer(FACEICON_ATLAS, code + "0001");
    // Without a usable sprite the code itself is shown, so the reader sees the token and not an
    // empty space.
    if (spacer.empty() || !isFull) {
        Show(spacer.empty() ? std::string(token) : spacer, UMultContentType::Normal);
        return;
    }
    const SubContentItem* opener = Show(std::string(COLOR_ALPHA), UMultContentType::Color);
    const uint32_t openerId = opener ? opener->id : 0;
    SubContentItem* picture = Show(spacer, kind, code);
    if (!picture) {
        // The picture did not fit under the line cap. AdjustLineLimit may by now have put its dots
        // after the transparent opener, so that opener has to go or the dots would be invisible.
        Withdraw(openerId);
        return;
    }
    picture->openerId = openerId;
    // Adding the closer may move the list's storage, so the picture is remembered by index and not
    // by pointer. The two ids let AdjustLineLimit remove all three entries together.
    const size_t pictureAt = static_cast<size_t>(picture - subStringList.data());
    const SubContentItem* closer = Show(std::string(COLOR_END), UMultContentType::Color);
    subStringList[pictureAt].closerId = closer ? closer->id : 0;
}

// Gives the bars that cover the sprite once it is scaled to the line's height. With a line of 20,
// a sprite 64 wide and 32 high becomes 40 wide, and bars of 6 give 6.67, rounded up to 7. Empty
// means there is no usable sprite or size; the negated test below also catches a count that is not
// a number.
std::string UMultiImageText::Spacer(std::string_view atlas, const std::string& name) const {
    const Ref<Sprite> sprite = UIResLoadMgr::Instance()->GetSprite(std::string(atlas), name);
    if (!sprite || sprite->rect().height <= 0 || spacePixelWidth <= 0)
        return "";
    const float width = textPixelHeight / sprite->rect().height * sprite->rect().width;
    const float count = std::ceil(width / spacePixelWidth);
    // A sprite far wider than it is high would otherwise ask for an endless run.
    if (!(count >= 1))
        return "";
    return std::string(static_cast<size_t>(std::min(count, 4096.0f)), '|');
}

// Empty text adds no entry and gives null. The pointer is valid only until the list changes. Ids
// are counted up before use and so begin after their starting value, which leaves 0 to mean "no
// entry" in openerId and closerId.
SubContentItem* UMultiImageText::Append(std::string text, UMultContentType kind, std::string key) {
    if (text.empty())
        return nullptr;
    subStringList.push_back({kind, std::move(key), std::move(text), ++_nextId});
    return &subStringList.back();
}

void UMultiImageText::Withdraw(uint32_t id) {
    if (id != 0)
        std::erase_if(subStringList, [id](const SubContentItem& entry) { return entry.id == id; });
}

// Adds text to the entries and keeps currentLine and showLineCounter in step with it. Null means
// that nothing was added, because the text was empty or the line cap left no room.
SubContentItem* UMultiImageText::Show(std::string text, UMultContentType kind, std::string key) {
    switch (kind) {
    case UMultContentType::Normal: {
        Split split = SplitAppendStr(text, currentLine);
        if (split.refused)
            return nullptr;
        if (!split.second) {
            currentLine += split.first;
            return Append(std::move(split.first), kind);
        }
        // Breaks were put in, so the current line is now just the piece after the last break, not
        // the old line with more added.
        currentLine = *split.second;
        return Append(split.first + *split.second, kind);
    }
    case UMultContentType::NewLine:
        ++showLineCounter;
        currentLine.clear();
        // A break at the cap would open a line past it, empty but as high as any other.
        if (IsAtLineCap())
            return nullptr;
        return Append(std::move(text), kind);
    case UMultContentType::Image:
    case UMultContentType::Animation:
        // A picture is never split: if its bars do not fit after the current line, they move whole
        // to the next. At a width of 160, bars of 40 after a line of 130 make 170 and so start a
        // new line.
        if (Width(currentLine + text) <= textShowWidth) {
            currentLine += text;
        } else {
            ++showLineCounter;
            if (IsAtLineCap()) {
                AdjustLineLimit();
                return nullptr;
            }
            Append("\n", UMultContentType::NewLine);
            currentLine = text;
        }
        return Append(std::move(text), kind, std::move(key));
    default:
        // Tags take no room on the line, so currentLine and the counter stay as they are.
        return Append(std::move(text), kind, std::move(key));
    }
}

// Breaks str into lines of at most textShowWidth, the first of which continues line. A result with
// refused set means that none of str could be shown; with second empty, no break was needed or
// only one piece is left.
UMultiImageText::Split UMultiImageText::SplitAppendStr(std::string_view str, std::string_view line) {
    // The lines that fill up become the first piece, and the text on the last one the second.
    std::vector<std::string> lines;
    std::optional<std::string> last;
    std::string current(line);
    // Long text cannot fit anyway, and measuring all of it on every line would take quadratic time.
    constexpr size_t ShortText = 256;
    // The offsets are worked out once for the whole text; base is the index of the first element
    // not yet placed on a line.
    const std::vector<size_t> allElements = TextElements(str);
    size_t base = 0;
    const std::string_view whole = str;
    while (!last) {
        str = whole.substr(allElements[base]);
        if (str.size() <= ShortText && Width(current + std::string(str)) <= textShowWidth) {
            last = std::string(str);
            break;
        }
        const auto element = [&](size_t k) { return allElements[base + k] - allElements[base]; };
        const size_t count = allElements.size() - 1 - base;
        const auto fits = [&](size_t k) {
            return Width(current + std::string(str.substr(0, element(k)))) <= textShowWidth;
        };
        // The most leading elements that fit, as growing the count one by one would find them: a longer head is
        // never narrower, except one that cuts a markup tag, which is measured as plain text until the tag closes
        // (no line should end there, and where the tag is cut the two searches may end a line apart). Each measure
        // costs the head's length, so the count is found by doubling and halving rather than one measure at a time.
        size_t fitting = 0, step = 1;
        // If 6 of 10 elements fit, the doubling tries 1, 3 and 7 and stops at 3 with 7 too many;
        // the halving then tries 5 and 6 and ends at 6.
        while (fitting < count && fits(std::min(fitting + step, count))) {
            fitting = std::min(fitting + step, count);
            step *= 2;
        }
        // The upper bound is one past count when everything fits, which ends the halving at once.
        // Throughout, fitting is known to fit and beyond is known, or taken, not to.
        for (size_t beyond = std::min(fitting + step, count + 1); beyond - fitting > 1;) {
            const size_t middle = fitting + (beyond - fitting) / 2;
            (middle <= count && fits(middle) ? fitting : beyond) = middle;
        }
        if (fitting == count) {
            last = std::string(str);
            break;
        }
        // Not even one element fits on an empty line. One is placed regardless and the split ends,
        // since otherwise base would stand still and empty lines would be added over and over. On
        // a line that already holds something, zero fitting elements only means that the line ends
        // here.
        if (fitting == 0 && current.empty()) {
            ZLogger::Error("something was wrong!");
            last = std::string(str.substr(0, element(std::min<size_t>(1, count))));
            break;
        }
        std::string head(str.substr(0, element(fitting)));
        ++showLineCounter;
        // This was the last line allowed and text remains, so elements are dropped from its end
        // until the dots fit too. With a width of 160 and dots of 12, line and head together may
        // take 148.
        if (IsAtLineCap()) {
            size_t kept = fitting;
            while (kept > 0 && textShowWidth < Width(current + head) + ellipsisWidth)
                head.resize(element(--kept));
            // None of the new text can stay beside the dots, so they have to replace the end of
            // what is already in the entries.
            if (kept == 0) {
                AdjustLineLimit();
                if (lines.empty())
                    return {.refused = true};
                // The line before the refused rest is the end of the text.
                last = std::move(lines.back());
                lines.pop_back();
                if (lines.empty())
                    return {.first = std::move(*last)};
                break;
            }
            last = head + "...";
            break;
        }
        lines.push_back(std::move(head));
        base += fitting;
        // The line that was passed in counts only towards the first break; later lines start
        // empty.
        current.clear();
    }
    return JoinLines(lines, std::move(*last));
}

// Joins full lines with a break after each and keeps the last apart, since Show needs it as the
// new current line: "ab" and "cd" with last "e" give first "ab", "cd" and their breaks, and second
// "e".
UMultiImageText::Split UMultiImageText::JoinLines(const std::vector<std::string>& lines, std::string last) {
    if (lines.empty())
        return {.first = std::move(last)};
    std::string first;
    for (const std::string& full : lines)
        first.append(full).append("\n");
    if (last.empty()) {
        // The text ended exactly at a line's end: that line is the last piece.
        first.resize(first.size() - 1);
        const size_t previous = first.rfind('\n');
        if (previous == first.npos)
            return {.first = std::move(first)};
        return {.first = first.substr(0, previous + 1), .second = first.substr(previous + 1)};
    }
    return {.first = std::move(first), .second = std::move(last)};
}

// Ends the existing entries with dots, going back past tags and breaks to the last picture or
// text. With neither there, nothing changes.
void UMultiImageText::AdjustLineLimit() {
    for (size_t i = subStringList.size(); i-- > 0;) {
        SubContentItem& entry = subStringList[i];
        switch (entry.itemType) {
        case UMultContentType::Image:
        case UMultContentType::Animation: {
            // The ids are copied first, because erasing moves the entries and the reference would
            // then point at another one. The picture goes together with its colour tags, so no tag
            // is left unpaired and the dots are visible.
            const uint32_t id = entry.id, opener = entry.openerId, closer = entry.closerId;
            std::erase_if(subStringList, [&](const SubContentItem& other) {
                return other.id == id || (opener && other.id == opener) || (closer && other.id == closer);
            });
            Append("...", UMultContentType::Normal);
            return;
        }
        case UMultContentType::Normal: {
            const std::vector<size_t> elements = TextElements(entry.value);
            // Finds the shortest tail at least as wide as the dots and replaces it. With dots of
            // 12 and letters of 5, "hello" loses three letters and becomes "he...". Text narrower
            // than the dots is left as it is.
            for (size_t k = elements.size() - 1; k-- > 0;)
                if (Width(std::string_view(entry.value).substr(elements[k])) >= ellipsisWidth) {
                    entry.value = entry.value.substr(0, elements[k]) + "...";
                    break;
                }
            return;
        }
        default:
            break;
        }
    }
}

// Joins the entries, then finds for each picture and link the index of its first quad. Tags and
// blanks have no quad: in "hi", a blank, a tag and then bars, the first bar has index 2. Its
// corners are then the vertices from 8 on.
void UMultiImageText::JoinShowContent() {
    std::vector<size_t> offsets;
    realShowContent.clear();
    for (const SubContentItem& entry : subStringList) {
        offsets.push_back(realShowContent.size());
        realShowContent += entry.value;
    }

    // Each entry's index among the quads that the generator will make, counted as the generator counts.
    std::vector<StyledCharacter> styled;
    StyleText(realShowContent, {}, true, styled);
    std::vector<int> visibleBefore;
    visibleBefore.reserve(styled.size() + 1);
    visibleBefore.push_back(0);
    for (const StyledCharacter& character : styled)
        visibleBefore.push_back(visibleBefore.back() +
                                (character.isMarkup || TextLayout::IsBlank(character.codePoint) ? 0 : 1));
    // Turns a byte offset into a quad index by counting the bytes that begin a character. It keeps
    // its place between calls, so the offsets must not decrease; in return the string is scanned
    // only once.
    auto indexAt = [&, codePoints = size_t(0), scanned = size_t(0)](size_t offset) mutable {
        for (; scanned < offset; ++scanned)
            codePoints += (static_cast<unsigned char>(realShowContent[scanned]) & 0xC0) != 0x80;
        return visibleBefore[std::min(codePoints, styled.size())];
    };

    for (size_t i = 0; i < subStringList.size(); ++i) {
        const SubContentItem& entry = subStringList[i];
        const int index = indexAt(offsets[i]);
        switch (entry.itemType) {
        case UMultContentType::Image:
            CreateNormalImage(entry.key, entry.value, index);
            break;
        case UMultContentType::Animation:
            CreateAnimationImage(entry.key, entry.value, index);
            break;
        case UMultContentType::LinkBegin:
            // The colour tag is stripped to its bare value, which is what ParseTextColor gets for
            // the underline. The link's end is not known yet and is set by the LinkEnd entry.
            currentLink = {index, index, entry.key, Without(Without(Without(entry.value, "<color="), ">"), "'"), {}};
            break;
        case UMultContentType::LinkEnd:
            // The stop index is exclusive: it is that of the first quad after the link. A link
            // without visible characters therefore has equal start and stop.
            currentLink.stop = index;
            InsertLinkEventData({currentLink.start, currentLink.stop, currentLink.linkString, currentLink.linkColor});
            break;
        default:
            break;
        }
    }
}

// Gives a shown object with its Image, reused if the pool has a free one. The item is no longer in
// the pool when it returns, so the caller has to push it back or the object is lost to later reuse
// and to OnDestroy.
ImageItem UMultiImageText::TakeFrom(std::vector<ImageItem>& pool, bool isClickArea) {
    // A taken item leaves a gap, closed once the layout is done: erasing it at once would move the rest of a pool of
    // thousands on every take. Before the cursor lie only gaps and items in use.
    size_t& from = &pool == &normalImageList ? _freeImagesFrom : _freeAreasFrom;
    for (; from < pool.size(); ++from)
        if (ImageItem& item = pool[from]; !item.active && item.image) {
            ImageItem taken = std::exchange(item, {});
            taken.image->SetActive(true);
            taken.active = true;
            if (const Ref<Image> image = taken.image->GetComponent<Image>()) {
                // A reused object may have been an image or an underline before.
                image->setSprite(nullptr);
                image->setColor(Vesk::Color::white());
            }
            return taken;
        }
    const Ref<SceneObject> object = SceneObject::Create();
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    PlaceOrDestroy(object, [&] { rect->SetParent(gameObject->transform(), false); });
    rect->setPivot({0.5f, 0.5f});
    object->AddComponent<Image>();
    // The click handler is set once, on creation, and stays through reuse. That is why click areas
    // have a pool of their own: an object from the other pool would not react.
    if (isClickArea)
        UEventListener::Get(object)->onClick = {this, &UMultiImageText::OnClickLinkImg};
    return {.active = true, .image = object};
}

// Scales the sprite to the line's height with its proportions kept, by the formula that Spacer
// uses, so that it fits over its bars. Without a sprite the width is 0.
void UMultiImageText::ResizeImage(const Ref<SceneObject>& object, const Ref<Sprite>& sprite) const {
    const Ref<Image> image = object->GetComponent<Image>();
    image->setSprite(sprite);
    const float height = sprite ? sprite->rect().height : 0;
    const float width = height > 0 ? textPixelHeight / height * sprite->rect().width : 0;
    RectTransform::Ensure(*object).setSizeDelta({width, textPixelHeight});
}

void UMultiImageText::CreateNormalImage(const std::string& code, const std::string& spacer, int index) {
    ImageItem item = TakeFrom(normalImageList, false);
    item.image->setName(Format("img_{0}_{1}", code, index));
    const auto name = imageKeyValue.find(code);
    ResizeImage(item.image, name == imageKeyValue.end()
                                ? nullptr
                                : UIResLoadMgr::Instance()->GetSprite(std::string(COMMON_ATLAS), name->second));
    item.start = index;
    // A bar is one byte, so the size is the number of bars, which ResetImagePosition needs to find
    // the middle.
    item.lenght = static_cast<int>(spacer.size());
    normalImageList.push_back(std::move(item));
}

void UMultiImageText::CreateAnimationImage(const std::string& code, const std::string& spacer, int index) {
    ImageItem item = TakeFrom(normalImageList, false);
    item.image->setName(Format("ani_{0}_{1}", code, index));
    // The size comes from the first frame, the same sprite that Spacer measured for the bars.
    // Update then drives the animation.
    ResizeImage(item.image, UIResLoadMgr::Instance()->GetSprite(std::string(FACEICON_ATLAS), code + "0001"));
    item.ani = New<UIImageAnimationFace>(item.image->GetComponent<Image>(), code);
    item.start = index;
    item.lenght = static_cast<int>(spacer.size());
    normalImageList.push_back(std::move(item));
}

// Converts a corner from the generator's pixels to the text's units. The quad of character i
// begins at vertex 4 * i; this code takes that vertex as the upper left, the next as the upper
// right and the fourth as the lower left. The index is not checked here, so callers must do so.
Vector2 UMultiImageText::QuadCorner(int vertex) const {
    return Vector2(_textGenerator->vertices()[vertex].position) / textComponent->pixelsPerUnit();
}

// Centres each picture over its bars, halfway between the top and bottom of the first one. With 7
// bars of 6, the middle lies 21 to the right of the first bar's left edge. The first index beyond
// the quads ends the whole pass.
void UMultiImageText::ResetImagePosition() {
    const int vertexCount = static_cast<int>(_textGenerator->vertices().size());
    for (const ImageItem& item : normalImageList) {
        if (!item.active)
            continue;
        const int q = 4 * item.start;
        if (q >= vertexCount || q + 3 >= vertexCount) {
            ZLogger::Error("something was wrong! out of vertexCount: ({0})", content);
            return;
        }
        const Vector2 topLeft = QuadCorner(q), bottomLeft = QuadCorner(q + 3);
        item.image->transform()->setLocalPosition(
            {topLeft.x + spacePixelWidth * item.lenght * 0.5f, (topLeft.y + bottomLeft.y) * 0.5f, 0});
    }
}

// Tests that the corners CreateLine and CreateClickArea read exist: the first character's upper
// left and the last one's upper right.
bool UMultiImageText::HasQuads(int first, int last) const {
    const int vertexCount = static_cast<int>(_textGenerator->vertices().size());
    if (first >= 0 && 4 * first < vertexCount && 4 * last + 1 < vertexCount)
        return true;
    ZLogger::Error("something was wrong! out of vertexCount: ({0})", content);
    return false;
}

void UMultiImageText::CreateLinkEventImage() {
    const int vertexCount = static_cast<int>(_textGenerator->vertices().size());
    const float fontSize = static_cast<float>(textComponent->fontSize());
    for (LinkItem& link : linkList) {
        // A link with nothing visible in it has no line to underline.
        if (link.stop <= link.start)
            continue;
        if (4 * (link.stop - 1) + 3 >= vertexCount) {
            ZLogger::Error("something was wrong! out of vertexCount: ({0})", content);
            continue;
        }
        // The generator lays out in screen pixels; the font size is in the text's own units, as the corners are.
        const auto y = [&](int character) { return QuadCorner(4 * character).y; };
        std::vector<std::pair<int, int>> segments;
        int first = link.start;
        // Splits the link by lines: a jump in height of at least the font size starts a new
        // segment. A link from 3 to 10 that wraps after character 6 gives the segments 3 to 6 and
        // 7 to 9, both ends included.
        for (int i = link.start; i < link.stop; ++i)
            if (std::abs(y(first) - y(i)) >= fontSize) {
                segments.emplace_back(first, i - 1);
                first = i;
            }
        segments.emplace_back(first, link.stop - 1);

        const Vesk::Color color = ParseTextColor(link.linkColor).value_or(Vesk::Color::white());
        for (size_t j = 0; j < segments.size(); ++j) {
            const auto [s, e] = segments[j];
            CreateLine(s, e, Format("linkline_{0}_{1}", link.linkString, j), color);
            // The area is noted with its link, since OnClickLinkImg finds the link by looking for
            // the tapped object in these lists.
            if (Ref<SceneObject> area = CreateClickArea(s, e, 1, Format("link_{0}_{1}", link.linkString, j)))
                link.imageList.push_back(std::move(area));
        }
    }
}

void UMultiImageText::CreateLine(int first, int last, const std::string& name, Vesk::Color color) {
    if (!HasQuads(first, last))
        return;
    const Vector2 left = QuadCorner(4 * first), right = QuadCorner(4 * last + 1);
    ImageItem item = TakeFrom(normalImageList, false);
    item.image->setName(name);
    item.image->GetComponent<Image>()->setColor(color);
    const Ref<RectTransform> rect = &RectTransform::Ensure(*item.image);
    rect->setSizeDelta({right.x - left.x, 2});
    // The object's pivot is its middle, so the position is halfway between the ends. The underline
    // lies the font size and 2 more below the top of the first character.
    rect->setLocalPosition({(left.x + right.x) * 0.5f, left.y - static_cast<float>(textComponent->fontSize()) - 2, 0});
    item.start = first;
    // For lines and click areas this holds the index of the last character, not a count as it does
    // for pictures.
    item.lenght = last;
    item.height = 2;
    normalImageList.push_back(std::move(item));
}

Ref<SceneObject> UMultiImageText::CreateClickArea(int first, int last, int lines, const std::string& name) {
    if (!HasQuads(first, last))
        return nullptr;
    const Vector2 left = QuadCorner(4 * first), right = QuadCorner(4 * last + 1);
    ImageItem item = TakeFrom(linkEventImageList, true);
    item.image->setName(name);
    // Fully transparent: the area is there to take taps and should not cover the text.
    item.image->GetComponent<Image>()->setColor({1, 1, 1, 0});
    const Ref<RectTransform> rect = &RectTransform::Ensure(*item.image);
    rect->setSizeDelta({right.x - left.x, textPixelHeight * lines});
    // Half the font size in whole units, which players' layouts were made with.
    const int halfFont = textComponent->fontSize() / 2;
    rect->setLocalPosition({(left.x + right.x) * 0.5f, left.y - static_cast<float>(halfFont), 0});
    item.start = first;
    item.lenght = last;
    item.height = textPixelHeight * lines;
    // Taken before the item is moved into the pool, which would leave it empty.
    Ref<SceneObject> area = item.image;
    linkEventImageList.push_back(std::move(item));
    return area;
}

void LinkEvent::TellOfTap(const std::string& linkString, const Ref<SceneObject>& area) const {
    _listeners.ForEach([&](const Listener& listener) { Guarded([&] { listener(linkString, area); }); });
}

void UMultiImageText::OnClickLinkImg(Ref<SceneObject> area) {
    for (const LinkItem& link : linkList)
        if (std::ranges::find(link.imageList, area) != link.imageList.end()) {
            // The listener may lay out a new message, which empties the links.
            const std::string linkString = link.linkString;
            // The local reference keeps the event alive while its listeners run, even if one of
            // them replaces onLinkClick. The return that follows matters too, as the loop's list
            // may be gone by then.
            if (const Ref<LinkEvent> event = onLinkClick)
                event->TellOfTap(linkString, area);
            return;
        }
}

// A resize can change the pixels per unit, and with it every measure and position, so the last
// message is laid out anew. Its links are already in their rewritten form.
void UMultiImageText::UpdateCanvasScale() {
    if (textComponent && !content.empty())
        setMsg(content);
}

void UMultiImageText::setAlignment(int anchor) {
    // Numbers outside the enum are ignored. Pictures and underlines are placed by setMsg, so a new
    // alignment reaches them with the next layout; the same goes for font size and style.
    if (textComponent && anchor >= 0 && anchor <= static_cast<int>(TextAnchor::LowerRight))
        textComponent->setAlignment(static_cast<TextAnchor>(anchor));
}

void UMultiImageText::setAlpha(float alpha) {
    if (textComponent)
        textComponent->setColor(textComponent->color().WithAlpha(alpha));
}

Color UMultiImageText::Color() const {
    return textComponent ? textComponent->color() : Vesk::Color::white();
}

void UMultiImageText::setColor(Vesk::Color color) {
    if (textComponent)
        textComponent->setColor(color);
}

int UMultiImageText::fontSize() const {
    return textComponent ? textComponent->fontSize() : 0;
}

void UMultiImageText::setFontSize(int size) {
    if (textComponent)
        textComponent->setFontSize(size);
}

FontStyle UMultiImageText::fontStyle() const {
    return textComponent ? textComponent->fontStyle() : FontStyle::Normal;
}

void UMultiImageText::setFontStyle(FontStyle style) {
    if (textComponent)
        textComponent->setFontStyle(style);
}

float UMultiImageText::preferredWidth() const {
    return textComponent ? textComponent->preferredWidth() : 0;
}

float UMultiImageText::preferredHeight() const {
    return textComponent ? textComponent->preferredHeight() : 0;
}

int UMultiImageText::lineCount() const {
    return static_cast<int>(_textGenerator->lines().size());
}

Ref<LinkEvent> UMultiImageText::GetLinkEvent() {
    if (!onLinkClick)
        onLinkClick = New<LinkEvent>();
    return onLinkClick;
}

void UMultiImageText::DestroyAllChildren() {
    if (!gameObject)
        return;
    const Ref<Transform> parent = gameObject->transform();
    // Goes from the back, because each destroyed child shifts the indices of those after it.
    for (int i = parent->childCount(); i-- > 0;)
        DestroyImmediate(parent->GetChild(i)->sceneObject());
}

void UMultiImageText::Update() {
    for (const ImageItem& item : normalImageList)
        if (item.active && item.ani)
            item.ani->Update();
}

void UMultiImageText::OnDestroy() {
    onLinkClick = nullptr;
    // Unregistered before the rest is torn down, so that a resize no longer calls this object. The
    // callback is empty if the constructor found no Text.
    if (_onResize)
        ScreenResizeHelper::RemoveCallback(_onResize);
    _onResize = {};
    // A child that goes is looked for among its siblings from the back, so the pooled objects go in the reverse of
    // their order below the text; the two pools' objects lie mixed there.
    std::unordered_set<const Object*> pooled;
    for (std::vector<ImageItem>* pool : {&normalImageList, &linkEventImageList})
        for (const ImageItem& item : *pool)
            if (item.image)
                pooled.insert(item.image.identity());
    // Erasing from the set both tells whether the child is pooled and strikes it off, so what
    // remains afterwards lies elsewhere. Children that do not come from the pools are left alone.
    if (gameObject)
        for (int i = gameObject->transform()->childCount(); i-- > 0 && !pooled.empty();)
            if (const Ref<SceneObject> child = gameObject->transform()->GetChild(i)->sceneObject();
                pooled.erase(child.identity()))
                DestroyImmediate(child);
    // Then those that a script moved elsewhere.
    for (std::vector<ImageItem>* pool : {&normalImageList, &linkEventImageList}) {
        for (const ImageItem& item : *pool)
            if (item.image && pooled.contains(item.image.identity()))
                DestroyImmediate(item.image);
        pool->clear();
    }
    matchList.clear();
    subStringList.clear();
    analyzeStack.clear();
    linkList.clear();
    currentLink = {};
    content.clear();
    realShowContent.clear();
    currentLine.clear();
}

} // namespace Vesk
