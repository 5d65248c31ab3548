// "QuarnEngine.GUIClip::" internal calls over the clip stack of the current display's GUI state. Without
// display states (no module) they do nothing and a point or matrix read back is left as it was.
#include "Runtime/IMGUI/Module/GUIBindings.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace GUIClipCalls
{
GUIDisplayState* CurrentState()
{
    // Looked up afresh in each call, so a push and its pop act on the same stack only while the
    // same display stays current.
    return GUIStatesExist() ? &GetCurrentGUIDisplayState() : nullptr;
}

void Push(const Rectf* rect, const Vector2f* scroll, const Vector2f* drawOffset, ScriptingBool offsetFromMatrix)
{
    // All three arguments are copied before the state is looked up, so they are checked even when
    // there is no stack to push on.
    const Rectf pushed = *CheckScriptingArgumentNotNull(rect);
    const Vector2f scrollBy = *CheckScriptingArgumentNotNull(scroll);
    const Vector2f offset = *CheckScriptingArgumentNotNull(drawOffset);
    // The state's current event goes along with each change to the stack, here and in Pop and
    // SetMatrix. It is dereferenced, so a state must hold an event.
    if (GUIDisplayState* state = CurrentState())
        GUIClipPush(state->clip, *state->currentEvent, pushed, scrollBy, offset, offsetFromMatrix != 0);
}

void Pop()
{
    if (GUIDisplayState* state = CurrentState())
        GUIClipPop(state->clip, *state->currentEvent);
}

void Unclip(Vector2f* point)
{
    Vector2f* inOut = CheckScriptingArgumentNotNull(point);
    // The point is converted in place: the same memory supplies the input and takes the result.
    if (GUIDisplayState* state = CurrentState())
        *inOut = GUIClipUnclipPoint(state->clip, *inOut);
}

void GetMatrix(Matrix4x4f* value)
{
    Matrix4x4f* out = CheckScriptingArgumentNotNull(value);
    // Only reads the stack, so no event is needed.
    if (GUIDisplayState* state = CurrentState())
        *out = state->clip.matrix;
}

void SetMatrix(const Matrix4x4f* value)
{
    const Matrix4x4f matrix = *CheckScriptingArgumentNotNull(value);
    if (GUIDisplayState* state = CurrentState())
        GUIClipSetMatrix(state->clip, *state->currentEvent, matrix);
}
} // namespace GUIClipCalls

void RegisterGUIClipBindings()
{
    using namespace GUIClipCalls;
    // The registered names differ from the functions' own: those taking pointers carry an
    // INTERNAL_CALL_ prefix, and Pop, without arguments, has none.
    RegisterBinding("QuarnEngine.GUIClip::INTERNAL_CALL_Push", &Push);
    RegisterBinding("QuarnEngine.GUIClip::Pop", &Pop);
    RegisterBinding("QuarnEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &Unclip);
    RegisterBinding("QuarnEngine.GUIClip::INTERNAL_CALL_GetMatrix", &GetMatrix);
    RegisterBinding("QuarnEngine.GUIClip::INTERNAL_CALL_SetMatrix", &SetMatrix);
}
