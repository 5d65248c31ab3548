// Random text through the stack-trace members the bridge calls with outside text: PostprocessStacktrace (the
// first byte picks the strip flag, the rest is UTF-16) and ExtractStringFromExceptionInternal over an
// exception whose message and trace are that text. Managed exceptions are results, not faults.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/QuarnEngineImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        tollan::InitRuntime("TOLLAN Root Domain");
        RegisterCoreBindings();
        RegisterEngineApiImage();
        QuarnEngine::StackTraceUtility::SetProjectFolder(tollan::NewString("TOLLANTOBEIMPLEMENTED"));
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    const bool strip = (data[0] & 1) != 0;
    std::vector<char16_t> units((size - 1) / 2);
    if (!units.empty())
        std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));
    tollan::String* text = tollan::NewStringFromUTF16(units.data(), static_cast<int32_t>(units.size()));
    try
    {
        QuarnEngine::StackTraceUtility::PostprocessStacktrace(text, strip);
        auto* exception = static_cast<tollan::ExceptionObject*>(
            static_cast<void*>(tollan::CreateCoreException("InvalidOperationException", nullptr)));
        exception->message = (data[0] & 2) != 0 ? text : nullptr;
        exception->stackTrace = (data[0] & 4) != 0 ? text : nullptr;
        tollan::String* message = nullptr;
        tollan::String* trace = nullptr;
        QuarnEngine::StackTraceUtility::ExtractStringFromExceptionInternal(exception, &message, &trace);
    }
    catch (const tollan::ManagedException&)
    {
    }
    return 0;
}
