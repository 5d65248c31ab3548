// The current GUI event: one managed event, made on first use.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::Ref<Event> Event::get_current()
{
    StaticFields* statics = Statics();
    if (statics->s_Current == nullptr)
        statics->s_Current = static_cast<Event*>(static_cast<void*>(tollan::NewObject(Event::ManagedClass())));
    return statics->s_Current;
}
} // namespace QuarnEngine
