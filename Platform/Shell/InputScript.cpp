/*
 * Turns script text into events in three layers: ReadInputScript loads a file within a size limit,
 * ParseInputScript splits it into numbered lines, and InputScriptParser checks each line and fills
 * an event. The parser carries the last tick, the number of waits and the touches that are down
 * from line to line, so lines must reach it in script order. It changes that state only once a
 * line has passed its checks, so a bad line is reported and the next one is judged as if it had
 * not been there.
 */
#include "Platform/Shell/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
// The index of a name is the phase number stored in the event, so "ended" gives 3; the order must
// not change.
constexpr const char* kPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
// Must stay in the order of InputScriptPadButton, because the index found here is cast to it: "r1"
// is index 5, which is kR1.
constexpr const char* kPadButtonNames[] = {"a", "b", "x", "y", "l1", "r1", "l2", "r2", "up", "down", "left", "right", "pause"};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

/// Cuts the next space-separated word off `rest`.
std::string_view NextWord(std::string_view& rest)
{
    // Leading spaces are skipped but the separator after the word stays in `rest`. With no word
    // left the result is empty and so is `rest`, which callers treat as a missing word.
    size_t start = 0;
    while (start < rest.size() && IsSpace(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !IsSpace(rest[end]))
        ++end;
    const std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool ParseInteger(std::string_view word, int64_t low, int64_t high, int64_t& value)
{
    if (word.empty())
        return false;
    // The number must fill the whole word: "12x" stops early and is refused, as are an overflowing
    // number and a leading '+'. `value` may already be overwritten when the range check fails, so
    // callers use it only on true.
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value, 10);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && value >= low && value <= high;
}

bool ParseCoordinate(std::string_view word, float& value)
{
    // strtof needs a terminated text; a word longer than any number is refused first.
    char buffer[64];
    if (word.empty() || word.size() >= sizeof(buffer))
        return false;
    std::memcpy(buffer, word.data(), word.size());
    buffer[word.size()] = '\0';
    char* end = nullptr;
    const float parsed = std::strtof(buffer, &end);
    // strtof also reads "inf" and "nan", hence the finite check; "1.5x" is refused because the
    // parse ends before the word does.
    if (end != buffer + word.size() || !std::isfinite(parsed) || std::fabs(parsed) > kInputScriptMaxCoordinate)
        return false;
    value = parsed;
    return true;
}

bool Fail(std::string& error, int32_t lineNumber, const char* message, std::string_view detail = {})
{
    error = "line " + std::to_string(lineNumber) + ": " + message;
    if (!detail.empty())
        error.append(" \"").append(detail.substr(0, 64)).append("\"");
    return false;
}
} // namespace

