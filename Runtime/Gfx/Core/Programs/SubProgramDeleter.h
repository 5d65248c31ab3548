// The deleter of shader sub-programs: devices destroy sub-programs through it, the shader runtime above this
// layer installs it.
#pragma once

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

using SubProgramDeleter = void (*)(SubProgram* subProgram);

/// Installs the deleter (null removes it).
void SetSubProgramDeleter(SubProgramDeleter deleter);
/// Destroys and frees `subProgram` with the installed deleter; null, or no deleter installed, does nothing.
void DeleteSubProgram(SubProgram* subProgram);
