/*
 * Turns stack frames, raw trace text and exception chains into the trace layout shown to users,
 * working on plain UTF-16 strings with no state kept between calls. FormatStackFrameLine builds
 * one line from a method, and FormatStackFrames joins such lines without file positions.
 * PostprocessStackTraceText takes text the runtime wrote, drops unwanted lines and rewrites the
 * rest into the same layout. FoldExceptionChain joins the traces of nested exceptions into one.
 * The constants below are shared by the writing and the searching side, so a change to one affects
 * both.
 */
#include "ScriptingAPI/Diagnostics/StackTraceText.h"

#include <cstring>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Type.h"

namespace QuarnEngine
{
namespace
{
// The pieces of the formats.
const std::u16string kNamespaceSeparator = u".";
// Stands between type and method and also between file and line number.
const std::u16string kMemberSeparator = u":";
const std::u16string kListOpener = u"(";
const std::u16string kListCloser = u")";
const std::u16string kParameterSeparator = u", ";
const std::u16string kAtFileOpener = u" (from ";
const std::u16string kLineEnd = u"\n";
const std::u16string kMessageSeparator = u": ";
const std::u16string kRethrowPrefix = u"Raised again as ";

// The markers of raw trace text.
const std::u16string kUnmanagedFrame = u"(native)";
const std::u16string kEditorRender = u"QuarnEditor.";
// Has the same characters as kAtFileOpener: that one is written into lines and this one is
// searched for when a position is cut off, so the two must change together.
const std::u16string kFilePosition = u" (from ";
const std::u16string kWrapperInvoke = u"(wrapper invoke)";
const std::u16string kWrapperDispatch = u"(wrapper dispatch)";
const std::u16string kUnknownMethod = u"<unknown method>";
const std::u16string kOpenBracket = u"[";
const std::u16string kCloseBracket = u"]";
const std::u16string kFramePrefix = u"at ";
const std::u16string kOffsetOpener = u" [0x";
const std::u16string kUnknownFile = u" src <unknown>:0";
const std::u16string kFileMarker = u" src ";
static_assert(sizeof(u"at ") / sizeof(char16_t) - 1 == 3, "the frame prefix has 3 characters");
static_assert(sizeof(u" src ") / sizeof(char16_t) - 1 == 5, "the file marker has 5 characters");

// The entries ending in a colon match one exact type: "QuarnEngine.Debug:Log" is a system frame,
// "QuarnEngine.DebugView:Log" is not. The last two cover whole namespaces, nested ones included.
const char16_t* const kSystemPrefixes[] = {
    u"QuarnEngine.DebugLogHandler:", u"QuarnEngine.Logger:", u"QuarnEngine.Debug:",
    u"QuarnEngine.StackTraceUtility:", u"System.", u"Tollan.",
};

bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::u16string& text, const std::u16string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsWhiteSpace(char16_t c)
{
    // The range from tab to carriage return takes in the \r left over when text with \r\n line
    // ends is split at \n.
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string Trim(const std::u16string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    // The test against `begin` stops this loop on text that is all white space, which comes out
    // empty.
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

/// Every occurrence of `what` (not empty) replaced by `with`, scanning left to right once.
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& what, const std::u16string& with)
{
    std::u16string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, from))
    {
        out.append(text, from, at - from);
        out += with;
        // Continuing after the match means inserted text is never searched again. An empty `what`
        // would leave `from` in place and the loop would not end, hence the condition above.
        from = at + what.size();
    }
    out.append(text, from, std::u16string::npos);
    return out;
}

/// The engine's own logging types, whose frames show no file position: (type name, namespace).
const char* const kLoggingTypes[][2] = {
    {"DebugLogHandler", "QuarnEngine"},
    {"Logger", "QuarnEngine"},
    {"Debug", "QuarnEngine"},
    {"Log", "Tollan"},
};

bool IsLoggingType(const char* name, const char* nameSpace)
{
    // Name and namespace must both match, so a script's own Debug class in another namespace keeps
    // its file position.
    for (const auto& pair : kLoggingTypes)
        if (std::strcmp(pair[0], name) == 0 && std::strcmp(pair[1], nameSpace) == 0)
            return true;
    return false;
}

std::u16string FromUTF8(const char* text)
{
    std::u16string out;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p)
        out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

std::u16string FormatStackFrameLine(const tollan::Method* method, const std::u16string& fileName, int32_t line,
                                    const std::u16string& projectFolder)
{
    const tollan::Class* type = method != nullptr ? tollan::GetMethodClass(method) : nullptr;
    if (type == nullptr)
        return {};
    std::u16string out;
    const char* nameSpace = tollan::GetClassNamespace(type);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        out += FromUTF8(nameSpace) + kNamespaceSeparator;
    out += FromUTF8(tollan::GetClassName(type)) + kMemberSeparator + FromUTF8(tollan::GetMethodName(method)) + kListOpener;
    const int32_t count = tollan::GetMethodParamCount(method);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != 0)
            out += kParameterSeparator;
        // Parameters are shown by bare class name without a namespace. One whose class cannot be
        // found leaves an empty name, but its separator stays, so the parameter count can still be
        // read.
        const tollan::Class* parameter = tollan::GetClassOrElementClass(tollan::GetMethodParamType(method, i));
        out += FromUTF8(parameter != nullptr ? tollan::GetClassName(parameter) : "");
    }
    out += kListCloser;
    if (!fileName.empty() && !IsLoggingType(tollan::GetClassName(type), nameSpace != nullptr ? nameSpace : ""))
    {
        out += kAtFileOpener;
        out += !projectFolder.empty() && StartsWith(fileName, projectFolder) ? fileName.substr(projectFolder.size()) : fileName;
        out += kMemberSeparator;
        out += FromUTF8(std::to_string(line).c_str());
        out += kListCloser;
    }
    out += kLineEnd;
    return out;
}

