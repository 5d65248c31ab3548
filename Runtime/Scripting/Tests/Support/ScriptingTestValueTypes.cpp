// The native side of the test image's engine value handles: each constructor makes the native record the
// managed object points to; the GUI style counts its after-deserialize calls.
#include <atomic>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Tests/Support/ScriptingTestImage.h"

namespace ScriptingTests
{
namespace
{
std::atomic<int32_t> gStyleAfterDeserializeCalls{0};
} // namespace

void AnimationCurve::Construct()
{
    m_Ptr = QUARN_NEW(AnimationCurveTpl<float>, kMemScriptingNativeRuntime)();
}

void Gradient::Construct()
{
    m_Ptr = QUARN_NEW(GradientNEW, kMemScriptingNativeRuntime)();
}

void RectOffset::Construct()
{
    m_Ptr = QUARN_NEW(::RectOffset, kMemScriptingNativeRuntime)();
}

void GUIStyle::Construct()
{
    m_Ptr = QUARN_NEW(::GUIStyle, kMemScriptingNativeRuntime)();
}

void GUIStyle::InternalOnAfterDeserialize()
{
    gStyleAfterDeserializeCalls.fetch_add(1);
}

std::atomic<int32_t> gInvokeMemberCalls{0};
std::string gInvokeMemberName;

tollan::Object* SetupCoroutine::InvokeMember(tollan::Object*, tollan::String* name, tollan::Object*)
{
    gInvokeMemberCalls.fetch_add(1);
    gInvokeMemberName = name != nullptr ? tollan::StringToUTF8(name) : std::string();
    return nullptr;
}

int32_t GetInvokeMemberCalls(std::string* lastName)
{
    if (lastName != nullptr)
        *lastName = gInvokeMemberName;
    return gInvokeMemberCalls.load();
}

int32_t GetGUIStyleAfterDeserializeCalls()
{
    return gStyleAfterDeserializeCalls.load();
}
} // namespace ScriptingTests
