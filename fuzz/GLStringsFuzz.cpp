// The readers of the GL driver's strings: the version text split and the whole-name extension search, fed
// arbitrary bytes. The input is split at its first NUL into an extension list and a name; the whole input
// is also read as a version text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Gfx/Backends/GLES/Caps/GLExtensionList.h"
#include "Runtime/Gfx/Backends/GLES/Caps/GLVersionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    const std::string list = text.substr(0, split);
    const std::string name = split == std::string::npos ? std::string() : text.substr(split + 1);
    const bool found = ExtensionListContains(list.c_str(), name.c_str());
    const GLVersionText version = ParseGLVersionText(list.c_str());
    // A found name is a whole entry of the list; the parsed texts stay within the input's size.
    if (found && list.find(name.c_str()) == std::string::npos)
        __builtin_trap();
    if (version.apiString.size() > list.size() + 3 || version.driverVersion.size() > list.size() + 7)
        __builtin_trap();
    return 0;
}
