/*
 * Looks names up with dlsym in a handle that dlopen gives for the program itself.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLProcAddress.h"

#include <dlfcn.h>

void* GetGLProcAddress(const char* name)
{
    static void* const s_Program = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    if (s_Program == nullptr || name == nullptr)
        return nullptr;
    return dlsym(s_Program, name);
}
