// Response header text from a server through the header parser: every name holds no colon and no line break,
// every value no line break and no leading blank, and formatting the map and parsing that gives the same map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Network/WebRequest/HeaderMaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parser reads NUL-terminated text: the input up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CaseInsensitiveHeaderMap map;
    if (ParseHeaderText(map, text.c_str()) != 0)
        __builtin_trap();
    for (const auto& [name, value] : map)
    {
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        if (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
            __builtin_trap();
    }
    CaseInsensitiveHeaderMap again;
    ParseHeaderText(again, FormatHeaderText(map).c_str());
    if (again != map)
        __builtin_trap();
    return 0;
}
