// The text rules of stack traces, on UTF-16 text: the running frames formatted one per line, raw trace text
// post-processed, and an exception chain folded into one message and one trace. StackTraceUtility's members
// are thin managed wrappers over these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tollan
{
class Method;
struct Object;
} // namespace tollan

namespace QuarnEngine
{
/// One frame's line: "Namespace.Type:Method(Param, Param)", then " (from file:line)" when the file name is not
/// empty and the type is none of the engine's logging types (a file under `projectFolder` shown relative to
/// it), then the line end. Empty for a frame without a method or declaring type.
std::u16string FormatStackFrameLine(const tollan::Method* method, const std::u16string& fileName, int32_t line,
                                    const std::u16string& projectFolder);

/// One line per frame: "Namespace.Type:Method(Param, Param)\n" (no namespace part in the global namespace);
/// frames without a method or declaring type are left out.
std::u16string FormatStackFrames(const std::vector<const tollan::Method*>& frames);

/// True when the text starts with one of the system frames' prefixes (the runtime's and the engine's own
/// logging types).
bool IsSystemFrameText(const std::u16string& text);

/// The raw trace text cleaned up line by line; `projectFolder` is removed from paths (it must not be empty).
std::u16string PostprocessStackTraceText(const std::u16string& text, bool strip, const std::u16string& projectFolder);

/// One level of an exception chain, outermost first.
struct ExceptionLevel
{
    std::u16string typeName;
    std::u16string message;
    bool hasMessage = false;
    std::u16string stackTrace;
};
/// The innermost level's "Type: message" in `message`; the traces innermost first, each outer level
/// introduced by the rethrow line, then `currentTrace`, in `trace`.
void FoldExceptionChain(const std::vector<ExceptionLevel>& levels, const std::u16string& currentTrace,
                        std::u16string& message, std::u16string& trace);
} // namespace QuarnEngine
