// The define-block cutter fed arbitrary sources: the input is split at its first NUL into a block name and a
// source. The extracted text and the remainder never hold more than the source, and a source without the
// name's "#ifdef" comes back whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Gfx/Core/Programs/ExtractDefineBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string name = split == std::string::npos ? std::string("VERTEX") : input.substr(0, split);
    const std::string source = split == std::string::npos ? input : input.substr(split + 1);
    std::string remainder;
    const std::string block = ExtractDefineBlock(name, source, &remainder);
    if (block.size() + remainder.size() > source.size())
        __builtin_trap();
    if (source.find("#ifdef " + name) == std::string::npos && (remainder != source || !block.empty()))
        __builtin_trap();
    return 0;
}
