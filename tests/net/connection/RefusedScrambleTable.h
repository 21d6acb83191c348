#pragma once

#include "net/connection/SNPacketData.h"
#include "platform/device/Settings.h"
#include "platform/text/Base64.h"

namespace Vesk::Testing {

/// Puts a scramble table of the wrong length in place of the setting's until `Restore` or the end of the scope. A
/// settings file with such a table is refused as it loads, so only a test can make the codec meet one.
class RefusedScrambleTable {
public:
    RefusedScrambleTable() { Use(EncodeBase64(Bytes(3))); }
    ~RefusedScrambleTable() { Restore(); }
    RefusedScrambleTable(const RefusedScrambleTable&) = delete;

    void Restore() { Use(_setting); }

private:
    static void Use(const Json& table) {
        Settings::Set("net.scrambleTable", table);
        SNPacketData::ForgetPassArr();
    }

    const Json _setting = Settings::Get("net.scrambleTable");
};

} // namespace Vesk::Testing
