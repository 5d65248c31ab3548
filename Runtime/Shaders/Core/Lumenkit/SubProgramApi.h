// Which sub-programs of a shader text belong to the running device: the parser keeps only those.
#pragma once

#include <cstdint>

/// Whether the sub-program named `name` is for another API than the renderer's (and so skipped). The
/// OpenGL family compares with the device's shader API names (SetDeviceShaderApiNames).
bool IsSubProgramForOtherApi(int32_t rendererType, const char* name);

/// The shader API names of the current GL device (for example "gles " or "gles3 "); the device installs
/// them when it starts and clears them (null, 0) when it goes. The texts must outlive their use.
void SetDeviceShaderApiNames(const char* const* names, int32_t count);
