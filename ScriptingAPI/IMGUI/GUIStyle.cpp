// The managed style's life, its cached state and offset handles, and the members computed from its settings.
#include <cmath>

#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
/// Native state indices: plain, hover, pressed, focus, then the same four when on.
enum StateIndex : int32_t
{
    // The values go to GetStyleStatePtr and AssignStyleState as they are. An on state is its off
    // state plus 4, as kOnHover 5 is kHover 1 plus 4.
    kPlain = 0,
    kHover = 1,
    kPressed = 2,
    kFocus = 3,
    kOnPlain = 4,
    kOnHover = 5,
    kOnPressed = 6,
    kOnFocus = 7,
};
/// Native offset indices.
enum OffsetIndex : int32_t
{
    // These go to GetRectOffsetPtr and AssignRectOffset; they count separately from the state
    // indices, so kOuterMargin and kHover are both 1.
    kSliceBorder = 0,
    kOuterMargin = 1,
    kContentInset = 2,
    kDrawOverhang = 3,
};
} // namespace

void GUIStyle::StaticConstructor()
{
    Statics()->drawKeyboardFocus = true;
}

void GUIStyle::Construct()
{
    Init();
}

void GUIStyle::Construct(tollan::Ref<GUIStyle> other)
{
    InitCopy(other);
}

void GUIStyle::Finalize()
{
    // Ends what Init or InitCopy began in either constructor.
    Cleanup();
}

void GUIStyle::InternalOnAfterDeserialize()
{
    m_FontInternal = GetFontInternalDuringLoadingThread().Get();
    // The order must be that of StateIndex, because the position in this array is the native
    // index: entry 5 is the on-hover state. Wrappers cached earlier are replaced.
    tollan::Ref<GUIStyleState>* const states[] = {&m_PlainState,   &m_HoverState,   &m_PressedState,
                                                  &m_FocusState,   &m_OnPlainState, &m_OnHoverState,
                                                  &m_OnPressedState, &m_OnFocusState};
    for (int32_t i = 0; i < 8; ++i)
        *states[i] = GUIStyleState::ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(i)).Get();
}

namespace
{
tollan::Ref<GUIStyleState> CachedState(GUIStyle& style, tollan::Ref<GUIStyleState>& cache, int32_t index,
                                       void* (GUIStyle::*pointer)(int32_t))
{
    // The wrapper is made on the first read and kept, so later reads give the same object, and the
    // native pointer is fetched only while the cache is empty.
    if (cache.Get() == nullptr)
        cache = GUIStyleState::GetGUIStyleState(&style, (style.*pointer)(index)).Get();
    return cache;
}

tollan::Ref<RectOffset> CachedOffset(GUIStyle& style, tollan::Ref<RectOffset>& cache, int32_t index,
                                     void* (GUIStyle::*pointer)(int32_t))
{
    // The same scheme for offsets; the style itself goes along as the object the pointer belongs
    // to.
    if (cache.Get() == nullptr)
        cache = New<RectOffset>(static_cast<tollan::Object*>(&style), (style.*pointer)(index)).Get();
    return cache;
}
} // namespace

// The setter passes the value's native pointer on and leaves the cached wrapper alone, so a read
// after a write gives this style's own wrapper and not the object assigned. The value must not be
// null, as its pointer is read without a test.
#define QUARN_GUISTYLE_STATE(property, field, index)                                                               \
    tollan::Ref<GUIStyleState> GUIStyle::get_##property()                                                         \
    {                                                                                                              \
        return CachedState(*this, field, index, &GUIStyle::GetStyleStatePtr);                                      \
    }                                                                                                              \
    void GUIStyle::set_##property(tollan::Ref<GUIStyleState> value)                                               \
    {                                                                                                              \
        AssignStyleState(index, value->m_Ptr);                                                                     \
    }
QUARN_GUISTYLE_STATE(plainState, m_PlainState, kPlain)
QUARN_GUISTYLE_STATE(hoverState, m_HoverState, kHover)
QUARN_GUISTYLE_STATE(pressedState, m_PressedState, kPressed)
QUARN_GUISTYLE_STATE(focusState, m_FocusState, kFocus)
QUARN_GUISTYLE_STATE(onPlainState, m_OnPlainState, kOnPlain)
QUARN_GUISTYLE_STATE(onHoverState, m_OnHoverState, kOnHover)
QUARN_GUISTYLE_STATE(onPressedState, m_OnPressedState, kOnPressed)
QUARN_GUISTYLE_STATE(onFocusState, m_OnFocusState, kOnFocus)
#undef QUARN_GUISTYLE_STATE

