// The keyword string reader fed arbitrary bytes: every name it enables reads back in the set's string, and the
// registry never holds more than its 128 names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "fuzz/FuzzCoreRuntime.h"

/// Every refused name past the table's size is reported with the whole table: kept off the run's log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzCoreRuntime(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ShaderKeywordSet set;
    ShaderKeywordSetFromString(text, set);
    std::string back;
    ShaderKeywordSetToString(set, back);
    ShaderKeywordSet again;
    ShaderKeywordSetFromString(back, again);
    if (GetShaderKeywordCount() > kMaxShaderKeywords)
        __builtin_trap();
    // Names without spaces or NULs read back into the same set (127 stands for every refused name).
    if (text.find('\0') == std::string::npos && again != set)
        __builtin_trap();
    // Keep the registry small enough that later inputs still register names.
    if (GetShaderKeywordCount() >= kMaxShaderKeywords)
        CleanupShaderKeywords();
    return 0;
}
