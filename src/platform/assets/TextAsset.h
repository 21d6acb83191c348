#pragma once

#include "platform/object/Containers.h"
#include "platform/object/Text.h"
#include "platform/scene/Asset.h"

namespace Vesk {

/// The bytes of a file that is no other kind of asset: a script, a table, a list. Empty once destroyed.
class SCRIPT_CLASS("Stage") TextAsset final : public Asset {
public:
    explicit TextAsset(Bytes bytes = {}) : _bytes(std::move(bytes)) {}

    /// Less a leading byte-order mark.
    PROPERTY std::string text() const { return std::string(WithoutByteOrderMark(AsText(_bytes))); }
    /// A new copy each time, since callers unscramble it in place.
    PROPERTY Bytes bytes() const { return _bytes; }

private:
    void OnDestroy() override { _bytes = Bytes(); }

    STORED Bytes _bytes;
};

} // namespace Vesk
