// The binary shader data fed arbitrary bytes, both as a blob (every record its index locates, as far as the
// first 64) and as one record: locating stays inside the input and reading never leaves its record.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (uint32_t i = 0; i < 64; ++i)
    {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        if (!LocateBinarySubProgram(data, size, i, begin, end))
            break;
        if (begin < data || end > data + size || end < begin)
            __builtin_trap();
        GetBinarySubProgramType(begin, end);
        std::unique_ptr<ParsedSubProgram> record(ReadBinarySubProgram(begin, end));
    }
    std::unique_ptr<ParsedSubProgram> whole(ReadBinarySubProgram(data, data + size));
    if (whole && whole->code.size() > size)
        __builtin_trap();
    // Keep the keyword registry small enough that later inputs still register names.
    if (GetShaderKeywordCount() >= kMaxShaderKeywords)
        CleanupShaderKeywords();
    return 0;
}
