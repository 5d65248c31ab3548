// The answers the advertising-identifier listener of the bindings' test image records, which the request tests
// read, and the request it makes again from inside its callback when asked to.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace BindingTests::AdvertisingIdAnswers
{
using Request = ScriptingBool(ScriptingObjectPtr);

/// One answer a listener received.
struct Answered
{
    int32_t id;
    std::string advertisingId;
    bool trackingEnabled;
    std::string errorMessage;

    bool operator==(const Answered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answered& a);

/// Every answer received, in order.
extern std::vector<Answered> gAnswers;
/// Asked for by the first listener that answers, from inside its callback (then cleared).
extern ScriptingObjectPtr gAskAgainWith;

/// The binding of "QuarnEngine.Application::RequestAdvertisingIdentifierAsync".
Request* RequestBinding();
} // namespace BindingTests::AdvertisingIdAnswers
