// The text generator's managed logic: the skipped population of an unchanged text and settings, the settings
// a non-dynamic font cannot honour, the preferred sizes and the result lists copied only when asked for.
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
constexpr int32_t kDefaultCapacity = 50;
constexpr int32_t kLineCapacity = 20;

/// A new empty list whose items hold `capacity` elements.
template <class T>
tollan::List<T>* NewList(int32_t capacity)
{
    // The list is made empty and its item array is then replaced by one of the wanted size. The
    // count is not touched, so the list still reads as empty and merely has room to fill without
    // growing. A capacity of 0 keeps the array the list came with.
    tollan::List<T>* list = tollan::List<T>::New();
    if (list == nullptr)
        tollan::collections_detail::RaiseOutOfMemory();
    if (capacity > 0)
    {
        list->_items = tollan::NewArray(tollan::collections_detail::ElementClass<T>(), capacity);
        if (list->_items == nullptr)
            tollan::collections_detail::RaiseOutOfMemory();
    }
    return list;
}

// Compares each component approximately, so rounding noise in extents or pivot does not force a
// new population.
bool SameVector(const Vector2& a, const Vector2& b)
{
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}
} // namespace

// Decides whether Populate may reuse its last result. Floats are compared approximately, integers,
// flags and enums exactly, and the font by object identity through SameObject.
bool TextLayoutSettings::Equals(TextLayoutSettings other)
{
    return Mathf::Approximately(color.r, other.color.r) && Mathf::Approximately(color.g, other.color.g) &&
           Mathf::Approximately(color.b, other.color.b) && Mathf::Approximately(color.a, other.color.a) &&
           fontSize == other.fontSize && Mathf::Approximately(scaleFactor, other.scaleFactor) &&
           bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle &&
           richText == other.richText && anchor == other.anchor && alignToGeometry == other.alignToGeometry &&
           bestFit == other.bestFit && updateBounds == other.updateBounds && horizontalWrap == other.horizontalWrap &&
           verticalWrap == other.verticalWrap && SameVector(extents, other.extents) && SameVector(pivot, other.pivot) &&
           SameObject(font, other.font);
}

void TextGenerator::Construct()
{
    ConstructWithCapacity(kDefaultCapacity);
}

void TextGenerator::ConstructWithCapacity(int32_t initialCapacity)
{
    // A negative capacity sizes the lists as an empty text does.
    const int32_t characters = std::max(initialCapacity, 0) + 1;
    // Room is made for four vertices per character plus one spare character: the default 50 gives
    // 51 characters and 204 vertices, and -3 gives 1 and 4.
    m_Verts = NewList<UIVertex>(characters * 4);
    m_Characters = NewList<UICharInfo>(characters);
    m_Lines = NewList<UILineInfo>(kLineCapacity);
    Init();
}

void TextGenerator::Finalize()
{
    // The base finaliser has nothing to run; a raised dispose ends here.
    Dispose();
}

void TextGenerator::Dispose()
{
    Dispose_cpp();
}

void TextGenerator::Invalidate()
{
    // Only the reuse of the last result is switched off. The lists' cached flags stay set, so
    // until the next Populate the list getters go on answering the previous text.
    m_HasGenerated = false;
}

void TextGenerator::GetCharacters(tollan::Ref<tollan::List<UICharInfo>> characters)
{
    // Fills the list the caller supplies and leaves the cached flag alone; get_characters passes
    // its own list through here.
    GetCharactersInternal(characters.Get());
}

void TextGenerator::GetLines(tollan::Ref<tollan::List<UILineInfo>> lines)
{
    GetLinesInternal(lines.Get());
}

void TextGenerator::GetVertices(tollan::Ref<tollan::List<UIVertex>> vertices)
{
    GetVerticesInternal(vertices.Get());
}

float TextGenerator::GetPreferredWidth(tollan::String* str, TextLayoutSettings settings)
{
    // The settings are a by-value copy, so these changes never reach the caller. Both wraps
    // overflow so that the extents do not limit the measured width. Measuring is a real
    // population: it replaces the remembered text and settings and makes the cached lists stale.
    settings.horizontalWrap = HorizontalWrapMode::Overflow;
    settings.verticalWrap = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().width;
}

float TextGenerator::GetPreferredHeight(tollan::String* str, TextLayoutSettings settings)
{
    // Horizontal wrap stays as the caller set it, because the height depends on where the lines
    // break.
    settings.verticalWrap = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().height;
}

bool TextGenerator::Populate(tollan::String* str, TextLayoutSettings settings)
{
    // The flag comes first, since before any population there is no remembered text or settings to
    // match. A match returns the remembered validity, so a population that failed is not retried
    // for the same input.
    if (m_HasGenerated && TextEquals(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(tollan::String* str, TextLayoutSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // The caller's settings are remembered, not the adjusted copy below. With a fixed font and
    // size 14 the engine gets 0, yet the next Populate with 14 still matches; remembering 0 would
    // repopulate and warn again every time.
    m_LastSettings = settings;

    TextLayoutSettings s = settings;
    // A missing or destroyed font is treated like a non-dynamic one, and testing it first keeps
    // get_dynamic from being called on it.
    if (!Exists(s.font) || !s.font->get_dynamic())
    {
        // Either override triggers the single warning, and both are then reset.
        if (s.fontSize != 0 || s.fontStyle != FontStyle::Normal)
        {
            Debug::LogWarning("Font size and style overrides are only supported for dynamic fonts."_ms);
            s.fontSize = 0;
            s.fontStyle = FontStyle::Normal;
        }
        if (s.bestFit)
        {
            Debug::LogWarning("BestFit is only supported for dynamic fonts."_ms);
            s.bestFit = false;
        }
    }
    m_LastValid = INTERNAL_CALL_Populate_Internal_cpp(
        this, str, s.font, &s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.bestFit,
        s.bestFitMinSize, s.bestFitMaxSize, int32_t(s.verticalWrap), int32_t(s.horizontalWrap), s.updateBounds,
        s.anchor, s.extents.x, s.extents.y, s.pivot.x, s.pivot.y, s.generateOutOfBounds, s.alignToGeometry);
    return m_LastValid;
}

tollan::Ref<tollan::List<UIVertex>> TextGenerator::get_verts()
{
    // The list is fetched on the first read after a population and reused until the next. The flag
    // is set only after the fill, so a raise leaves it clear and the next read tries again. The
    // same list object is refilled each time, so a caller who keeps it sees its contents change.
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

tollan::Ref<tollan::List<UICharInfo>> TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

tollan::Ref<tollan::List<UILineInfo>> TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

Rect TextGenerator::get_rectExtents()
{
    Rect extents{};
    INTERNAL_get_rectExtents(&extents);
    return extents;
}

int32_t TextGenerator::get_characterCountVisible()
{
    // Without text the answer is 0 and the engine is not asked for its vertex count.
    if (m_LastString == nullptr || tollan::GetStringLength(m_LastString) == 0)
        return 0;
    // Four vertices are set aside and the rest counted four to a character: 24 vertices give (24 -
    // 4) / 4 = 5. With no vertices the quotient is -1, which is raised to 0. The text's length is
    // the upper limit, so a 3-character text never answers 5.
    return std::min(tollan::GetStringLength(m_LastString), std::max(0, (get_vertexCount() - 4) / 4));
}
} // namespace QuarnEngine
