#pragma once

#include "platform/object/Object.h"

#include <unordered_map>

namespace Vesk {

class LuaTable;

/// The table between the scripts' small state ids and the animator's state hashes, the hash of "Base Layer." and the
/// state's name.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") StateLegUtil {
public:
    /// The stand state, which blends between standing and walking; 0 until a script sets it.
    static inline int StandID = 0;
    /// Another state that counts as standing.
    static inline int CityStandID = 0;
    static inline int RideID = 0;

    /// Builds both maps anew from a table of state names to ids, and writes each state's hash back into the table under
    /// its name and its id; gives the same table. An id used twice, or two names of one hash, is an ArgumentError, and
    /// leaves the maps and the table as they were.
    static Ref<LuaTable> Init(const Ref<LuaTable>& table);
    /// -1 for a hash or an id that the table does not hold.
    static int Hash2ID(int hash);
    static int ID2Hash(int id);

    /// For native code, and for tests: one entry as `Init` adds it. Gives the hash.
    NO_SCRIPT static int Add(const std::string& name, int id);
    NO_SCRIPT static void Clear();

private:
    static inline std::unordered_map<int, int> _hashToId;
    static inline std::unordered_map<int, int> _idToHash;
};

} // namespace Vesk
