#pragma once

#include "platform/graphics/Texture.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

#include <span>

namespace Vesk {

/// Shader values and keywords by id: what a material, a property block and the globals each hold. Once it has had a
/// value, setting that again, clearing and copying allocate nothing.
class SCRIPT_CLASS("Stage") ShaderValues {
public:
    struct Entry {
        int id;
        uint32_t offset = 0;
        uint32_t count = 0;
        /// Colours are converted to the colour space when they are drawn with.
        bool isColor = false;
        /// A texture or a compute buffer.
        Ref<Object> object;
    };

    NO_SCRIPT void SetNumbers(int id, std::span<const float> numbers, bool isColor = false);
    NO_SCRIPT void SetFloat(int id, float value) { SetNumbers(id, {&value, 1}); }
    NO_SCRIPT void SetVector(int id, Vector4 value) { SetVectors(id, {&value, 1}); }
    NO_SCRIPT void SetVectors(int id, std::span<const Vector4> values);
    NO_SCRIPT void SetColor(int id, Color value);
    NO_SCRIPT void SetMatrix(int id, const Matrix4x4& value) { SetVectors(id, value.columns); }
    NO_SCRIPT void SetObject(int id, const Ref<Object>& object) { FindOrAdd(id).object = object; }

    /// Sets every value that the other has.
    NO_SCRIPT void Overlay(const ShaderValues& other);

    /// Null when it was never set.
    NO_SCRIPT const Entry* Find(int id) const;
    NO_SCRIPT std::span<const float> NumbersOf(const Entry& entry) const {
        return std::span(_numbers).subspan(entry.offset, entry.count);
    }
    /// What is missing reads as zero or none.
    NO_SCRIPT Vector4 GetVector(int id) const;
    NO_SCRIPT Matrix4x4 GetMatrix(int id) const;
    NO_SCRIPT Ref<Texture> GetTexture(int id) const;

    NO_SCRIPT void SetKeyword(int id, bool isEnabled);
    NO_SCRIPT bool HasKeyword(int id) const;
    NO_SCRIPT const std::vector<int>& keywords() const { return _keywords; }
    NO_SCRIPT void ClearKeywords() { _keywords.clear(); }

    NO_SCRIPT bool IsEmpty() const { return _entries.empty(); }
    NO_SCRIPT void Clear();

private:
    Entry& FindOrAdd(int id);
    void Read(int id, void* to, size_t capacity) const;

    /// Sorted by id.
    std::vector<Entry> _entries;
    std::vector<float> _numbers;
    std::vector<int> _keywords;
};

} // namespace Vesk
