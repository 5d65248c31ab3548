// The legacy animation component's managed logic: the one-argument play and the walk over its states.
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Plays a clip with the StopSameLayer mode and walks the component's states by index.
// GetEnumerator ties a new Enumerator to this component, and MoveNext must return true before
// get_Current is read.
bool Animation::PlayDefaultMode(tollan::String* animation)
{
    return Play(animation, PlayMode::StopSameLayer);
}

tollan::Ref<Enumerator> Animation::GetEnumerator()
{
    auto* enumerator = static_cast<Enumerator*>(tollan::NewObject(Enumerator::ManagedClass()));
    enumerator->Construct(this);
    return enumerator;
}

// QuarnEngine.Animation/Enumerator

void Enumerator::Construct(tollan::Ref<Animation> outer)
{
    m_Outer = outer;
    // The position starts before the first state, so the first MoveNext lands on index 0.
    m_CurrentIndex = -1;
}

tollan::Object* Enumerator::get_Current()
{
    if (m_Outer == nullptr)
        RaiseRuntimeNullReference();
    return m_Outer->GetStateAtIndex(m_CurrentIndex).Get();
}

bool Enumerator::MoveNext()
{
    if (m_Outer == nullptr)
        RaiseRuntimeNullReference();
    ++m_CurrentIndex;
    // The count is read again at each step. With two states the index goes 0, 1, 2, and the third
    // call returns false.
    return m_CurrentIndex < m_Outer->GetStateCount();
}

void Enumerator::Reset()
{
    m_CurrentIndex = -1;
}
} // namespace QuarnEngine