#define QUARN_GUISTYLE_OFFSET(property, field, index)                                                              \
    tollan::Ref<RectOffset> GUIStyle::get_##property()                                                            \
    {                                                                                                              \
        return CachedOffset(*this, field, index, &GUIStyle::GetRectOffsetPtr);                                     \
    }                                                                                                              \
    void GUIStyle::set_##property(tollan::Ref<RectOffset> value)                                                  \
    {                                                                                                              \
        AssignRectOffset(index, value->m_Ptr);                                                                     \
    }
QUARN_GUISTYLE_OFFSET(sliceBorder, m_SliceBorder, kSliceBorder)
QUARN_GUISTYLE_OFFSET(outerMargin, m_OuterMargin, kOuterMargin)
QUARN_GUISTYLE_OFFSET(contentInset, m_ContentInset, kContentInset)
QUARN_GUISTYLE_OFFSET(drawOverhang, m_DrawOverhang, kDrawOverhang)
#undef QUARN_GUISTYLE_OFFSET

Vector2 GUIStyle::get_contentOffset()
{
    Vector2 value{};
    INTERNAL_get_contentOffset(&value);
    return value;
}

void GUIStyle::set_contentOffset(Vector2 value)
{
    INTERNAL_set_contentOffset(&value);
}

Vector2 GUIStyle::get_Internal_clipOffset()
{
    Vector2 value{};
    INTERNAL_get_Internal_clipOffset(&value);
    return value;
}

void GUIStyle::set_Internal_clipOffset(Vector2 value)
{
    INTERNAL_set_Internal_clipOffset(&value);
}

tollan::Ref<Font> GUIStyle::get_font()
{
    // Asks the native side; m_FontInternal is written by set_font and after loading but is not
    // read here.
    return GetFontInternal();
}

void GUIStyle::set_font(tollan::Ref<Font> value)
{
    SetFontInternal(value);
    m_FontInternal = value.Get();
}

float GUIStyle::get_lineHeight()
{
    // With the default rounding mode, halves go to the even neighbour: 14.5 gives 14 and 15.5
    // gives 16.
    return std::nearbyint(Internal_GetLineHeight(m_Ptr));
}

bool GUIStyle::get_heightDependsOnWidth()
{
    // Width matters only when the height is free (a fixed height of 0 means none), the text may
    // wrap, and there is text to show.
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

Vector2 GUIStyle::ScreenSizeFor(Vector2 contentSize)
{
    tollan::Ref<RectOffset> inset = get_contentInset();
    const float fixedWidth = get_fixedWidth();
    const float fixedHeight = get_fixedHeight();
    Vector2 size{};
    // A fixed size is used as it is, without the insets. Otherwise the sum is rounded up so that
    // the content is not cut: 50.2 with insets of 4 and 4 is 58.2 and gives 59.
    size.x = fixedWidth != 0.0f ? fixedWidth
                                : std::ceil(contentSize.x + float(inset->get_left()) + float(inset->get_right()));
    size.y = fixedHeight != 0.0f ? fixedHeight
                                 : std::ceil(contentSize.y + float(inset->get_top()) + float(inset->get_bottom()));
    return size;
}

tollan::Ref<GUIStyle> GUIStyle::get_noneStyle()
{
    StaticFields* statics = Statics();
    // One shared instance: OpenScrollArea and OpenClipGroup compare against it by identity, so a
    // second one would count as a real style and be drawn.
    if (statics->s_NoneStyle == nullptr)
        statics->s_NoneStyle = New<GUIStyle>().Get();
    return statics->s_NoneStyle;
}

tollan::Ref<GUIStyle> GUIStyle::FromName(tollan::String* name)
{
    tollan::Ref<GUISkin> skin = GUISkin::get_skinInForce();
    // The test fails for a destroyed skin as well as for none. Either way out gives a style and
    // not null, since StyleOrError falls back to the same error style.
    if (QuarnEngine::Object::op_Implicit(skin))
        return skin->StyleOrError(name);
    Debug::LogError("There is no skin in force to find a style by name in; the error style stands in."_ms);
    return GUISkin::get_errorStyle();
}

tollan::String* GUIStyle::ToString()
{
    return Concat("GUIStyle '", get_name(), "'");
}
} // namespace QuarnEngine
