// StackTraceUtility: the managed wrappers over the trace text rules.
#include <string>
#include <vector>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Diagnostics/StackTraceText.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
std::u16string Units(const tollan::String* text)
{
    if (text == nullptr)
        return {};
    return std::u16string(tollan::GetStringChars(text), size_t(tollan::GetStringLength(text)));
}

tollan::String* NewText(const std::u16string& text)
{
    return tollan::NewStringFromUTF16(text.data(), static_cast<int32_t>(text.size()));
}

/// The calling thread's running frames, innermost first, leaving out `skipped` when it is the innermost.
std::vector<const tollan::Method*> RunningFrames(const char* skipped)
{
    std::vector<const tollan::Method*> frames(size_t(tollan::GetCallDepth()) + 1);
    frames.resize(size_t(tollan::GetCallStack(frames.data(), static_cast<int32_t>(frames.size()))));
    if (!frames.empty() && frames.front() != nullptr && tollan::GetMethodClass(frames.front()) == StackTraceUtility::ManagedClass() &&
        std::string(tollan::GetMethodName(frames.front())) == skipped)
        frames.erase(frames.begin());
    return frames;
}

[[noreturn]] void RaiseArgument(const char* message)
{
    tollan::RaiseException(tollan::CreateCoreException("ArgumentException", message));
}
} // namespace

void StackTraceUtility::StaticConstructor() { Statics()->projectFolder = tollan::NewString(""); }

void StackTraceUtility::SetProjectFolder(tollan::String* folder) { Statics()->projectFolder = folder; }

tollan::String* StackTraceUtility::ExtractStackTrace()
{
    return NewText(FormatStackFrames(RunningFrames("ExtractStackTrace")));
}

bool StackTraceUtility::IsSystemFrameName(tollan::Object* name)
{
    if (name != nullptr && !tollan::IsInstanceOf(name, tollan::GetCoreClasses().string))
        tollan::RaiseException(tollan::CreateCoreException("InvalidCastException", ""));
    return IsSystemFrameText(Units(static_cast<const tollan::String*>(static_cast<void*>(name))));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(tollan::Object* exception, tollan::String** message,
                                                           tollan::String** stackTrace)
{
    if (exception == nullptr)
        RaiseArgument("the exception to describe is null");
    if (!tollan::IsException(exception))
        RaiseArgument("the object to describe is not an exception");
    // The runtime's exceptions carry no inner exception: the chain is the exception alone.
    ExceptionLevel level;
    level.typeName = Units(tollan::NewString(tollan::GetClassName(tollan::GetObjectClass(exception))));
    const tollan::String* text = tollan::GetExceptionMessage(exception);
    level.hasMessage = text != nullptr;
    level.message = Units(text);
    level.stackTrace = Units(tollan::GetExceptionStackTrace(exception));
    std::u16string folded, trace;
    FoldExceptionChain({level}, FormatStackFrames(RunningFrames("ExtractStringFromExceptionInternal")), folded, trace);
    if (message != nullptr)
        *message = NewText(folded);
    if (stackTrace != nullptr)
        *stackTrace = NewText(trace);
}

tollan::String* StackTraceUtility::PostprocessStacktrace(tollan::String* text, bool stripEngineInternalInformation)
{
    if (text == nullptr)
        return tollan::NewString("");
    const std::u16string folder = Units(Statics()->projectFolder);
    // Replacing an empty text is refused, as the base library's replace refuses it.
    if (folder.empty())
        RaiseArgument("the project folder is not set");
    return NewText(PostprocessStackTraceText(Units(text), stripEngineInternalInformation, folder));
}
} // namespace QuarnEngine
