// The GLSL stage cutter of the GL programs fed arbitrary program texts (they come from asset files): every
// stage text is at most the shared text plus its block, so no longer than the source, and the default
// precision of a fragment text is one line put between its directives and its body, which both stay whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Gfx/Backends/GLES/Programs/GlslStageTexts.h"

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
    const bool highp = (size & 1) != 0;
    const std::string withPrecision = AddDefaultFragmentPrecision(fragment, highp);
    if (withPrecision != fragment)
    {
        // Taking the inserted line out again gives the text back (with a line end after a last directive).
        const std::string line = highp ? "precision highp float;\n" : "precision mediump float;\n";
        const size_t at = withPrecision.find(line);
        if (at == std::string::npos)
            __builtin_trap();
        const std::string back = withPrecision.substr(0, at) + withPrecision.substr(at + line.size());
        if (back != fragment && back != fragment + "\n")
            __builtin_trap();
    }
    return 0;
}
