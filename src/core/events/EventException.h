#pragma once

#include "platform/object/Error.h"

namespace Vesk {

/// An event was used with other argument types than its handlers take.
class EventException : public Error {
public:
    using Error::Error;
};

} // namespace Vesk
