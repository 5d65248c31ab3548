// What the input field's text element shows: the visible window of the current text (mask characters in
// masked entry, a pending composition at the anchor), the empty hint while the text is empty and the field is
// not being edited, the window's scrolling after the caret, and the layout queries between character indices,
// lines and points of the text element.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/InputField/TextRecords.h"

namespace QuarnEngine
{
namespace
{
using namespace input_text;

/// Clears the refresh guard whatever the refresh raises.
struct RefreshGuard
{
    InputField* field;
    // RefreshLabel is registered as a dirty-vertices callback on the text element whose text it
    // sets. The flag makes a nested call return instead of recursing.
    explicit RefreshGuard(InputField* f) : field(f) { field->m_InLabelRefresh = true; }
    ~RefreshGuard() { field->m_InLabelRefresh = false; }
};
} // namespace

// Holds the layout of the full text, unlike the text element's cached generator, which lays out
// the visible window. Indices from the two differ by m_WindowStart.
tollan::Ref<TextGenerator> InputField::get_textLayout()
{
    if (m_TextLayout.Get() == nullptr)
        m_TextLayout = New<TextGenerator>().Get();
    return m_TextLayout;
}

int32_t InputField::get_windowStart() { return m_WindowStart; }
int32_t InputField::get_windowEnd() { return m_WindowEnd; }
bool InputField::get_caretShown() { return m_CaretShown; }
void InputField::ForceRefresh() { RefreshLabel(); }

// Builds the full display text, lays it out, moves the window to the caret and hands the text
// element just that slice. m_Content is not changed. Does nothing without a text element and font.
void InputField::RefreshLabel()
{
    Text* view = m_TextView.Get();
    if (!Exists(view) || !Exists(view->get_font().Get()) || m_InLabelRefresh)
        return;
    RefreshGuard guard(this);

    tollan::String* full = get_currentText();
    tollan::String* composition = Input::get_compositionString();
    // The composition is spliced into the displayed copy. "abcd" with the anchor at 2 and "xy"
    // being composed shows "abxycd".
    if (LengthOf(composition) > 0)
    {
        const char16_t* units = UnitsOf(full);
        const int32_t length = LengthOf(full);
        const auto at = static_cast<std::size_t>(std::clamp(static_cast<int32_t>(m_AnchorIndex), 0, length));
        std::u16string joined(units, at);
        joined.append(UnitsOf(composition), static_cast<std::size_t>(LengthOf(composition)));
        joined.append(units + at, static_cast<std::size_t>(length) - at);
        full = tollan::NewStringFromUTF16(joined.data(), static_cast<int32_t>(joined.size()));
    }
    const int32_t fullLength = LengthOf(full);
    tollan::String* shown = full;
    // Masking follows the splice, so a composition is hidden as well. One mask character stands
    // for each UTF-16 unit, which keeps caret and window indices valid for the masked text.
    if (m_EntryMode == EntryMode::MaskedEntry && fullLength > 0)
    {
        const std::u16string masked(static_cast<std::size_t>(fullLength), static_cast<char16_t>(m_MaskChar));
        shown = tollan::NewStringFromUTF16(masked.data(), fullLength);
    }
    const bool empty = fullLength == 0;
    if (Graphic* hint = m_EmptyHint.Get(); Exists(hint))
        hint->set_enabled(empty && !m_HasFocus);
    // An idle field starts again from the whole content, so the scroll position of the last edit
    // does not carry over.
    if (!m_HasFocus)
    {
        m_WindowStart = 0;
        m_WindowEnd = LengthOf(m_Content);
    }
    if (!empty)
    {
        Rect r = view->get_rectTransform()->get_rect();
        TextLayoutSettings settings = view->BuildGeneratorSettings(Vector2{r.width, r.height});
        // Text beyond the rectangle has to be laid out too, since the scrolling below measures
        // characters and lines that are currently out of view.
        settings.generateOutOfBounds = true;
        get_textLayout()->Populate(shown, settings);
        // Reads the layout just populated, so it cannot move above that call.
        ScrollWindowToIndex(get_focusPos());
        // The window may have been set for a longer text. With 3 characters and a window of 5 to
        // 9, both ends become 3 and the slice is empty rather than of negative length.
        const int32_t from = std::clamp(static_cast<int32_t>(m_WindowStart), 0, fullLength);
        const int32_t to = std::clamp(static_cast<int32_t>(m_WindowEnd), from, fullLength);
        shown = tollan::NewStringFromUTF16(UnitsOf(shown) + from, to - from);
        ShowCaretNow();
    }
    view->Virtualset_text(shown);
    RequestCaretRedraw();
}

// Moves the window as little as the index requires, then fills the space that is left. Needs
// get_textLayout to be populated with the current text; with no lines the window stays as it was.
void InputField::ScrollWindowToIndex(int32_t index)
{
    TextGenerator* layout = get_textLayout().Get();
    const int32_t lineCount = LineCount(layout);
    if (lineCount == 0)
        return;
    const Rect extents = layout->get_rectExtents();
    if (m_LineMode == LineMode::OneLine)
    {
        const int32_t visible = layout->get_characterCountVisible();
        m_WindowEnd = std::min(static_cast<int32_t>(m_WindowEnd), visible);
        float width = 0.0f;
        // The index lies past the right edge, so it becomes the new end and the start is found by
        // walking left. With a width of 30, characters 10 wide and index 8, characters 7, 6 and 5
        // fit and the window is 5 to 8.
        if (index > m_WindowEnd || (index == m_WindowEnd && m_WindowStart > 0))
        {
            m_WindowEnd = index;
            int32_t start = index;
            for (int32_t i = index - 1; i >= 0; --i)
            {
                const float w = CharAt(layout, i).charWidth;
                if (width + w > extents.width)
                    break;
                width += w;
                start = i;
            }
            m_WindowStart = start;
        }
        else
        {
            if (index < m_WindowStart)
                m_WindowStart = index;
            // The end is recounted from the start by the loop below. If the index has moved left
            // of the window, to 3 say, the window begins at 3 and is refilled from there.
            m_WindowEnd = m_WindowStart;
        }
        // Shared by both branches: after a walk to the left, width already holds the characters
        // taken, so this adds more only if there is room.
        while (m_WindowEnd < visible)
        {
            width += CharAt(layout, m_WindowEnd).charWidth;
            if (width > extents.width)
                break;
            m_WindowEnd = m_WindowEnd + 1;
        }
        return;
    }

    int32_t budget = static_cast<int32_t>(extents.height);
    const int32_t caretLine = LineOfIndex(index, layout);
    if (index >= m_WindowEnd)
    {
        m_WindowEnd = LineEndIndex(layout, caretLine);
        for (int32_t i = caretLine; i >= 0; --i)
        {
            budget -= LineAt(layout, i).height;
            if (budget < 0)
                break;
            m_WindowStart = LineStartIndex(layout, i);
        }
        return;
    }
    if (index < m_WindowStart)
        m_WindowStart = LineStartIndex(layout, caretLine);
    int32_t startLine = LineOfIndex(m_WindowStart, layout);
    int32_t endLine = startLine;
    m_WindowEnd = LineEndIndex(layout, endLine);
    budget -= LineAt(layout, endLine).height;
    for (;;)
    {
        if (endLine < lineCount - 1)
        {
            const int32_t height = LineAt(layout, endLine + 1).height;
            if (height > budget)
                break;
            ++endLine;
            m_WindowEnd = LineEndIndex(layout, endLine);
            budget -= height;
        }
        else if (startLine > 0)
        {
            const int32_t height = LineAt(layout, startLine - 1).height;
            if (height > budget)
                break;
            --startLine;
            m_WindowStart = LineStartIndex(layout, startLine);
            budget -= height;
        }
        else
            break;
    }
}

int32_t InputField::LineOfIndex(int32_t index, tollan::Ref<TextGenerator> generator)
{
    const int32_t count = LineCount(generator.Get());
    for (int32_t line = 0; line < count - 1; ++line)
        if (LineAt(generator.Get(), line + 1).startCharIdx > index)
            return line;
    return std::max(0, count - 1);
}

int32_t InputField::LineStartIndex(tollan::Ref<TextGenerator> generator, int32_t line)
{
    const int32_t count = LineCount(generator.Get());
    if (count == 0)
        return 0;
    return LineAt(generator.Get(), std::clamp(line, 0, count - 1)).startCharIdx;
}

// The end is exclusive: the start of the next line, or the visible character count for the last
// one.
int32_t InputField::LineEndIndex(tollan::Ref<TextGenerator> generator, int32_t line)
{
    const int32_t next = std::max(line, 0) + 1;
    if (next < LineCount(generator.Get()))
        return LineAt(generator.Get(), next).startCharIdx;
    return generator.Get() != nullptr ? generator->get_characterCountVisible() : 0;
}

int32_t InputField::IndexOnLineAbove(int32_t index, bool clampToStart)
{
    TextGenerator* layout = get_textLayout().Get();
    if (index >= layout->get_characterCountVisible())
        return 0;
    const float x = CharAt(layout, index).cursorPos.x;
    const int32_t line = LineOfIndex(index, layout);
    // On the top line there is nowhere to go: the caller chooses between the start of the text and
    // staying put.
    if (line <= 0)
        return clampToStart ? 0 : index;
    // The last position on the line above. With line starts 0 and 6 this is 5, returned when no
    // character from 0 to 4 reaches the caret's x.
    const int32_t end = LineAt(layout, line).startCharIdx - 1;
    for (int32_t i = LineAt(layout, line - 1).startCharIdx; i < end; ++i)
        if (CharAt(layout, i).cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::IndexOnLineBelow(int32_t index, bool clampToEnd)
{
    TextGenerator* layout = get_textLayout().Get();
    const int32_t length = LengthOf(get_currentText());
    if (index >= layout->get_characterCountVisible())
        return length;
    const int32_t line = LineOfIndex(index, layout);
    // Mirrors the upward step: on the last line the caller chooses between the end of the text and
    // no movement.
    if (line >= LineCount(layout) - 1)
        return clampToEnd ? length : index;
    const float x = CharAt(layout, index).cursorPos.x;
    const int32_t end = LineEndIndex(layout, line + 1);
    for (int32_t i = LineAt(layout, line + 1).startCharIdx; i < end; ++i)
        if (CharAt(layout, i).cursorPos.x >= x)
            return i;
    return end;
}

// Returns -1 for a point above the first line and the line count for one below the last, which
// IndexAtPoint turns into the first and last positions. The y axis points up, so tops decrease
// from line to line.
int32_t InputField::LineAtPoint(Vector2 point, tollan::Ref<TextGenerator> generator)
{
    if (m_LineMode == LineMode::OneLine)
        return 0;
    const float y = point.y * m_TextView->get_pixelsPerUnit();
    const int32_t count = LineCount(generator.Get());
    float lastBottom = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const UILineInfo line = LineAt(generator.Get(), i);
        const float top = line.topY;
        const float bottom = top - static_cast<float>(line.height);
        // The point is in the gap above this line and goes to the nearer neighbour. With the
        // previous bottom at -20 and this top at -24, the middle is -22: y of -21 gives the
        // previous line, -23 this one.
        if (y > top)
            return y > top - 0.5f * (top - lastBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    return count;
}

// Uses the text element's own generator, so the result counts from the start of the visible
// window; the pointer handlers add m_WindowStart to it.
int32_t InputField::IndexAtPoint(Vector2 point)
{
    TextGenerator* generator = m_TextView->get_cachedTextGenerator().Get();
    const int32_t count = LineCount(generator);
    if (count == 0)
        return 0;
    const int32_t visible = generator->get_characterCountVisible();
    const int32_t line = LineAtPoint(point, generator);
    if (line < 0)
        return 0;
    if (line >= count)
        return visible;
    const float pixelsPerUnit = m_TextView->get_pixelsPerUnit();
    const int32_t end = LineEndIndex(generator, line);
    for (int32_t i = LineAt(generator, line).startCharIdx; i < end && i < visible; ++i)
    {
        const UICharInfo c = CharAt(generator, i);
        const float cx = c.cursorPos.x / pixelsPerUnit;
        const float w = c.charWidth / pixelsPerUnit;
        // The nearer edge decides. For a character from 10 to 18, x of 13 returns its index, while
        // 15 moves on to the next character.
        if (point.x - cx < cx + w - point.x)
            return i;
    }
    return end;
}

Vector2 InputField::ScreenPointToTextLocal(Vector2 screenPoint)
{
    Text* view = m_TextView.Get();
    Canvas* canvas = view->get_canvas().Get();
    // Without a canvas there is nothing to convert with, and the screen point comes back
    // unchanged.
    if (!Exists(canvas))
        return screenPoint;
    Transform* transform = view->get_transform().Get();
    Vector3 local{};
    if (static_cast<int32_t>(canvas->get_renderMode()) == 0)
        local = transform->InverseTransformPoint(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    else
    {
        Camera* camera = canvas->get_worldCamera().Get();
        if (!Exists(camera))
            return Vector2{0.0f, 0.0f};
        Ray ray = camera->ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
        const Vector3 normal = Vector3::Normalize(transform->get_forward());
        // The plane passes through the text element's position: with normal (0, 0, 1) and a
        // position at z = 5 the distance is -5. The camera ray's hit on it is then brought into
        // local space.
        Plane surface{};
        surface.m_Normal = normal;
        surface.m_Distance = -Vector3::Dot(normal, transform->get_position());
        float enter = 0.0f;
        surface.Raycast(ray, &enter);
        local = transform->InverseTransformPoint(ray.GetPoint(enter));
    }
    return Vector2{local.x, local.y};
}

// Both window ends are inclusive, so a caret standing just after the last visible character counts
// as inside.
bool InputField::SelectionInWindow()
{
    const int32_t anchor = get_anchorPos();
    const int32_t focus = get_focusPos();
    return anchor >= m_WindowStart && anchor <= m_WindowEnd && focus >= m_WindowStart && focus <= m_WindowEnd;
}
} // namespace QuarnEngine
