// The GLSL stage cutter of the GL programs fed arbitrary program texts (they come from asset files): every
// stage text is at most the shared text plus its block, so no longer than the source, and the default
// precision of a fragment text is put in front of its body, which stays whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Gfx/GLES/Programs/GlslStageTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::string texts[6];
    CutGlslStages(source, texts);
    if (!texts[0].empty())
        __builtin_trap();
    for (int stage = 1; stage < 6; ++stage)
        if (texts[stage].size() > source.size())
            __builtin_trap();
    const std::string& fragment = texts[2];
    const std::string withPrecision = AddDefaultFragmentPrecision(fragment, (size & 1) != 0);
    if (withPrecision.size() < fragment.size())
        __builtin_trap();
    // Only a line is ever inserted: the text's end is untouched.
    const size_t tail = fragment.size() < 16 ? fragment.size() : 16;
    if (withPrecision.compare(withPrecision.size() - tail, tail, fragment, fragment.size() - tail, tail) != 0)
        __builtin_trap();
    return 0;
}
