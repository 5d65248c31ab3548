// The native side of the test image's engine value handles: each constructor makes the native record the
// managed object points to and each finalizer frees it; the GUI style counts its after-deserialize calls.
#include <atomic>
#include <string>

#include "Runtime/Core/Utilities/AddressSanitizer.h"
#if QUARN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Interface/RectOffset.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace ScriptingTests
{
namespace
{
std::atomic<int32_t> gStyleAfterDeserializeCalls{0};

/// A new record for a managed handle, freed by the handle's finalizer. Tests need not run the finalizers, so
/// the leak checker, which cannot see the pointers the collector's heap holds, is told to skip the records.
/// The record itself is marked, not the allocations made while it is made: a small record may be a block the
/// heap kept from an earlier release, which the system allocator never sees handed out again.
template <class Record> Record* NewRecord()
{
    Record* record = QUARN_NEW(Record, kMemScriptingNativeRuntime)();
#if QUARN_ADDRESS_SANITIZER
    __lsan_ignore_object(record);
#endif
    return record;
}

template <class Record> void FreeRecord(void*& pointer)
{
    QuarnDelete(static_cast<Record*>(pointer), kMemScriptingNativeRuntime);
    pointer = nullptr;
}
} // namespace

void AnimationCurve::Construct()
{
    m_Ptr = NewRecord<AnimationCurveTpl<float>>();
}

void AnimationCurve::Finalize()
{
    FreeRecord<AnimationCurveTpl<float>>(m_Ptr);
}

void Gradient::Construct()
{
    m_Ptr = NewRecord<GradientNEW>();
}

void Gradient::Finalize()
{
    FreeRecord<GradientNEW>(m_Ptr);
}

void RectOffset::Construct()
{
    m_Ptr = NewRecord<::RectOffset>();
}

void RectOffset::Finalize()
{
    FreeRecord<::RectOffset>(m_Ptr);
}

void GUIStyle::Construct()
{
    m_Ptr = NewRecord<::GUIStyle>();
}

void GUIStyle::Finalize()
{
    FreeRecord<::GUIStyle>(m_Ptr);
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