std::u16string FormatStackFrames(const std::vector<const tollan::Method*>& frames)
{
    std::u16string out;
    out.reserve(255);
    // The runtime's frames carry no file positions.
    for (const tollan::Method* method : frames)
        out += FormatStackFrameLine(method, {}, 0, {});
    return out;
}

bool IsSystemFrameText(const std::u16string& text)
{
    for (const char16_t* prefix : kSystemPrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

std::u16string PostprocessStackTraceText(const std::u16string& text, bool strip, const std::u16string& projectFolder)
{
    std::vector<std::u16string> lines;
    for (size_t from = 0;;)
    {
        const size_t end = text.find(u'\n', from);
        // The piece after the last line end is added too, so the list has at least one entry;
        // empty pieces are skipped in the loop below.
        lines.push_back(Trim(text.substr(from, end == std::u16string::npos ? std::u16string::npos : end - from)));
        if (end == std::u16string::npos)
            break;
        from = end + 1;
    }
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::u16string line = lines[i];
        if (line.empty() || line[0] == u'\n' || StartsWith(line, kUnmanagedFrame))
            continue;
        if (strip)
        {
            // Ends the whole trace and not just this line: the first editor frame and everything
            // after it are left out.
            if (StartsWith(line, kEditorRender))
                break;
            // From a run of system frames only the last is kept, without its file position, to
            // show which engine call the script made. For "QuarnEngine.Logger:Log()",
            // "QuarnEngine.Debug:Log() (from D.cs:5)", "Game:Run()", the first line goes, the
            // second loses its position and the third stays. The final entry has no successor to
            // compare with and is left alone.
            if (i + 1 < lines.size() && IsSystemFrameText(line))
            {
                if (IsSystemFrameText(lines[i + 1]))
                    continue;
                const size_t at = line.find(kFilePosition);
                if (at != std::u16string::npos)
                    line.resize(at);
            }
        }
        // Wrapper and unknown frames are dropped whether or not `strip` is set.
        if (line.find(kWrapperInvoke) != std::u16string::npos || line.find(kWrapperDispatch) != std::u16string::npos ||
            line.find(kUnknownMethod) != std::u16string::npos)
            continue;
        if (strip && StartsWith(line, kOpenBracket) && EndsWith(line, kCloseBracket))
            continue;
        if (StartsWith(line, kFramePrefix))
            line.erase(0, kFramePrefix.size());
        // Here "at Game.Run () [0x00012] src C:\p\A.cs:7" has already lost "at " and now loses "
        // [0x00012]". With the folder "C:\p\" the steps below make it "Game.Run () (from A.cs:7)".
        // A line whose bracket is not closed keeps its offset.
        const size_t opener = line.find(kOffsetOpener);
        if (opener != std::u16string::npos)
        {
            const size_t close = line.find(kCloseBracket, opener);
            if (close != std::u16string::npos && close > opener)
                line.erase(opener, close + kCloseBracket.size() - opener);
        }
        // Has to come before the marker step below, which would otherwise turn the unknown file
        // into a position.
        line = ReplaceAll(line, kUnknownFile, u"");
        // Runs before backslashes become slashes, so the folder must be spelled with the same
        // separators as the raw trace.
        line = ReplaceAll(line, projectFolder, u"");
        for (char16_t& c : line)
            if (c == u'\\')
                c = u'/';
        // The last marker is taken, so an earlier " src " in the line stays as it is. The closing
        // bracket goes at the very end, after the line number.
        const size_t marker = line.rfind(kFileMarker);
        if (marker != std::u16string::npos)
        {
            line.replace(marker, kFileMarker.size(), kAtFileOpener);
            line += kListCloser;
        }
        out += line + kLineEnd;
    }
    return out;
}

void FoldExceptionChain(const std::vector<ExceptionLevel>& levels, const std::u16string& currentTrace,
                        std::u16string& message, std::u16string& trace)
{
    message.clear();
    std::u16string chain;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const ExceptionLevel& level = levels[i];
        // Each deeper level's trace goes in front. For an outer A with trace "a" and an inner B
        // with trace "b", the chain starts as "a", gets the line "Raised again as A" before it,
        // and then "b" before that.
        chain = chain.empty() ? level.stackTrace : level.stackTrace + kLineEnd + chain;
        std::u16string text = level.typeName;
        // A missing or blank message leaves just the type name, without the colon. The blank test
        // trims, but the message is added untrimmed.
        if (level.hasMessage && !Trim(level.message).empty())
            text += kMessageSeparator + level.message;
        // Overwritten at each level, so the innermost exception's text is what remains. With no
        // levels the message stays empty.
        message = text;
        // The innermost level is where the error began, so no rethrow line is put before it.
        if (i + 1 < levels.size())
            chain = kRethrowPrefix + text + kLineEnd + chain;
    }
    trace.clear();
    trace.reserve(chain.size() + kLineEnd.size() + currentTrace.size());
    trace = chain + kLineEnd + currentTrace;
}
} // namespace QuarnEngine
