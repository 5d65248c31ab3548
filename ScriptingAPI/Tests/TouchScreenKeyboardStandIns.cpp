// The stand-in engine keyboards registered as TouchScreenKeyboard's internal calls (before the test image is
// sealed), over the records of TouchScreenKeyboardStandIns.h.
#include "ScriptingAPI/Tests/TouchScreenKeyboardStandIns.h"

#include <string>

#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace KeyboardStandIns
{
// Plays the engine's on-screen keyboard for tests: each managed keyboard gets a heap record in its
// m_Ptr, and the internal calls read and write that record. Creating allocates it and destroying
// deletes it, so the other calls belong between the two. The two globals record what has no place
// in a record, the number of releases and the last hide-input value.
int gTouchScreenKeyboardReleased = 0;
// Starts at -1 for a value not set yet; a call makes it 0 or 1.
int32_t gHideInput = -1;

namespace
{
using QuarnEngine::TouchScreenKeyboard;
using QuarnEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;

// Copies the arguments and converts both strings, so the record keeps no reference to the caller's
// data.
void CreateKeyboard(TouchScreenKeyboard* self, TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
            tollan::String* text, tollan::String* placeholder)
{
    self->m_Ptr = new StandInKeyboard{*arguments, tollan::StringToUTF8(text), tollan::StringToUTF8(placeholder)};
}
void DestroyKeyboard(TouchScreenKeyboard* self)
{
    delete Of(self);
    ++gTouchScreenKeyboardReleased;
}
// Goes through c_str, so a text with a zero byte inside would end there.
tollan::String* GetKeyboardText(TouchScreenKeyboard* self) { return tollan::NewString(Of(self)->text.c_str()); }
void SetKeyboardText(TouchScreenKeyboard* self, tollan::String* value) { Of(self)->text = tollan::StringToUTF8(value); }
// Booleans cross as one byte each way.
void SetHideInput(bool value) { gHideInput = value ? 1 : 0; }
bool GetActive(TouchScreenKeyboard* self) { return Of(self)->active != 0; }
void SetActive(TouchScreenKeyboard* self, bool value) { Of(self)->active = value ? 1 : 0; }
bool GetDone(TouchScreenKeyboard* self) { return Of(self)->done != 0; }
bool GetCanceled(TouchScreenKeyboard* self) { return Of(self)->canceled != 0; }

void TouchScreenKeyboardRegisterStandIns()
{
    const std::string prefix = "QuarnEngine.TouchScreenKeyboard::";
    const auto add = [&](const char* name, const void* function) {
        tollan::RegisterInternalCall((prefix + name).c_str(), function);
    };
    // Names must match the managed declarations exactly. The casts drop the function types, so a
    // wrong parameter list would compile and fail only when called.
    add("TouchScreenKeyboard_InternalConstructorHelper", reinterpret_cast<const void*>(&CreateKeyboard));
    add("Destroy", reinterpret_cast<const void*>(&DestroyKeyboard));
    add("get_text", reinterpret_cast<const void*>(&GetKeyboardText));
    add("set_text", reinterpret_cast<const void*>(&SetKeyboardText));
    add("set_hideInput", reinterpret_cast<const void*>(&SetHideInput));
    add("get_active", reinterpret_cast<const void*>(&GetActive));
    add("set_active", reinterpret_cast<const void*>(&SetActive));
    add("get_done", reinterpret_cast<const void*>(&GetDone));
    add("get_wasCanceled", reinterpret_cast<const void*>(&GetCanceled));
}
} // namespace
} // namespace KeyboardStandIns

// Gives other files a way in, as the function it calls is local to this one.
void EngineApiTests::RegisterKeyboardStandIns()
{
    KeyboardStandIns::TouchScreenKeyboardRegisterStandIns();
}
