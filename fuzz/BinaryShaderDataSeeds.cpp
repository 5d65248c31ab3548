// Writes the seed corpus of the binary shader data target with the tools writer: blobs of one to three
// records, and single records on their own.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Tools/BinaryShaderWriter/BinaryShaderWriter.h"

namespace
{
// Creates or replaces one seed file. True means that every byte was accepted and the close
// succeeded.
bool Write(const std::string& folder, int index, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/seed" + std::to_string(index);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the expression so that it also runs after a short write. Its result
    // counts because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

std::vector<uint8_t> Record(int32_t type, const std::string& code, const char* keywords, bool full)
{
    ParsedSubProgram p;
    p.programType = type;
    // Copies the characters without a terminating zero.
    p.code.assign(reinterpret_cast<const uint8_t*>(code.data()),
                  reinterpret_cast<const uint8_t*>(code.data()) + code.size());
    ShaderKeywordSetFromString(keywords, p.keywords);
    // Bound in both forms, so even the small record has a binding.
    p.bindings.Bind(0, 0);
    if (full)
    {
        // The full form adds entries to six lists. The constant buffer and its binding share the
        // name Globals.
        p.bindings.Bind(3, 2);
        p.vectors.push_back({"_Color", 0, 0, 4});
        p.matrices.push_back({"_Object2World", 0, 4, 4});
        p.constantBuffers.push_back({"Globals", {{"_Tint", 0, 16, 3}}, {{"_Proj", 0, 32, 4}}, 100});
        p.textures.push_back({"_MainTex", 0, -1, 2});
        p.textures.push_back({"_Env", 1, 3, 4});
        p.constantBufferBindings.push_back({"Globals", 2});
        p.buffers.push_back({"_Particles", 5});
    }
    std::vector<uint8_t> out;
    WriteBinarySubProgram(p, out);
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> small = Record(4, "void main(){}", "", false);
    const std::vector<uint8_t> full = Record(5, "#ifdef VERTEX\nvoid main(){}\n#endif\n", "FOG_LINEAR A_B", true);
    const std::vector<uint8_t> other = Record(6, "abc", "SPOT", true);
    // The position gives the file name: seed0 to seed3 are blobs, of which seed3 has no records,
    // and seed4 and seed5 are lone records.
    const std::vector<std::vector<uint8_t>> seeds = {
        WriteBinaryShaderBlob({small}),
        WriteBinaryShaderBlob({full, other}),
        WriteBinaryShaderBlob({small, full, other}),
        WriteBinaryShaderBlob({}),
        small,
        full,
    };
    int index = 0;
    // Stops at the first file that fails, leaving the earlier ones in place.
    for (const std::vector<uint8_t>& seed : seeds)
        if (!Write(argv[1], index++, seed))
            return 1;
    return 0;
}
