/*
 * Turns shader text into a loaded Shader for tests by way of the stored form, so the object's own
 * reading code runs. The text is built into a program blob, laid out by hand as the bytes of a
 * stored shader, passed through a memory cache and read back into a new object. Awakening and
 * parsing follow the read. A second function supplies the text of a sky pass around a fragment
 * snippet, to be placed in such a shader text.
 */
#include "Tools/TestSupport/StoredShaderFromText.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tools/DataBuilder/ShaderProgramBlob.h"

// Failed expectations mark the test as failed but do not stop this function, so a shader may come
// back even after a build or read error. The result is null when no Shader could be produced.
Shader* StoredShaderFromText(const std::string& text)
{
    ShaderProgramBlob programs;
    std::string error;
    EXPECT_TRUE(BuildShaderProgramBlob(text, programs, error)) << error;
    const std::vector<uint8_t> compressed = CompressShaderProgramBlob(programs.blob);
    std::vector<uint8_t> bytes;
    // Appends the value low byte first, independent of the host.
    const auto word = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    const auto align = [&bytes] {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    // Length, characters, then zeros to a multiple of four. "Sky" takes 8 bytes: 3 as a word, the
    // three letters and one zero. The length does not count the padding.
    const auto string = [&](const std::string& value) {
        word(uint32_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        align();
    };
    // From here on the order and padding must match what the shader's read expects, as the bytes
    // carry no field names.
    string("Sky");
    string(programs.text);
    string("Sky.shader");
    // The size before compression comes first, then the size of the bytes that actually follow.
    word(uint32_t(programs.blob.size()));
    word(uint32_t(compressed.size()));
    bytes.insert(bytes.end(), compressed.begin(), compressed.end());
    align();
    word(0);       // no dependencies
    bytes.push_back(1); // baked
    align();

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    // Sent one byte at a time, so the layout made above reaches the sink without further padding.
    for (uint8_t byte : bytes)
        writer.Transfer(byte, "byte");
    // Writing is finished before the sink's blocks and size are handed to the reader.
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    // The cast also yields null when the produced object is of another type.
    auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (shader == nullptr)
        return nullptr;
    // The order matters: the read fills the object, and only then can it be awakened and its text
    // parsed.
    shader->TransferRead(reader);
    EXPECT_FALSE(reader.HasFailed());
    shader->AwakeOnLoadingThread();
    shader->ParseIfNeeded();
    return shader;
}

// The snippet is a run of GLSL statements placed inside the fragment main. It can use dir,
// lightPosition and lightColour and must assign colour, which is declared without a value and then
// written out.
std::string TestSkyPass(const std::string& fragment)
{
    // Both stages share one string, and the VERTEX and FRAGMENT defines select the part to
    // compile. The xlv_ names have to agree between the two, since they link the stages.
    const std::string code = "#ifdef VERTEX\n#version 300 es\n"
                             "in vec4 _glesVertex;\n"
                             "uniform highp mat4 glstate_matrix_mvp;\n"
                             "uniform highp vec4 _WorldSpaceLightPos0;\n"
                             "uniform highp vec4 _LightColor0;\n"
                             "out highp vec3 xlv_DIR;\n"
                             "out highp vec4 xlv_LIGHTPOS;\n"
                             "out highp vec4 xlv_LIGHTCOLOR;\n"
                             "void main () { xlv_DIR = _glesVertex.xyz; xlv_LIGHTPOS = _WorldSpaceLightPos0; "
                             "xlv_LIGHTCOLOR = _LightColor0; gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n#version 300 es\n"
                             "out highp vec4 _glesFragData;\n"
                             "in highp vec3 xlv_DIR;\n"
                             "in highp vec4 xlv_LIGHTPOS;\n"
                             "in highp vec4 xlv_LIGHTCOLOR;\n"
                             "void main () { highp vec3 dir = normalize(xlv_DIR); highp vec4 lightPosition = xlv_LIGHTPOS; "
                             "highp vec4 lightColour = xlv_LIGHTCOLOR; highp vec4 colour; " +
                             fragment + " _glesFragData = colour; }\n#endif\n";
    // The two vectors are bound under the uniform names used in the vertex code, so a rename must
    // be made in both places. The "fp" program is empty because the "vp" string already holds the
    // fragment stage. The result is a single Pass block, not a whole shader.
    return "Pass { Cull Off ZWrite Off Program \"vp\" { SubProgram \"gles3 \" { Vector 0 [_WorldSpaceLightPos0] "
           "Vector 1 [_LightColor0] \"" + code + "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"\" } } } ";
}
