// ShaderProgramBlob: turns a shader text's inline GLSL sub-programs into the program blob a stored shader
// carries. Inline program text has no GPU program type, so each sub-program block gets a "GpuProgramIndex"
// entry naming its record in the blob, whose type comes from the block's API name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderProgramBlob
{
    /// The name the text gives its shader.
    std::string name;
    /// The text with a "GpuProgramIndex N" entry at the start of every sub-program block.
    std::string text;
    /// The uncompressed blob: record N is the sub-program of the N-th block, in text order.
    std::vector<uint8_t> blob;
};

/// GPU program type of a sub-program block's API name: "gles3 " 4, "gles " 5 (whole word, spaces as given);
/// 0 for an API this engine has no GLSL device for.
int32_t GpuProgramTypeForApi(const std::string& api);

/// False with `error` set when the text does not parse cleanly, a block names no known API or already has
/// an index, or a block's record cannot be matched.
bool BuildShaderProgramBlob(const std::string& text, ShaderProgramBlob& out, std::string& error);

/// LZ4-compresses `blob` for a stored shader's program blob; empty for an empty blob.
std::vector<uint8_t> CompressShaderProgramBlob(const std::vector<uint8_t>& blob);
