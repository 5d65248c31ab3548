// The managed event: its record's life, the master event the dispatcher rebinds, the pointer properties, and
// the comparison, hash and text of an event.
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
/// Modifier bit 5 is ignored when two events are compared.
constexpr int32_t kComparedModifiers = ~(1 << 5);
} // namespace

void Event::Construct()
{
    Init(0);
}

void Event::Construct(int32_t displayIndex)
{
    // The setter refuses an index outside the displays the GUI has.
    Init(0);
    set_displayIndex(displayIndex);
}

void Event::Finalize()
{
    if (m_Ptr != nullptr)
        Cleanup();
}

Vector2 Event::get_mousePosition()
{
    Vector2 value{};
    Internal_GetMousePosition(&value);
    return value;
}

Vector2 Event::get_delta()
{
    Vector2 value{};
    Internal_GetMouseDelta(&value);
    return value;
}

bool Event::get_isKeyEvent()
{
    const EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool Event::get_isPointerEvent()
{
    return int32_t(get_type()) < int32_t(EventType::KeyDown);
}

tollan::Ref<Event> Event::get_current()
{
    return Statics()->s_Current;
}

void Event::set_current(tollan::Ref<Event> value)
{
    Statics()->s_Current = value.Get();
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    StaticFields* statics = Statics();
    if (statics->s_MasterEvent == nullptr)
    {
        auto* made = static_cast<Event*>(static_cast<void*>(tollan::NewObject(Event::ManagedClass())));
        if (made == nullptr)
            return; // the runtime refused the allocation and said why; the current event stays as it was
        made->Construct(displayIndex);
        statics->s_MasterEvent = made;
    }
    Event* master = statics->s_MasterEvent.Get();
    // The engine takes the master's record back when its GUI goes; a new one is bound on the next use.
    if (master->m_Ptr == nullptr)
        master->Init(displayIndex);
    master->set_displayIndex(displayIndex);
    statics->s_Current = master;
    master->Internal_SetNativeEvent(master->m_Ptr);
}

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKeyEvent())
        hash = int32_t(get_keyCode());
    else if (get_isPointerEvent())
        hash = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(hash) * 37u) | get_modifiers();
}

bool Event::Equals(tollan::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == static_cast<tollan::Object*>(static_cast<void*>(this)))
        return true;
    if (tollan::GetObjectClass(other) != ManagedClass())
        return false;
    Event* that = static_cast<Event*>(static_cast<void*>(other));
    if (get_type() != that->get_type() ||
        (get_modifiers() & kComparedModifiers) != (that->get_modifiers() & kComparedModifiers))
        return false;
    if (get_isKeyEvent())
        return get_keyCode() == that->get_keyCode();
    if (get_isPointerEvent())
        return Vector2::IsEqual(get_mousePosition(), that->get_mousePosition());
    return false;
}

tollan::String* Event::ToString()
{
    const EventType type = get_type();
    const int32_t code = int32_t(type);
    if (get_isKeyEvent())
    {
        if (get_character() != 0)
            return Concat("Event:", code, "   Character:", int32_t(get_character()), "   Modifiers:", get_modifiers(),
                          "   KeyCode:", int32_t(get_keyCode()));
        return Concat("Event:", code, "   Modifiers:", get_modifiers(), "   KeyCode:", int32_t(get_keyCode()));
    }
    if (get_isPointerEvent())
        return Concat("Event:", code, "   Position:", get_mousePosition().ToString(), " Modifiers:", get_modifiers());
    if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
        return Concat("Event:", code, "  \"", get_commandName(), "\"");
    return Concat("Event:", code);
}
} // namespace QuarnEngine
