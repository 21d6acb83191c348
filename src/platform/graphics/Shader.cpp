/*
 * Builds shaders from text and finds them by name. The constructor splits the text with
 * ShaderFile, hands each member of the description to ReadPart and then enters the shader in
 * `existing`, which the destructor takes it out of. Find searches that list and, on a miss, loads
 * the built-in shaders, which enter it as they are constructed, and searches again. Properties and
 * keywords share one table of ids.
 */
#include "platform/graphics/Shader.h"

#include "platform/assets/AssetFormat.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/ShaderFile.h"
#include "platform/graphics/Texture2D.h"
#include "platform/object/Format.h"

#include <deque>
#include <unordered_map>

namespace Vesk {
namespace {

constexpr size_t MostKeywords = 32;

struct Names {
    // The keys of `ids` are views of these strings, and a deque that grows at its end leaves its
    // elements where they are. The empty first entry takes index 0, so ids start at 1.
    std::deque<std::string> byId{""};
    std::unordered_map<std::string_view, int> ids;
};

// Ids are asked for while other files' statics are being made.
Names& PropertyNames() {
    static Names names;
    return names;
}

std::vector<Shader*> existing;

// Begins with a line end, because ShaderFile finds "#glsl" only after one.
constexpr std::string_view PlainSource = R"(
#glsl
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
varying vec2 uv;
varying vec4 tint;
#ifdef VERTEX
void main() {
    uv = inUv * _MainTex_ST.xy + _MainTex_ST.zw;
    tint = inColor;
    gl_Position = ObjectToClip(inPosition);
}
#else
void main() { outColor = texture(_MainTex, uv) * tint * _Color; }
#endif
)";

Ref<EngineObject> MakePlain(std::string_view description) {
    return New<Shader>(R"({"properties": {"_MainTex": "white", "_Color": "#FFF"}, )" + std::string(description) + "}" +
                       std::string(PlainSource));
}

const BuiltinResource unlitShader("Unlit", [] { return MakePlain(R"("name": "Stage/Unlit")"); });
const BuiltinResource transparentShader("Transparent", [] {
    return MakePlain(R"("name": "Stage/Transparent", "queue": 3000, "passes": [{"srcBlend": "SrcAlpha",
        "dstBlend": "OneMinusSrcAlpha", "srcBlendAlpha": "One", "zWrite": false, "cull": "Off"}])");
});

const AssetFormat shaderFormat(".shader", [](const BundleEntry& entry, ContentReader&) -> Ref<EngineObject> {
    return New<Shader>(AsText(entry.data));
});

Ref<Shader> FindExisting(std::string_view name) {
    // Searched from the newest, so of two shaders with one name the later is found. A destroyed
    // shader stays in the list until it is deleted, hence the check.
    const auto isMeant = [&](const Shader* shader) { return !shader->IsDestroyed() && shader->name() == name; };
    const auto found = std::find_if(existing.rbegin(), existing.rend(), isMeant);
    return found == existing.rend() ? nullptr : *found;
}

void LoadBuiltinShaders() {
    Shader::unlit();
    Shader::transparent();
    Resources::Load("UIShader");
    if (const Ref<Bundle> bundle = Resources::BuiltinBundle())
        for (const std::string& path : bundle->GetAllAssetNames())
            if (path.ends_with(".shader"))
                bundle->LoadAsset(path);
}

} // namespace

Shader::Shader(std::string_view text) {
    ShaderFile file(text);
    for (const Json::Member& member : file.description.AsObject())
        ReadPart(member.name, member.value);
    if (_declaredName.empty())
        throw DataError("a shader needs a name");
    // A keyword that is listed twice counts twice.
    if (_keywords.size() > MostKeywords)
        throw DataError(Format("a shader has at most {0} keywords", MostKeywords));
    _source = std::move(file.source);
    // Comes last, because the destructor does not run for a constructor that throws, and the list
    // would keep a dangling pointer.
    existing.push_back(this);
}

Shader::~Shader() {
    RemoveFirst(existing, this);
}

Ref<Shader> Shader::Find(std::string_view name) {
    if (Ref<Shader> shader = FindExisting(name))
        return shader;
    LoadBuiltinShaders();
    return FindExisting(name);
}

Ref<Shader> Shader::unlit() {
    return As<Shader>(unlitShader.Get());
}

Ref<Shader> Shader::transparent() {
    return As<Shader>(transparentShader.Get());
}

int Shader::PropertyToID(std::string_view name) {
    Names& names = PropertyNames();
    if (const int* id = FindValue(names.ids, name))
        return *id;
    // The size before the insertion is the index that the name will get: after "" and one other
    // name, the next id is 2. The key views the stored string, since the caller's may be gone
    // after the call.
    const int id = int(names.byId.size());
    return names.ids[names.byId.emplace_back(name)] = id;
}

const std::string& Shader::IDToProperty(int id) {
    return At(PropertyNames().byId, id);
}

ShaderValues& Shader::globals() {
    static ShaderValues values;
    return values;
}

std::string_view Shader::GetTag(const std::string& tag) const {
    const auto found = _tags.find(tag);
    return found == _tags.end() ? std::string_view() : found->second;
}

void Shader::ReadPart(std::string_view key, const Json& value) {
    if (key == "name") {
        _declaredName = value.AsString();
    } else if (key == "queue") {
        _renderQueue = int(value.AsInteger());
    } else if (key == "tags") {
        for (const Json::Member& tag : value.AsObject())
            _tags[tag.name] = tag.value.AsString();
    } else if (key == "properties") {
        for (const Json::Member& property : value.AsObject())
            ReadDefault(PropertyToID(property.name), property.value);
    } else if (key == "keywords") {
        for (const Json& keyword : value.AsArray())
            _keywords.push_back(PropertyToID(keyword.AsString()));
    } else if (key == "passes") {
        // The file's list replaces the initial passes instead of adding to them, and an empty list
        // leaves none.
        _passes.clear();
        for (const Json& pass : value.AsArray())
            _passes.push_back(ShaderPass::Parse(pass));
    } else {
        // An unknown key fails the whole shader, so a misspelt one does not go unnoticed.
        throw DataError(Format("a shader has no \"{0}\"", key));
    }
}

// The JSON type picks the kind of value: 0.5 sets a float, [1, 2] a list of numbers, "white" a
// texture, and text outside the three texture names, such as "#FFF", a colour.
void Shader::ReadDefault(int id, const Json& value) {
    if (value.IsNumber())
        return _defaults.SetFloat(id, float(value.AsNumber()));
    if (value.IsArray()) {
        std::vector<float> numbers;
        for (const Json& number : value.AsArray())
            numbers.push_back(float(number.AsNumber()));
        return _defaults.SetNumbers(id, numbers);
    }
    const std::string& text = value.AsString();
    if (text == "white")
        _defaults.SetObject(id, Texture2D::whiteTexture());
    else if (text == "black")
        _defaults.SetObject(id, Texture2D::blackTexture());
    else if (text == "clear")
        _defaults.SetObject(id, Texture2D::clearTexture());
    else
        _defaults.SetColor(id, Color(text));
}

} // namespace Vesk
