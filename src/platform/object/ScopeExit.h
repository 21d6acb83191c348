#pragma once

#include <utility>

namespace Vesk {

/// Runs a clean-up when its scope is left, by an error too. The clean-up itself must not throw.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F cleanUp) : _cleanUp(std::move(cleanUp)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { _cleanUp(); }

private:
    F _cleanUp;
};

} // namespace Vesk
