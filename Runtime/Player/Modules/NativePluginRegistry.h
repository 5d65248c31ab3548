// The native plug-in registry: the plug-ins linked into the program, in registration order, each with the
// function that lists its audio effect definitions. The audio effect host reads it when it rescans.
#pragma once

#include <cstdint>

struct AudioEffectDefinition;

/// Lists a plug-in's effect definitions: stores the address of its array of definition pointers in
/// `definitions` and returns their count.
using NativePluginEffectLister = int32_t (*)(AudioEffectDefinition*** definitions);

/// Adds a plug-in; a null lister is ignored. Main thread.
void RegisterNativePlugin(NativePluginEffectLister lister);
/// Removes every registration of the lister.
void UnregisterNativePlugin(NativePluginEffectLister lister);
int32_t GetNativePluginCount();
/// The lister of plug-in `index` in registration order; null outside the range.
NativePluginEffectLister GetNativePluginEffectLister(int32_t index);