bool InputScriptParser::ParseLine(std::string_view text, int32_t lineNumber, InputScriptEvent& event, std::string& error)
{
    // An empty error together with false is how a blank line is told from a bad one, so text from
    // an earlier call must not remain.
    error.clear();
    if (text.size() > kInputScriptMaxLine)
        return Fail(error, lineNumber, "line too long");
    std::string_view rest = text;
    const std::string_view tickWord = NextWord(rest);
    if (tickWord.empty())
        return false;
    // "+<n>": n ticks after the last line's, so an event keeps its distance to the one it follows.
    const bool relative = tickWord.front() == '+';
    // Applies to every line after the first wait, not just the next one: the tick at which the
    // awaited text comes is unknown, so an absolute tick would have no fixed meaning.
    if (!relative && m_Waits > 0)
        return Fail(error, lineNumber, "tick after a wait line is not written \"+<n>\":", tickWord);
    int64_t tick = 0;
    // The last tick is added inside the condition, after the number has parsed: with a last tick
    // of 120, "+30" becomes 150. Both parts are at most 1000000000, so the sum fits easily in 64
    // bits before it is checked.
    if (!ParseInteger(relative ? tickWord.substr(1) : tickWord, 0, kInputScriptMaxTick, tick) ||
        (relative && (tick += m_LastTick) > kInputScriptMaxTick))
        return Fail(error, lineNumber, "tick is not a count from 0 to 1000000000:", tickWord);
    // Equal ticks pass, so several events can share one frame.
    if (tick < m_LastTick)
        return Fail(error, lineNumber, "tick before the one of an earlier line:", tickWord);

    // Built apart from `event`, so the caller's object stays untouched when the line is refused,
    // and fields the line does not give keep their defaults.
    InputScriptEvent parsed;
    parsed.tick = tick;
    parsed.waits = m_Waits;
    parsed.line = lineNumber;
    const std::string_view word = NextWord(rest);
    if (word == "touch")
    {
        parsed.kind = InputScriptKind::kTouch;
        int64_t id = 0;
        const std::string_view idWord = NextWord(rest);
        if (!ParseInteger(idWord, 0, kInputScriptMaxTouchId, id))
            return Fail(error, lineNumber, "touch id is not a count from 0 to 1000000:", idWord);
        parsed.touchId = int32_t(id);
        const std::string_view phaseWord = NextWord(rest);
        // -1 marks no match; a missing phase word also ends up here and is refused below.
        parsed.phase = -1;
        for (int32_t i = 0; i < 5; ++i)
            if (phaseWord == kPhaseNames[i])
                parsed.phase = i;
        if (parsed.phase < 0)
            return Fail(error, lineNumber, "unknown touch phase", phaseWord);
        const std::string_view xWord = NextWord(rest);
        const std::string_view yWord = NextWord(rest);
        if (!ParseCoordinate(xWord, parsed.x) || !ParseCoordinate(yWord, parsed.y))
            return Fail(error, lineNumber, "touch location is not two finite numbers within 1000000");
        const std::string_view tapsWord = NextWord(rest);
        // The tap count is optional; without it `taps` stays 0, a value the script itself cannot
        // write because the range starts at 1.
        if (!tapsWord.empty())
        {
            int64_t taps = 0;
            if (!ParseInteger(tapsWord, 1, kInputScriptMaxTaps, taps))
                return Fail(error, lineNumber, "tap count is not a count from 1 to 1000:", tapsWord);
            parsed.taps = int32_t(taps);
        }
        if (!Trimmed(rest).empty())
            return Fail(error, lineNumber, "unexpected text after the touch", Trimmed(rest));
        // Checked after the syntax, since passing it changes `m_Down`. A refused "began" therefore
        // leaves the touch up, and later "moved" or "ended" lines for that id are refused too.
        const bool down = m_Down.count(parsed.touchId) != 0;
        if (parsed.phase == 0 && down)
            return Fail(error, lineNumber, "touch begins while it is down:", idWord);
        if (parsed.phase != 0 && !down)
            return Fail(error, lineNumber, "touch is not down:", idWord);
        // Began adds the id; ended (3) and cancelled (4) free it for a new touch; moved and
        // stationary leave the set as it is.
        if (parsed.phase == 0)
            m_Down.insert(parsed.touchId);
        else if (parsed.phase >= 3)
            m_Down.erase(parsed.touchId);
    }
    else if (word == "key")
    {
        parsed.kind = InputScriptKind::kKey;
        const std::string_view direction = NextWord(rest);
        if (direction != "down" && direction != "up")
            return Fail(error, lineNumber, "key event is neither down nor up:", direction);
        parsed.keyDown = direction == "down";
        // The name is all that remains of the line, so it may contain spaces inside.
        const std::string_view name = Trimmed(rest);
        if (name.empty())
            return Fail(error, lineNumber, "key event without a key name");
        parsed.keyName.assign(name);
    }
    else if (word == "rotate")
    {
        parsed.kind = InputScriptKind::kRotate;
        int64_t orientation = 0;
        const std::string_view value = NextWord(rest);
        if (!ParseInteger(value, 1, 4, orientation) || !Trimmed(rest).empty())
            return Fail(error, lineNumber, "rotation is not an orientation from 1 to 4:", value);
        parsed.orientation = int32_t(orientation);
    }
    else if (word == "app")
    {
        parsed.kind = InputScriptKind::kApp;
        const std::string_view what = NextWord(rest);
        if (what == "resign")
            parsed.app = InputScriptAppEvent::kResign;
        else if (what == "active")
            parsed.app = InputScriptAppEvent::kActive;
        else if (what == "background")
            parsed.app = InputScriptAppEvent::kBackground;
        else if (what == "foreground")
            parsed.app = InputScriptAppEvent::kForeground;
        else if (what == "terminate")
            parsed.app = InputScriptAppEvent::kTerminate;
        else
            return Fail(error, lineNumber, "unknown application event", what);
        if (!Trimmed(rest).empty())
            return Fail(error, lineNumber, "unexpected text after the application event", Trimmed(rest));
    }
    else if (word == "pad")
    {
        int64_t pad = 0;
        const std::string_view padWord = NextWord(rest);
        if (!ParseInteger(padWord, 1, kInputScriptMaxPad, pad))
            return Fail(error, lineNumber, "pad is not a number from 1 to 11:", padWord);
        parsed.pad = int32_t(pad);
        const std::string_view what = NextWord(rest);
        if (what == "stick")
        {
            parsed.kind = InputScriptKind::kPadStick;
            const std::string_view side = NextWord(rest);
            if (side != "left" && side != "right")
                return Fail(error, lineNumber, "pad stick is neither left nor right:", side);
            parsed.rightStick = side == "right";
            const std::string_view xWord = NextWord(rest);
            const std::string_view yWord = NextWord(rest);
            // ParseCoordinate allows values up to 1000000, so the stick's narrower range is
            // checked here; exactly -1 and 1 pass.
            if (!ParseCoordinate(xWord, parsed.x) || !ParseCoordinate(yWord, parsed.y) || std::fabs(parsed.x) > 1.0f ||
                std::fabs(parsed.y) > 1.0f)
                return Fail(error, lineNumber, "pad stick position is not two numbers from -1 to 1");
        }
        else if (what == "button")
        {
            parsed.kind = InputScriptKind::kPadButton;
            const std::string_view name = NextWord(rest);
            int32_t found = -1;
            for (int32_t i = 0; i < int32_t(std::size(kPadButtonNames)); ++i)
                if (name == kPadButtonNames[i])
                    found = i;
            if (found < 0)
                return Fail(error, lineNumber, "unknown pad button", name);
            parsed.padButton = InputScriptPadButton(found);
            const std::string_view direction = NextWord(rest);
            if (direction != "down" && direction != "up")
                return Fail(error, lineNumber, "pad button event is neither down nor up:", direction);
            parsed.padDown = direction == "down";
        }
        else
            return Fail(error, lineNumber, "pad event is neither stick nor button:", what);
        if (!Trimmed(rest).empty())
            return Fail(error, lineNumber, "unexpected text after the pad event", Trimmed(rest));
    }
    else if (word == "keyboard")
    {
        parsed.kind = InputScriptKind::kKeyboard;
        const std::string_view what = NextWord(rest);
        if (what == "text" || what == "compose")
        {
            parsed.keyboard = what == "text" ? InputScriptKeyboardAction::kText : InputScriptKeyboardAction::kCompose;
            // One separating space; the rest of the line is the text.
            if (!rest.empty())
                rest.remove_prefix(1);
            parsed.text.assign(rest);
        }
        else if (what == "done" || what == "cancel")
        {
            parsed.keyboard = what == "done" ? InputScriptKeyboardAction::kDone : InputScriptKeyboardAction::kCancel;
            if (!Trimmed(rest).empty())
                return Fail(error, lineNumber, "unexpected text after the keyboard event", Trimmed(rest));
        }
        else
            return Fail(error, lineNumber, "keyboard event is neither text, compose, done nor cancel:", what);
    }
    else if (word == "wait")
    {
        parsed.kind = InputScriptKind::kWait;
        // Spaces around the awaited text are cut, unlike keyboard text, and an empty one is
        // refused because it would be found in any message.
        const std::string_view what = Trimmed(rest);
        if (what.empty())
            return Fail(error, lineNumber, "wait without the text to wait for");
        parsed.text.assign(what);
    }
    else
        return Fail(error, lineNumber, "unknown event", word);

    // The lines after a wait count from the tick its text comes.
    m_LastTick = parsed.kind == InputScriptKind::kWait ? 0 : tick;
    // Raised after `parsed.waits` was taken, so a wait line does not count itself: the first wait
    // has 0 and the lines after it have 1. With the last tick back at 0, "+5" and then "+3" give
    // ticks 5 and 8.
    if (parsed.kind == InputScriptKind::kWait)
        ++m_Waits;
    event = std::move(parsed);
    return true;
}

