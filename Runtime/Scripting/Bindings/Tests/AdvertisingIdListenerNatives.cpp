// The native bodies of the advertising-identifier listener of the bindings' test image: each answer is recorded
// (AdvertisingIdListenerNatives.h), the first listener asked to requests again from inside its callback, and a
// listener told to raises.
#include "Runtime/Scripting/Bindings/Tests/AdvertisingIdListenerNatives.h"

#include <gtest/gtest.h>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/BindingsTestsClasses.h"

namespace BindingTests
{
namespace AdvertisingIdAnswers
{
std::vector<Answered> gAnswers;
ScriptingObjectPtr gAskAgainWith = nullptr;

std::ostream& operator<<(std::ostream& out, const Answered& a)
{
    return out << a.id << " \"" << a.advertisingId << "\" " << a.trackingEnabled << " \"" << a.errorMessage
               << "\"";
}

Request* RequestBinding()
{
    return Binding<Request>("QuarnEngine.Application::RequestAdvertisingIdentifierAsync");
}
} // namespace AdvertisingIdAnswers

void AdvertisingIdListener::Answer(tollan::String* advertisingId, bool trackingEnabled, tollan::String* errorMessage)
{
    AdvertisingIdAnswers::gAnswers.push_back(
        {id, advertisingId != nullptr ? tollan::StringToUTF8(advertisingId) : "(null)", trackingEnabled,
         errorMessage != nullptr ? tollan::StringToUTF8(errorMessage) : "(null)"});
    if (ScriptingObjectPtr again = AdvertisingIdAnswers::gAskAgainWith)
    {
        AdvertisingIdAnswers::gAskAgainWith = nullptr;
        EXPECT_EQ(AdvertisingIdAnswers::RequestBinding()(again), 1);
    }
    if (raises)
        tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", "listener gave up"));
}

void AdvertisingIdListener::Count(int32_t advertisingId, bool trackingEnabled, tollan::String* errorMessage)
{
    AdvertisingIdAnswers::gAnswers.push_back({id, std::to_string(advertisingId), trackingEnabled, "(counted)"});
}
} // namespace BindingTests
