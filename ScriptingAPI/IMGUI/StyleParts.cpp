// The style state's and rectangle offset's constructors, finalizers and managed properties: a handle frees its
// record only when it made it.
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
// Gives both handle types two origins: the plain constructor obtains a record through Init, the
// other wraps a pointer that belongs to a source style. m_SourceStyle remembers which it was, and
// the finalizers read it before calling Cleanup. The style state's factories wrap a borrowed
// pointer and then fill m_Background, which the background setter keeps in step.
void RectOffset::Construct()
{
    Init();
}

void RectOffset::Construct(tollan::Object* sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Finalize()
{
    if (m_SourceStyle == nullptr)
        Cleanup();
}

tollan::String* RectOffset::ToString()
{
    return Concat("RectOffset (l:", get_left(), " r:", get_right(), " t:", get_top(), " b:", get_bottom(), ")");
}

void GUIStyleState::Construct()
{
    Init();
}

void GUIStyleState::Construct(tollan::Object* sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void GUIStyleState::Finalize()
{
    // A non-null source style marks a borrowed record, which that style still uses, so Cleanup
    // must not run on it.
    if (m_SourceStyle == nullptr)
        Cleanup();
}

namespace
{
GUIStyleState* NewBorrowed(tollan::Object* sourceStyle, void* source)
{
    auto* made = static_cast<GUIStyleState*>(static_cast<void*>(tollan::NewObject(GUIStyleState::ManagedClass())));
    // A null sourceStyle here would make the finalizer treat the borrowed pointer as owned.
    made->Construct(sourceStyle, source);
    return made;
}
} // namespace

tollan::Ref<GUIStyleState> GUIStyleState::GetGUIStyleState(tollan::Object* sourceStyle, void* source)
{
    GUIStyleState* made = NewBorrowed(sourceStyle, source);
    // The texture is fetched through the new handle, so m_Ptr must be set before this.
    made->m_Background = made->GetBackgroundInternal().Get();
    return made;
}

tollan::Ref<GUIStyleState> GUIStyleState::ProduceGUIStyleStateFromDeserialization(tollan::Object* sourceStyle,
                                                                                  void* source)
{
    GUIStyleState* made = NewBorrowed(sourceStyle, source);
    made->m_Background = made->GetBackgroundInternalFromDeserialization().Get();
    return made;
}

tollan::Ref<Texture2D> GUIStyleState::get_background()
{
    return GetBackgroundInternal();
}

void GUIStyleState::set_background(tollan::Ref<Texture2D> value)
{
    // The record is written first; should that call raise, m_Background keeps its old value.
    SetBackgroundInternal(value);
    m_Background = value.Get();
}

Color GUIStyleState::get_textColor()
{
    Color value{};
    INTERNAL_get_textColor(&value);
    return value;
}

void GUIStyleState::set_textColor(Color value)
{
    INTERNAL_set_textColor(&value);
}
} // namespace QuarnEngine
