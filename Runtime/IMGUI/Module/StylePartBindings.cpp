// "QuarnEngine.RectOffset::" and "QuarnEngine.GUIStyleState::" internal calls over the records their handles
// point at: a standalone handle's own record or one inside a style. Every getter and setter of a handle
// without a record raises System.NullReferenceException "GetRef"; Init and Cleanup never raise, and Cleanup
// frees only a record Init made.
#include "Runtime/IMGUI/Module/GUIBindings.h"

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/Interface/RectOffset.h"
#include "Runtime/IMGUI/Module/OwnedRecords.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Textures/Texture2D.h"

namespace StylePartCalls
{
using GUIRecords::CleanupRecord;
using GUIRecords::InitRecord;

// Returns a reference straight into the record the handle points at, so a write lands in a
// standalone record or in the style that holds it. The raise comes before a field is touched,
// which is why the accessors below need no check. Don't keep the reference beyond the call, since
// Cleanup deletes a standalone record.
RectOffset& Offset(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<RectOffset>(self, "GetRef");
}

GUIStyleState& State(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<GUIStyleState>(self, "GetRef");
}

int32_t get_left(ScriptingObjectPtr self) { return Offset(self).m_Left; }
// The value is stored as it comes, without clamping, so negative offsets are kept.
void set_left(ScriptingObjectPtr self, int32_t value) { Offset(self).m_Left = value; }
int32_t get_right(ScriptingObjectPtr self) { return Offset(self).m_Right; }
void set_right(ScriptingObjectPtr self, int32_t value) { Offset(self).m_Right = value; }
int32_t get_top(ScriptingObjectPtr self) { return Offset(self).m_Top; }
void set_top(ScriptingObjectPtr self, int32_t value) { Offset(self).m_Top = value; }
int32_t get_bottom(ScriptingObjectPtr self) { return Offset(self).m_Bottom; }
void set_bottom(ScriptingObjectPtr self, int32_t value) { Offset(self).m_Bottom = value; }

// The sums wrap as the managed int addition does.
int32_t get_horizontal(ScriptingObjectPtr self)
{
    const RectOffset& o = Offset(self);
    // Adding as uint32_t avoids signed overflow, which is undefined in C++. For example, left
    // 2147483647 and right 1 add to 2147483648, which converts back to -2147483648.
    return int32_t(uint32_t(o.m_Left) + uint32_t(o.m_Right));
}

int32_t get_vertical(ScriptingObjectPtr self)
{
    const RectOffset& o = Offset(self);
    return int32_t(uint32_t(o.m_Top) + uint32_t(o.m_Bottom));
}

// The state stores an instance ID, not a pointer, so the texture is looked up afresh on each call.
ScriptingObjectPtr GetBackgroundInternal(ScriptingObjectPtr self)
{
    // PPtr resolves (and loads) the texture; an ID naming no texture gives null.
    return TwinOf(static_cast<Texture2D*>(PPtr<Texture2D>(State(self).m_Background)));
}

ScriptingObjectPtr GetBackgroundInternalFromDeserialization(ScriptingObjectPtr self)
{
    // While a style is read nothing is loaded: only a texture already in memory is answered.
    ::Object* object = ::Object::IDToPointer(State(self).m_Background);
    // The ID may name an object of another type; dynamic_cast turns that into null, and a null
    // from the lookup passes through it as null too.
    return TwinOf(dynamic_cast<Texture2D*>(object));
}

void SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Resolving the handle first means that one without a record raises before the texture wrapper
    // is read.
    GUIStyleState& state = State(self);
    // Only the ID is stored, not a pointer to the texture; passing null clears the background to
    // kInstanceIDNone.
    state.m_Background = texture != nullptr ? GetInstanceIDFromScriptingWrapper(texture) : kInstanceIDNone;
}

void INTERNAL_get_textColor(ScriptingObjectPtr self, ColorRGBA* value)
{
    // The colour travels through a pointer, so two checks apply: first the handle, then the
    // address. With both missing, the handle's exception is the one raised.
    const GUIStyleState& state = State(self);
    *CheckScriptingArgumentNotNull(value) = state.m_TextColor;
}

void INTERNAL_set_textColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GUIStyleState& state = State(self);
    // The pointer is checked before the assignment, so a null argument leaves the stored colour as
    // it was.
    state.m_TextColor = *CheckScriptingArgumentNotNull(value);
}
} // namespace StylePartCalls

void RegisterStylePartBindings()
{
    using namespace StylePartCalls;
    // InitRecord and CleanupRecord are instantiated per record type, each type with its own
    // ownership table, so RectOffset's Cleanup looks among RectOffset records alone.
    RegisterBinding("QuarnEngine.RectOffset::Init", &InitRecord<RectOffset>);
    RegisterBinding("QuarnEngine.RectOffset::Cleanup", &CleanupRecord<RectOffset>);
    RegisterBinding("QuarnEngine.RectOffset::get_left", &get_left);
    RegisterBinding("QuarnEngine.RectOffset::set_left", &set_left);
    RegisterBinding("QuarnEngine.RectOffset::get_right", &get_right);
    RegisterBinding("QuarnEngine.RectOffset::set_right", &set_right);
    RegisterBinding("QuarnEngine.RectOffset::get_top", &get_top);
    RegisterBinding("QuarnEngine.RectOffset::set_top", &set_top);
    RegisterBinding("QuarnEngine.RectOffset::get_bottom", &get_bottom);
    RegisterBinding("QuarnEngine.RectOffset::set_bottom", &set_bottom);
    RegisterBinding("QuarnEngine.RectOffset::get_horizontal", &get_horizontal);
    RegisterBinding("QuarnEngine.RectOffset::get_vertical", &get_vertical);
    RegisterBinding("QuarnEngine.GUIStyleState::Init", &InitRecord<GUIStyleState>);
    RegisterBinding("QuarnEngine.GUIStyleState::Cleanup", &CleanupRecord<GUIStyleState>);
    RegisterBinding("QuarnEngine.GUIStyleState::GetBackgroundInternal", &GetBackgroundInternal);
    RegisterBinding("QuarnEngine.GUIStyleState::GetBackgroundInternalFromDeserialization",
                    &GetBackgroundInternalFromDeserialization);
    RegisterBinding("QuarnEngine.GUIStyleState::SetBackgroundInternal", &SetBackgroundInternal);
    RegisterBinding("QuarnEngine.GUIStyleState::INTERNAL_get_textColor", &INTERNAL_get_textColor);
    RegisterBinding("QuarnEngine.GUIStyleState::INTERNAL_set_textColor", &INTERNAL_set_textColor);
}
