// The native bodies of the reflection test classes' methods (a greeting, a secret, overloads by argument
// class, a method that raises and a derived class's own), which the reflection tests find and invoke by name.
#include <string>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"

namespace tollan_test
{
tollan::String* Caller::Greet(tollan::String* who)
{
    return tollan::NewString(("hello " + tollan::StringToUTF8(who)).c_str());
}
int32_t Caller::Secret()
{
    return 42;
}
int32_t Caller::Twice(int32_t value)
{
    return value * 2;
}
int32_t Caller::AddNumber(int32_t value)
{
    return value + 1;
}
int32_t Caller::AddObject(tollan::Object*)
{
    return -1;
}
int32_t Caller::Fail()
{
    tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", "greeting failed"));
}
int32_t Caller::Mixed(int32_t value)
{
    return value;
}
tollan::String* LoudCaller::Shout()
{
    return tollan::NewString("HELLO");
}
int32_t LoudCaller::MixedLower(int32_t value)
{
    return -value;
}
} // namespace tollan_test
