#include "world/pool/DuckMat.h"

#include "core/scene/ShaderUtils.h"
#include "platform/object/Containers.h"
#include "platform/object/TakeFirst.h"
#include "world/pool/DuckDefine.h"

#include <algorithm>

namespace Vesk {

namespace {

std::string ShaderNameOf(const Ref<Material>& mat) {
    return mat && mat->shader ? mat->shader->name() : std::string();
}

const Ref<DuckMat::MatItem>& First(const std::vector<Ref<DuckMat::MatItem>>& list) {
    // Held past the release of its resource: say so rather than report a bad index.
    if (list.empty())
        throw Error("The material pool was disposed with its resource");
    return list.front();
}

} // namespace

DuckMat::MatItem::MatItem(const Ref<Material>& mat) : _shaderName(ShaderNameOf(mat)), _baseMat(mat), _flashMat(mat) {
    if (DuckDefine::Flash && _shaderName == DuckDefine::FlashShaderName) {
        _flashMat = New<Material>(mat);
        _flashMat->SetFloat(DuckDefine::FlashName, std::max(4 * mat->GetFloat(DuckDefine::FlashName), 1.0f));
    }
}

Ref<Material> DuckMat::MatItem::GetSingleMat() {
    if (_newMat.empty())
        return New<Material>(_baseMat);
    // The last user may have changed it (a burn, a fade to alpha 0): the next one gets the base as it stands now.
    const Ref<Material> mat = TakeFirst(_newMat);
    mat->shader = _baseMat->shader;
    mat->CopyPropertiesFromMaterial(_baseMat);
    return mat;
}

void DuckMat::MatItem::RestoreSingMat(const Ref<Material>& mat) {
    // Queued twice, one copy would go to two users.
    if (!mat || mat == _baseMat || mat == _flashMat || Contains(_newMat, mat))
        return;
    // Six may wait: the check comes before the copy is added.
    if (int(_newMat.size()) <= DuckDefine::matCache)
        _newMat.push_back(mat);
    else
        DestroyImmediate(mat);
}

void DuckMat::MatItem::Dispose(bool ownBase) {
    for (const Ref<Material>& mat : std::exchange(_newMat, {}))
        DestroyImmediate(mat);
    if (_flashMat != _baseMat)
        DestroyImmediate(_flashMat);
    if (ownBase)
        DestroyImmediate(_baseMat);
    _baseMat = nullptr;
    _flashMat = nullptr;
}

DuckMat::DuckMat(const Ref<Material>& one) {
    _matList.push_back(New<MatItem>(one));
}

Ref<Material> DuckMat::GetBaseMaterial(bool shared) {
    const Ref<MatItem>& first = First(_matList);
    return shared ? first->baseMat() : first->GetSingleMat();
}

Ref<Material> DuckMat::GetFlash() {
    return First(_matList)->GetFlash();
}

Ref<Material> DuckMat::GetShaderMaterial(const std::string& shader, bool shared) {
    const auto variantOf = [&](const std::string& name) -> Ref<Material> {
        for (const Ref<MatItem>& item : _matList)
            if (item->shaderName() == name)
                return shared ? item->baseMat() : item->GetSingleMat();
        return nullptr;
    };
    if (Ref<Material> known = variantOf(shader))
        return known;
    const Ref<Shader> found = ShaderUtils::Find(shader);
    if (!found)
        return GetBaseMaterial(shared);
    // The finder may give a shader of another name, the default one that stands in for a missing shader: the variant
    // goes by the name of the shader that it has, so that one is made once.
    if (Ref<Material> known = variantOf(found->name()))
        return known;
    const Ref<Material> mat = New<Material>(First(_matList)->baseMat());
    mat->shader = found;
    const Ref<MatItem> item = New<MatItem>(mat);
    _matList.push_back(item);
    return shared ? item->baseMat() : item->GetSingleMat();
}

void DuckMat::RestoreMaterial(const Ref<Material>& mat) {
    const std::string shader = ShaderNameOf(mat);
    for (const Ref<MatItem>& item : _matList) {
        if (item->shaderName() == shader) {
            item->RestoreSingMat(mat);
            return;
        }
    }
}

void DuckMat::Dispose() {
    for (size_t i = _matList.size(); i-- > 0;)
        _matList[i]->Dispose(i > 0);
    _matList.clear();
}

} // namespace Vesk
