// Legacy animation bindings: `this` is resolved with GetNativeOrThrow, then the state is played by name.
#include "Runtime/Scripting/Bindings/Animation/LegacyAnimationBindings.h"

#include <cstdint>

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Scripting/NativeOfWrapper.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
ScriptingBool Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr animation, int32_t mode)
{
    return GetNativeOrThrow<Animation>(self)->Play(ScriptingStringArg{animation}.ToUTF8(), mode) ? 1 : 0;
}
} // namespace

void RegisterLegacyAnimationBindings()
{
    RegisterBinding("QuarnEngine.Animation::Play", &Animation_Play);
}
