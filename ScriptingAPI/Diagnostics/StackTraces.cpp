// StackTraceUtility: the managed wrappers over the trace text rules.
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Diagnostics.h"
#include "Platform/Tollan/Library/StringBuilder.h"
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
    // The length is passed explicitly, so a zero character inside the text does not cut it short.
    // A null string reads as empty, which the callers below rely on.
    return std::u16string(tollan::GetStringChars(text), size_t(tollan::GetStringLength(text)));
}

tollan::String* NewText(const std::u16string& text)
{
    return tollan::NewStringFromUTF16(text.data(), static_cast<int32_t>(text.size()));
}

/// Frames to skip so that a trace made inside `member` starts at its caller: 1 when `member` runs as an invoked
/// method (the runtime records it), 0 when translated code called it directly.
int32_t OwnFrames(const char* member)
{
    const tollan::Method* innermost = nullptr;
    // Looks at the innermost recorded frame only, and both class and method name must match. The
    // callers pass their own name as text, so renaming one of these members means changing its
    // argument as well.
    if (tollan::GetCallStack(&innermost, 1) == 1 && innermost != nullptr &&
        tollan::GetMethodClass(innermost) == StackTraceUtility::ManagedClass() &&
        std::string(tollan::GetMethodName(innermost)) == member)
        return 1;
    return 0;
}

[[noreturn]] void RaiseStackTraceArgument(const char* message)
{
    tollan::RaiseException(tollan::CreateCoreException("ArgumentException", message));
}
} // namespace

void StackTraceUtility::StaticConstructor() { Statics()->projectFolder = tollan::NewString(""); }

// The string is kept as given. It is used as a plain prefix and search text, so its separators and
// its ending decide how paths are shortened. After a null, PostprocessStacktrace raises.
void StackTraceUtility::SetProjectFolder(tollan::String* folder) { Statics()->projectFolder = folder; }

tollan::String* StackTraceUtility::ExtractStackTrace()
{
    // The second argument asks for file positions, which FormatStackTrace writes into the lines.
    return FormatStackTrace(tollan::StackTraceObject::New(OwnFrames("ExtractStackTrace"), true));
}

tollan::String* StackTraceUtility::FormatStackTrace(tollan::StackTraceObject* stackTrace)
{
    if (stackTrace == nullptr)
        tollan::RaiseException(nullptr);
    const std::u16string folder = Units(Statics()->projectFolder);
    tollan::StringBuilder* builder = tollan::StringBuilder::New(255);
    for (int32_t i = 0; i < stackTrace->GetFrameCount(); ++i)
    {
        tollan::StackFrameObject* frame = stackTrace->GetFrame(i);
        tollan::MethodBaseObject* method = frame != nullptr ? frame->GetMethod() : nullptr;
        // A frame without a method adds nothing to the trace, not even an empty line.
        if (method == nullptr)
            continue;
        const std::u16string line =
            FormatStackFrameLine(method->_handle, Units(frame->GetFileName()), frame->GetFileLineNumber(), folder);
        // The line already ends with its own line end, so nothing is added between frames. It is
        // empty when the method has no declaring type.
        builder->AppendUTF16(line.data(), static_cast<int32_t>(line.size()));
    }
    return builder->ToString();
}

bool StackTraceUtility::IsSystemFrameName(tollan::Object* name)
{
    // Null gets past this type check and is then read as empty text, which matches no prefix, so
    // the answer is false. An object that is not a string raises.
    if (name != nullptr && !tollan::IsInstanceOf(name, tollan::GetCoreClasses().string))
        tollan::RaiseException(tollan::CreateCoreException("InvalidCastException", ""));
    return IsSystemFrameText(Units(static_cast<const tollan::String*>(static_cast<void*>(name))));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(tollan::Object* exception, tollan::String** message,
                                                           tollan::String** stackTrace)
{
    // Both argument checks come before any work, so when they raise, the caller's two output
    // strings are untouched.
    if (exception == nullptr)
        RaiseStackTraceArgument("the exception to describe is null");
    if (!tollan::IsException(exception))
        RaiseStackTraceArgument("the object to describe is not an exception");
    // The chain from the outermost exception in; a chain that comes back to one of its members ends there.
    std::vector<ExceptionLevel> levels;
    std::vector<const tollan::Object*> seen;
    for (tollan::Object* level = exception; level != nullptr; level = tollan::GetExceptionInnerException(level))
    {
        // Objects are compared by identity. If A holds B as its inner exception and B holds A
        // again, the levels are A and B and the walk stops, where it would otherwise run forever.
        if (std::find(seen.begin(), seen.end(), level) != seen.end())
            break;
        seen.push_back(level);
        ExceptionLevel entry;
        // The bare class name without its namespace, as it will stand before the message.
        entry.typeName = Units(tollan::NewString(tollan::GetClassName(tollan::GetObjectClass(level))));
        const tollan::String* text = tollan::GetExceptionMessage(level);
        // Keeps a null message apart from an empty one, since Units gives the same text for both.
        entry.hasMessage = text != nullptr;
        entry.message = Units(text);
        entry.stackTrace = Units(tollan::GetExceptionStackTrace(level));
        levels.push_back(std::move(entry));
    }
    // This is the trace of the present call and not of any exception. It goes last, below the
    // folded chain, and shows how the code came to report the error.
    const std::u16string current =
        Units(FormatStackTrace(tollan::StackTraceObject::New(OwnFrames("ExtractStringFromExceptionInternal"), true)));
    std::u16string folded, trace;
    FoldExceptionChain(levels, current, folded, trace);
    // Either output may be null when the caller does not want it. Both are written only after the
    // folding is done.
    if (message != nullptr)
        *message = NewText(folded);
    if (stackTrace != nullptr)
        *stackTrace = NewText(trace);
}

tollan::String* StackTraceUtility::PostprocessStacktrace(tollan::String* text, bool stripEngineInternalInformation)
{
    // Null text returns before the folder is looked at, so this case works without a project
    // folder.
    if (text == nullptr)
        return tollan::NewString("");
    const std::u16string folder = Units(Statics()->projectFolder);
    // Replacing an empty text is refused, as the base library's replace refuses it.
    if (folder.empty())
        RaiseStackTraceArgument("the project folder is not set");
    // The folder is known not to be empty here, which the replacement inside needs in order to
    // end.
    return NewText(PostprocessStackTraceText(Units(text), stripEngineInternalInformation, folder));
}
} // namespace QuarnEngine
