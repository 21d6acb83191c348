#include "platform/io/File.h"
#include "platform/scene/ManualFrames.h"
#include "support/Content.h"
#include "support/DevServer.h"
#include "support/LogCapture.h"
#include "support/Script.h"

#include <gmock/gmock.h>

using namespace Vesk;
using namespace Vesk::Testing;

TEST(GameScriptTest, AScriptTalksToTheDevelopmentServer) {
    LogCapture log;
    DevServer server("tests/net/connection/game_handlers.py");
    Script script;
    script.Set("gamePort", server.gamePort());
    // The clock stands still while the script waits, so that the connect's time-out cannot overtake the server.
    script.Set("wait_until", Delegate<void(Delegate<bool()>)>(
                                 [](const Delegate<bool()>& condition) { RunUntil([&] { return condition(); }, 0); }));
    script.Run(ReadTextFile(SourcePath("tests/net/connection/game_script.lua")));
}
