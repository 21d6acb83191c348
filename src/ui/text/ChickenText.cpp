#include "ui/text/ChickenText.h"

#include "core/logging/ZLogger.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/File.h"
#include "platform/object/Text.h"
#include "platform/scene/SceneObject.h"
#include "world/pool/DuckLoadMgr.h"

#include <ranges>

namespace Vesk {
namespace {

constexpr UIVertex ZeroVertex{{}, {0, 0, 0, 0}, {}, {}, {}, {}, {}, {}};

} // namespace

void ChickenText::Awake() {
    Text::Awake();
    // Sub-texts that were saved below this text are reused first.
    int key = 0;
    for (const Ref<ChickenSubText>& sub : owner().GetComponentsInChildren<ChickenSubText>(true))
        if (sub->sceneObject() != sceneObject())
            subTextDic.insert_or_assign("__" + std::to_string(key++), sub);
}

void ChickenText::OnEnable() {
    Text::OnEnable();
    UpdateTextFromOriginText();
}

void ChickenText::OnDisable() {
    ClearHelpData();
    ClearSubText();
    Text::OnDisable();
}

void ChickenText::OnDestroy() {
    ClearAll();
    Text::OnDestroy();
}

void ChickenText::SetOriginText(const std::string& text) {
    origionText = text;
    UpdateTextFromOriginText();
}

void ChickenText::UpdateTextFromOriginText() {
    const Ref<ChickenText> self = this;
    _parsedShown = ParseOriginText(origionText);
    setText(_parsedShown);
    LoadMaterials();
    AssignSubTexts();
    SetVerticesDirty();
}

void ChickenText::UpdateSubTextFontTex() {
    ClearAll();
    UpdateTextFromOriginText();
}

void ChickenText::ClearAll() {
    ClearHelpData();
    ClearSubText();
    ClearMatCache();
}

void ChickenText::ClearHelpData() {
    matList.clear();
    findMatIndex.clear();
    uv1Dic.clear();
    _shown.clear();
    _matIndexStack.clear();
    _startIndexStack.clear();
    emptySubText.clear();
}

void ChickenText::ClearSubText() {
    const auto subTexts = std::exchange(subTextDic, {});
    // Last first, since a child that goes is looked for among its siblings from the back.
    for (const auto& [name, sub] : std::views::reverse(subTexts.values_container()))
        if (sub)
            DestroyImmediate(sub->sceneObject());
}

void ChickenText::ClearMatCache() {
    for (const Ref<SmallDuck>& duck : std::exchange(duckSet, {}))
        duck->Del();
    cacheMatDic.clear();
}

void ChickenText::GetCacheMatData(std::vector<std::string>& keys, std::vector<Ref<Material>>& values) const {
    for (const auto& [name, material] : cacheMatDic) {
        keys.push_back(name);
        values.push_back(material);
    }
}

Ref<Material> ChickenText::materialForRendering() const {
    if (const Ref<Material> own = material())
        return own;
    const Ref<Font> shown = font();
    if (!shown)
        return nullptr;
    const Ref<Texture2D> atlas = shown->texture();
    if (!_fontMaterial || _fontMaterialFont != shown || _fontMaterial->GetTexture("_MainTex") != atlas) {
        _fontMaterial = New<Material>(Graphic::defaultMaterial());
        _fontMaterial->setName(shown->name());
        _fontMaterial->SetTexture("_MainTex", atlas);
        _fontMaterialFont = shown;
    }
    return _fontMaterial;
}

std::string ChickenText::ParseOriginText(const std::string& input) {
    _shown.clear();
    _matIndexStack.clear();
    _startIndexStack.clear();
    _runCharacters.clear();
    _runCharactersFrom.clear();
    findMatIndex.clear();
    matList.clear();
    uv1Dic.clear();
    _parsedLength = 0;
    if (input.empty())
        return input;

    const std::u32string text = DecodeUtf8(input);
    if (charMatUse.size() < text.size())
        charMatUse.resize(text.size() * 2);
    // Where the next '>' stands, so that a text of many '<' stays linear.
    std::vector<size_t> nextClose(text.size() + 1, text.npos);
    for (size_t i = text.size(); i-- > 0;)
        nextClose[i] = text[i] == '>' ? i : nextClose[i + 1];

    for (size_t i = 0; i < text.size();) {
        const size_t close = text[i] == '<' ? nextClose[i + 1] : text.npos;
        if (close == text.npos) {
            AppendShown(std::u32string_view(text).substr(i, 1));
            ++i;
            continue;
        }
        ReadTag(std::u32string_view(text).substr(i, close + 1 - i));
        i = close + 1;
    }
    // Runs that the text leaves open end with it.
    while (!_matIndexStack.empty() && !_startIndexStack.empty()) {
        const int material = _matIndexStack.back(), start = _startIndexStack.back();
        _matIndexStack.pop_back();
        _startIndexStack.pop_back();
        CloseRun(material, start);
    }
    _parsedLength = _shown.size();
    return EncodeUtf8(_shown);
}

void ChickenText::AppendShown(std::u32string_view characters) {
    for (const char32_t c : characters) {
        charMatUse[_shown.size()] = _matIndexStack.empty() ? -1 : _matIndexStack.back();
        if (!_matIndexStack.empty())
            _runCharacters.push_back(static_cast<int32_t>(_shown.size()));
        _shown += c;
    }
}

void ChickenText::ReadTag(std::u32string_view tag) {
    const std::u32string_view inner = tag.substr(1, tag.size() - 2);
    if (inner.empty())
        return AppendShown(tag);
    if (!inner.starts_with(U"/")) {
        const std::string name = EncodeUtf8(inner);
        auto found = findMatIndex.find(name);
        if (found == findMatIndex.end()) {
            found = findMatIndex.emplace(name, static_cast<int32_t>(matList.size())).first;
            matList.push_back(name);
        }
        _matIndexStack.push_back(found->second);
        _startIndexStack.push_back(static_cast<int32_t>(_shown.size()));
        _runCharactersFrom.push_back(_runCharacters.size());
        return;
    }
    // Only the innermost open run may be closed; any other closing tag is shown as it stands.
    const auto known = inner.size() > 1 ? findMatIndex.find(EncodeUtf8(inner.substr(1))) : findMatIndex.end();
    if (known == findMatIndex.end() || _matIndexStack.empty() || known->second != _matIndexStack.back())
        return AppendShown(tag);
    const int start = _startIndexStack.back();
    _matIndexStack.pop_back();
    _startIndexStack.pop_back();
    CloseRun(known->second, start);
}

void ChickenText::CloseRun(int material, int start) {
    const int length = static_cast<int>(_shown.size());
    const float d = static_cast<float>(length - 1 - start);
    const size_t from = _runCharactersFrom.empty() ? _runCharacters.size() : _runCharactersFrom.back();
    if (!_runCharactersFrom.empty())
        _runCharactersFrom.pop_back();
    for (size_t k = from; k < _runCharacters.size(); ++k) {
        const int p = _runCharacters[k], i = p - start;
        if (charMatUse[p] != material || uv1Dic.contains(4 * p))
            continue;
        // A run of one character spans the whole range.
        float u0 = 0, u1 = 1;
        if (areaMaskUV && d > 0) {
            u0 = static_cast<float>(i) / d;
            u1 = static_cast<float>(i + 1) / d;
        }
        uv1Dic[4 * p] = {u0, 1};
        uv1Dic[4 * p + 1] = {u1, 1};
        uv1Dic[4 * p + 2] = {u1, 0};
        uv1Dic[4 * p + 3] = {u0, 0};
    }
    _runCharacters.resize(from);
}

void ChickenText::LoadMaterials() {
    const Ref<DuckLoadMgr> pool = DuckLoadMgr::Instance();
    for (const std::string& name : matList) {
        if (cacheMatDic.contains(name))
            continue;
        cacheMatDic.emplace(name, nullptr);
        // Tags come from the text: one that climbs out of the folder is drawn as a failed load.
        if (!pool || !IsSafeRelativePath(name))
            continue;
        const std::string path = fontMatPath + name;
        const Ref<SmallDuck> duck =
            pool->SimpleLoad(nullptr, [self = Ref<ChickenText>(this), name, path](const Ref<EngineObject>& loaded) {
                // Else the run is drawn with the text's own material and nobody learns why.
                if (loaded && !As<Material>(loaded))
                    ZLogger::Error("The run material {0} is no material", path);
                self->OnMaterialLoaded(name, loaded);
            });
        duckSet.push_back(duck);
        duck->ReadyToWork(DuckLoadMgr::PathId(path));
    }
}

void ChickenText::OnMaterialLoaded(const std::string& name, const Ref<EngineObject>& loaded) {
    const Ref<Material> material = dynamic_cast<Material*>(loaded.get());
    if (!material || !cacheMatDic.contains(name))
        return;
    cacheMatDic.insert_or_assign(name, material);
    for (const auto& [key, sub] : subTextDic)
        if (sub && sub->SubTextMaterialName == name)
            sub->SetMaterial(material);
}

void ChickenText::AssignSubTexts() {
    // The map is built anew rather than erased from: taking a key out of it moves every entry after that key, and a
    // text may drop thousands of materials at once. The graphics that stay keep their order, and those given a
    // material follow in the order of the materials.
    // A graphic whose object was destroyed from outside leaves its slot at once: listed as spare, its key could be
    // taken by a new graphic for the same material, which the clean-up of the spares would then destroy.
    OrderedMap<std::string, Ref<ChickenSubText>> assigned;
    assigned.reserve(subTextDic.size());
    std::vector<Ref<ChickenSubText>> spares;
    for (const auto& [key, sub] : subTextDic) {
        if (!sub)
            continue;
        if (findMatIndex.contains(sub->SubTextMaterialName)) {
            assigned.insert_or_assign(key, sub);
        } else {
            emptySubText.push_back(key);
            spares.push_back(sub);
        }
    }
    for (const auto& [name, index] : findMatIndex) {
        const auto found = assigned.find(name);
        if (found != assigned.end() && found->second->SubTextMaterialName == name)
            continue;
        const auto cached = cacheMatDic.find(name);
        const Ref<Material> shown =
            cached != cacheMatDic.end() && cached->second ? cached->second : materialForRendering();
        Ref<ChickenSubText> sub;
        if (!spares.empty()) {
            sub = std::move(spares.back());
            spares.pop_back();
            emptySubText.pop_back();
        } else {
            sub = ChickenSubText::AddSubText(transform(), shown);
        }
        sub->SetMaterial(shown);
        sub->SubTextMaterialName = name;
        sub->SetMainTex(mainTexture());
        assigned.insert_or_assign(name, sub);
    }
    subTextDic = std::move(assigned);
    for (const Ref<ChickenSubText>& sub : std::views::reverse(spares))
        Destroy(sub->sceneObject());
    emptySubText.clear();
}

int ChickenText::MaterialOf(size_t character) const {
    if (character >= _parsedLength || character >= charMatUse.size())
        return -1;
    const int index = charMatUse[character];
    return index >= 0 && index < static_cast<int>(matList.size()) ? index : -1;
}

void ChickenText::OnPopulateMesh(UIMesh& mesh) {
    TextSettings settings = GetSettings(rectTransform()->rect().size());
    // Character i owns the vertices from 4i, white space and tags included.
    settings.quadForEveryCharacter = true;
    AddText(mesh, text(), settings);

    // The quads are laid out in the font's present atlas, which is a new texture once the atlas has grown.
    const Ref<Texture> atlas = mainTexture();
    for (const auto& [name, sub] : subTextDic)
        if (sub) {
            sub->ClearVerticeData();
            sub->SetMainTex(atlas);
        }
    std::array<UIVertex, 4> quad;
    // The runs are those of the parsed text: a text set in its place keeps all of its characters.
    const size_t runsEnd = text() == _parsedShown ? mesh.vertices.size() : 0;
    for (size_t i = 0; 4 * i + 3 < runsEnd; ++i) {
        const int material = MaterialOf(i);
        if (material < 0)
            continue;
        const auto sub = subTextDic.find(matList[material]);
        if (sub == subTextDic.end() || !sub->second)
            continue;
        for (int corner = 0; corner < 4; ++corner) {
            const int vertex = static_cast<int>(4 * i) + corner;
            quad[corner] = mesh.vertices[vertex];
            if (const auto uv1 = uv1Dic.find(vertex); uv1 != uv1Dic.end())
                quad[corner].uv1 = uv1->second;
            mesh.vertices[vertex] = ZeroVertex;
        }
        sub->second->AddQuad(quad);
    }
    for (const auto& [name, sub] : subTextDic)
        if (sub)
            sub->NextFrameDirty = true;
}

} // namespace Vesk