std::vector<InputScriptEvent> ParseInputScript(std::string_view text, std::vector<std::string>& errors)
{
    std::vector<InputScriptEvent> events;
    InputScriptParser parser;
    InputScriptEvent event;
    std::string error;
    int32_t lineNumber = 0;
    // A newline at the very end leaves no text, so it adds no extra line; a last line without one
    // is still parsed.
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Stops before the increment would overflow the line number.
        if (lineNumber == INT32_MAX)
            break;
        // Blank and bad lines are counted too, so the numbers in messages match the file.
        ++lineNumber;
        // One `event` can be reused after being moved from, because a successful parse assigns the
        // whole object again.
        if (parser.ParseLine(line, lineNumber, event, error))
            events.push_back(std::move(event));
        else if (!error.empty())
            errors.push_back(error);
    }
    return events;
}

bool ReadInputScript(const char* path, std::vector<InputScriptEvent>& events, std::vector<std::string>& errors)
{
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
    {
        errors.push_back(std::string("cannot open the input file ") + (path != nullptr ? path : "(none)"));
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t count = 0;
    bool tooLarge = false;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) != 0)
    {
        // Tested before appending, so the text never exceeds the limit; a file of exactly 16 MiB
        // is still read.
        if (text.size() + count > kInputScriptMaxFileSize)
        {
            tooLarge = true;
            break;
        }
        text.append(buffer, count);
    }
    // Has to be asked before fclose, after which the stream can no longer be used. fread returns 0
    // both at the end of the file and on an error, so the loop alone cannot tell them apart.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || readError)
    {
        errors.push_back(std::string(tooLarge ? "input file larger than 16 MiB: " : "cannot read the input file ") + path);
        return false;
    }
    // Replaces the caller's events but adds to `errors`. The result is true even when lines were
    // bad, so a caller that cares has to look at `errors` as well.
    events = ParseInputScript(text, errors);
    return true;
}
