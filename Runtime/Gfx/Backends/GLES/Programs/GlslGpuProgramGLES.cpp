// Building GL programs from combined GLSL texts, reflecting their uniforms, and applying values buffers.
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslStageTexts.h"
#include "Runtime/Gfx/Core/Programs/ExtractDefineBlock.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"

namespace
{
/// The dispatch's stage indices by program stage (vertex, fragment, geometry, hull, domain).
constexpr int kDispatchStage[6] = {-1, 0, 4, 3, 1, 2};

// One vertex input under its two GLSL spellings. The location is the GL attribute index, and the
// channel is the vertex channel feeding it, with -1 for none.
struct AttributeName
{
    const char* legacy;
    const char* input;
    int location;
    int channel;
};
// The row number is itself data: CompileAndLink passes it to VertexChannelMap::Bind as the slot.
// Row 3 has no location, so from row 4 on the location is the slot minus one; in_TEXCOORD0 is slot
// 4 at location 3. Inserting or reordering rows changes the slots.
constexpr AttributeName kAttributes[12] = {
    {"_glesVertex", "in_POSITION0", 0, 0},
    {"_glesColor", "in_COLOR0", 1, 2},
    {"_glesNormal", "in_NORMAL0", 2, 1},
    {"_gles_unused__", "_gles_unused__", -1, -1},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, 3},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, 4},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, 5},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, 6},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, -1},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, -1},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, -1},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, -1},
};

// Pairs of GLSL name and engine name. The whole name is compared, index and member included, so
// "_glesLightSource[1].diffuse" matches its own row only.
const char* const kBuiltinUniforms[][2] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"_glesLightSource[0].diffuse", "quarn_LightColor0"},
    {"_glesLightSource[1].diffuse", "quarn_LightColor1"},
    {"_glesLightSource[2].diffuse", "quarn_LightColor2"},
    {"_glesLightSource[3].diffuse", "quarn_LightColor3"},
    {"_glesLightSource[0].position", "quarn_LightPosition0"},
    {"_glesLightSource[1].position", "quarn_LightPosition1"},
    {"_glesLightSource[2].position", "quarn_LightPosition2"},
    {"_glesLightSource[3].position", "quarn_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "quarn_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "quarn_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "quarn_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "quarn_SpotDirection3"},
    {"_glesLightSource[0].atten", "quarn_LightAtten0"},
    {"_glesLightSource[1].atten", "quarn_LightAtten1"},
    {"_glesLightSource[2].atten", "quarn_LightAtten2"},
    {"_glesLightSource[3].atten", "quarn_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

/// The engine name a GLSL uniform registers under.
std::string LookupBuiltinUniformName(const std::string& name)
{
    for (const auto& entry : kBuiltinUniforms)
        if (name == entry[0])
            return entry[1];
    // The prefix is 11 characters long and is cut off, so "hlslcc_zcmp_ShadowMap" registers as
    // "_ShadowMap".
    if (name.rfind("hlslcc_zcmp", 0) == 0)
        return name.substr(11);
    return name;
}

// A plain substring search with no notion of GLSL words: text inside a comment or a longer
// identifier counts as well.
bool Contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

/// Reads values buffers without ever reading past their end.
class BufferReader
{
public:
    BufferReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // Copies the bytes out and advances, or leaves `out` untouched and fails. Copying with memcpy
    // means entries need no alignment in the buffer.
    bool Read(void* out, size_t bytes)
    {
        // The offset never exceeds the size, so the subtraction cannot wrap, whereas offset plus
        // bytes could. With 20 bytes and offset 16, a 4-byte read succeeds and the next one fails,
        // as 4 > 0.
        if (m_Failed || m_Data == nullptr || bytes > m_Size - m_Offset)
        {
            m_Failed = true;
            return false;
        }
        std::memcpy(out, m_Data + m_Offset, bytes);
        m_Offset += bytes;
        return true;
    }
    bool ReadInt(int32_t& value) { return Read(&value, sizeof(value)); }
    bool Failed() const { return m_Failed; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
    // Once set it stays set, so after one short read the later ones fail too and a single check at
    // the end is enough.
    bool m_Failed = false;
};
} // namespace

// Builds the program, fills the parameters in `out`, then sizes the uniform cache from them. The
// object is marked unsupported before the work starts and cleared only on the last line, so each
// early return after that leaves it unsupported. An empty source returns before the mark and makes
// no GL objects.
GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& source, CreateGpuProgramOutput& out,
                                       const char* shaderName)
{
    m_Kind = kGpuProgramKindGLSL;
    if (source.empty())
        return;
    m_NotSupported = true;
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    VertexChannelMap& channels = out.GetChannels();
    if (device == nullptr || !BuildFromSource(device->GetDispatch(), source, channels))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n",
                      shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown>");
        return;
    }
    GpuProgramParameters& params = out.GetParams();
    if (!PrepareParameters(*device, params))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n",
                      shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown>");
        return;
    }
    // Finds the highest location among single vectors and scalars; matrices and arrays are not
    // cached and do not count.
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& p : params.GetValues())
        if (p.isMatrix == 0 && p.rows <= 1 && p.arraySize == 1 && p.index > highest)
            highest = p.index;
    // Each location gets 16 bytes, enough for four components: a highest location of 6 gives 112
    // bytes, and none gives an empty cache. The 0xFF fill makes the first upload to a location
    // differ from the cache, unless the value's own bits are all ones.
    m_UniformCache.assign(size_t(highest + 1) * 16, 0xFF);
    // The limit is the smaller of the device's units and 32, so a device with 48 units still
    // refuses a program with 33 textures.
    const int units = std::min(device->GetDispatch().GetCaps().maxTextureUnits, 32);
    if (int(params.GetTextures().size()) > units)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                      shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown>");
        return;
    }
    m_NotSupported = false;
}

// Without a device there is no dispatch to delete through, and the GL names are simply dropped.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    GfxDeviceGLES* device = GetRealGfxDeviceGLES();
    if (device == nullptr)
        return;
    // Comes first because the device may still refer to this program by address, which is about to
    // become invalid.
    device->ForgetBuiltinMatrixUpload(this);
    GLDispatchGLES& dispatch = device->GetDispatch();
    // A stage that failed to compile holds kGLDeletedName here, which DeleteShader ignores.
    for (GLuint& shader : m_Shaders)
        if (shader != 0)
            dispatch.DeleteShader(shader);
    if (m_Program != 0)
        dispatch.DeleteProgram(m_Program);
}

// Second attempt at a fragment shader that failed to compile. It returns true only when the
// rewritten text compiles, and the new shader then stands in m_Shaders for the link step.
bool GlslGpuProgramGLES::RetryFragmentWithCubeLodWorkaround(GLDispatchGLES& dispatch, const std::string& fragment)
{
    // The texture-LOD extension of the PowerVR family fails cube lookups with a level or gradients.
    if (!dispatch.GetCaps().gles.isPowerVR)
        return false;
    std::string rewritten = fragment;
    // When nothing was rewritten, the same text would only fail again, so no second compilation is
    // tried.
    if (!RewriteCubeLodLookups(rewritten))
        return false;
    ConsolePrintf("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
    ConsolePrintf("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
    ConsolePrintf("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
                  "workaround.\n");
    GLuint& shader = m_Shaders[kGlslStageFragment];
    // Overwriting the name loses nothing: the failed CheckShader has already deleted the old
    // shader.
    shader = dispatch.CompileShader(kDispatchStage[kGlslStageFragment], rewritten.c_str());
    return dispatch.CheckShader(shader);
}

bool GlslGpuProgramGLES::BuildFromSource(GLDispatchGLES& dispatch, const std::string& source,
                                         VertexChannelMap& channels)
{
    std::string texts[6];
    CutGlslStages(source, texts);
    return CompileAndLink(dispatch, texts, channels);
}

// Compiles the stages, checks them, places the vertex inputs, links, and records what the linked
// program reports. On failure the shaders stay in m_Shaders for the destructor to delete, while
// m_Program is left at 0.
bool GlslGpuProgramGLES::CompileAndLink(GLDispatchGLES& dispatch, const std::string texts[6],
                                        VertexChannelMap& channels)
{
    const GraphicsCaps& caps = dispatch.GetCaps();
    const std::string& vertex = texts[kGlslStageVertex];
    if (!vertex.empty())
    {
        // Refusing the text leaves the vertex shader at 0, which ends the build at the check for
        // both required stages below.
        if (caps.gles.vertexTextures == 0 && (Contains(vertex, "texture2D") || Contains(vertex, "tex2D")))
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        else
            m_Shaders[kGlslStageVertex] = dispatch.CompileShader(kDispatchStage[kGlslStageVertex], vertex.c_str());
    }
    // GLSL ES gives fragment shaders no default float precision, so a text that declares none
    // would not compile. An empty text stays empty, so that no shader is made for it.
    const std::string fragment = dispatch.GetLevel() == 1 && !texts[kGlslStageFragment].empty()
                                     ? AddDefaultFragmentPrecision(texts[kGlslStageFragment], true)
                                     : texts[kGlslStageFragment];
    if (!fragment.empty())
        m_Shaders[kGlslStageFragment] = dispatch.CompileShader(kDispatchStage[kGlslStageFragment], fragment.c_str());
    // Optional stages the device cannot run are skipped without an error and keep shader 0, so the
    // program is linked without them.
    for (int stage : {kGlslStageGeometry, kGlslStageHull, kGlslStageDomain})
    {
        if (texts[stage].empty())
            continue;
        if (stage == kGlslStageGeometry && !caps.gles.hasGeometryShaders)
            continue;
        if (stage != kGlslStageGeometry && !caps.gles.hasTessellation)
            continue;
        m_Shaders[stage] = dispatch.CompileShader(kDispatchStage[stage], texts[stage].c_str());
    }
    // Statuses are read only after all compilations have been issued: asking for one makes the
    // driver finish that shader, which would prevent it from working on several at once.
    for (int stage = 0; stage < 6; ++stage)
    {
        GLuint& shader = m_Shaders[stage];
        if (shader == 0 || dispatch.CheckShader(shader))
            continue;
        // Only the fragment stage has a second chance; a failure in another stage ends the build.
        if (stage != kGlslStageFragment || !RetryFragmentWithCubeLodWorkaround(dispatch, fragment))
            return false;
    }
    if (m_Shaders[kGlslStageVertex] == 0 || m_Shaders[kGlslStageFragment] == 0)
        return false;

    const GLEntryPoints& gl = dispatch.gl;
    // The stages go in pipeline order, with hull as GL's tessellation control and domain as its
    // tessellation evaluation stage. Absent ones pass as 0.
    m_Program = dispatch.CreateProgram(m_Shaders[kGlslStageVertex], m_Shaders[kGlslStageHull],
                                       m_Shaders[kGlslStageDomain], m_Shaders[kGlslStageGeometry],
                                       m_Shaders[kGlslStageFragment]);
    // Vertex inputs by name.
    const int maxAttributes = caps.gles.maxVertexAttributes;
    bool tooMany = false;
    // Attribute locations count only from the next link, so this must stay ahead of LinkProgram. A
    // text containing "in_TEXCOORD1" matches slot 5: the name is bound to location 4, and channel
    // 4 to slot 5.
    for (int slot = 0; slot < 12 && !tooMany; ++slot)
    {
        const AttributeName& attribute = kAttributes[slot];
        for (const char* name : {attribute.legacy, attribute.input})
        {
            if (!Contains(vertex, name) || attribute.location < 0)
                continue;
            // Locations start at 0, so with 8 attributes location 7 (in_TEXCOORD4) still fits and
            // 8 (in_TEXCOORD5) is refused. A refusal also skips the two special inputs below.
            if (attribute.location >= maxAttributes)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                tooMany = true;
                break;
            }
            gl.glBindAttribLocation(m_Program, GLuint(attribute.location), name);
            // Inputs without a channel, such as in_TEXCOORD4, still get their location but no
            // entry in the channel map.
            if (attribute.channel >= 0)
                channels.Bind(attribute.channel, slot);
            if (attribute.legacy == attribute.input)
                break;
        }
    }
    // The tessellation position takes the place of the ordinary one: channel 0, slot 0, location
    // 0.
    if (!tooMany && Contains(vertex, "INTERNALTESSPOS"))
    {
        channels.Bind(0, 0);
        gl.glBindAttribLocation(m_Program, 0,
                                Contains(vertex, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    if (!tooMany && Contains(vertex, "TANGENT"))
    {
        // The tangent has no fixed place and takes the first slot from 6 up whose bit in
        // targetMask is clear. With in_TEXCOORD2 in slot 6 and in_TEXCOORD3 unused, that is slot
        // 7, at location 6 by the table's slot-minus-one rule.
        for (int slot = 6; slot <= 26; ++slot)
        {
            if ((channels.targetMask & (1u << slot)) != 0)
                continue;
            channels.Bind(7, slot);
            gl.glBindAttribLocation(m_Program, GLuint(slot - 1), Contains(vertex, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    dispatch.LinkProgram(m_Program);
    if (!dispatch.CheckProgram(m_Program))
    {
        if (m_Program != 0 && m_Program != kGLDeletedName)
            dispatch.DeleteProgram(m_Program);
        // CheckProgram has left kGLDeletedName here, but ApplyParameterBuffer and the destructor
        // recognise "no program" by 0.
        m_Program = 0;
        return false;
    }
    m_Stages[kGlslStageVertex] = m_Stages[kGlslStageFragment] = true;
    for (int stage : {kGlslStageGeometry, kGlslStageHull, kGlslStageDomain})
        m_Stages[stage] = m_Shaders[stage] != 0;
    // GL reports this count only for a linked program with a control stage. It is kept because
    // each BindProgram call passes it on.
    if (m_Stages[kGlslStageHull])
        gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    // Translates GL's input primitive into the engine's own topology number, which is a different
    // numbering: GL_TRIANGLES is 4 in GL and stored as 0. Inputs with adjacency reach the default
    // case, and the program is refused.
    if (m_Stages[kGlslStageGeometry])
    {
        GLint type = 0;
        gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &type);
        switch (type)
        {
        case GL_POINTS:
            m_GeometryTopology = 5;
            break;
        case GL_LINES:
            m_GeometryTopology = 3;
            break;
        case GL_LINE_STRIP:
            m_GeometryTopology = 4;
            break;
        case GL_TRIANGLES:
            m_GeometryTopology = 0;
            break;
        case GL_TRIANGLE_STRIP:
            m_GeometryTopology = 1;
            break;
        default:
            LogMessageAt("GLSL shader program has a geometry shader with unsupported primitive input type", __LINE__,
                         kLogModeError);
            dispatch.DeleteProgram(m_Program);
            m_Program = 0;
            return false;
        }
    }
    return true;
}

// Reflects the linked program into `params`: uniform blocks first, then uniforms, since a block
// member has to find its block already registered. Returns false only for a uniform name too long
// for the buffer, and the constructor then leaves the program unsupported.
bool GlslGpuProgramGLES::PrepareParameters(GfxDeviceGLES& device, GpuProgramParameters& params)
{
    GLDispatchGLES& dispatch = device.GetDispatch();
    const GLEntryPoints& gl = dispatch.gl;
    const GraphicsCaps& caps = dispatch.GetCaps();
    // glUniform1i writes to the current program, so this one must be bound before the sampler
    // units are assigned below.
    device.BindProgram(m_Program, UsesPatches(), m_PatchVertices);
    constexpr GLsizei kNameBytes = 1024;
    char name[kNameBytes];
    // The entry point is tested as well as the capability, so a context that lacks the function
    // never calls through a null pointer.
    const bool uniformBuffers = caps.gles.hasUniformBuffers && gl.glGetActiveUniformBlockiv != nullptr;
    GLint blockCount = 0;
    if (uniformBuffers)
        gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    // Maps GL's block index to the index AddConstantBuffer returned; the two need not agree.
    std::vector<int> blockOfGLIndex;
    for (GLint i = 0; i < blockCount; ++i)
    {
        GLsizei length = 0;
        gl.glGetActiveUniformBlockName(m_Program, GLuint(i), kNameBytes, &length, name);
        GLint size = 0;
        gl.glGetActiveUniformBlockiv(m_Program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        blockOfGLIndex.push_back(params.AddConstantBuffer(name, size, i));
        // Block i is tied to binding point i, so block 2 reads the buffer bound at point 2.
        gl.glUniformBlockBinding(m_Program, GLuint(i), GLuint(i));
    }
    GLint uniformCount = 0;
    gl.glGetProgramiv(m_Program, GL_ACTIVE_UNIFORMS, &uniformCount);
    int textureUnits = 0;
    bool reportedArraySize = false;
    for (GLint i = 0; i < uniformCount; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(m_Program, GLuint(i), kNameBytes, &length, &arraySize, &type, name);
        if (length >= kNameBytes - 1)
        {
            // A name that fills the buffer may have been cut: its values would go to another uniform.
            ErrorString(FormatString("GLSL: uniform name of %d bytes or more refused.", int(kNameBytes - 1)));
            return false;
        }
        // Names starting with "gl_" are GLSL built-ins, which have no location and cannot be set
        // through glUniform calls.
        if (length <= 0 || std::strncmp(name, "gl_", 3) == 0)
            continue;
        std::string glName(name, size_t(std::min<GLsizei>(length, kNameBytes - 1)));
        GLint location = gl.glGetUniformLocation(m_Program, glName.c_str());
        int block = -1;
        // A uniform inside a block has no location. Its byte offset in the block is used instead,
        // and ApplyParameterBuffer later writes at that offset; `block` tells the two meanings
        // apart.
        if (location == -1 && uniformBuffers)
        {
            const GLuint index = GLuint(i);
            GLint offset = 0;
            GLint glBlock = -1;
            gl.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            gl.glGetActiveUniformsiv(m_Program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &glBlock);
            location = offset;
            if (glBlock >= 0 && size_t(glBlock) < blockOfGLIndex.size())
                block = blockOfGLIndex[size_t(glBlock)];
        }
        bool endsWithIndex = false;
        std::string base = glName;
        // GL names an array by its first element, so the three characters "[0]" are cut:
        // "_Weights[0]" gives the base "_Weights".
        if (IsArrayParameterName(glName.c_str(), unsigned(glName.size()), arraySize, &endsWithIndex) && endsWithIndex)
            base = glName.substr(0, glName.size() - 3);
        // Longer arrays are cut, not refused: of 120 elements, 0 to 98 are registered and the rest
        // cannot be set by name. The error is printed once per program, however many arrays are
        // too long.
        if (arraySize >= 100)
        {
            if (!reportedArraySize)
                ErrorString("GLSL: array sizes larger than 99 not supported");
            reportedArraySize = true;
            arraySize = 99;
        }
        // The index becomes part of the name without brackets, so "_Weights[0]" registers as
        // "_Weights0".
        const std::string registered = LookupBuiltinUniformName(arraySize > 1 || endsWithIndex ? base + "0" : glName);
        // A kind of -1 after the switch means the type is no scalar or vector, and the matrix and
        // sampler cases below get their turn. Kind 0 is float.
        int kind = -1;
        int columns = 0;
        switch (type)
        {
        case GL_FLOAT: kind = 0, columns = 1; break;
        case GL_FLOAT_VEC2: kind = 0, columns = 2; break;
        case GL_FLOAT_VEC3: kind = 0, columns = 3; break;
        case GL_FLOAT_VEC4: kind = 0, columns = 4; break;
        case GL_INT: kind = 1, columns = 1; break;
        case GL_INT_VEC2: kind = 1, columns = 2; break;
        case GL_INT_VEC3: kind = 1, columns = 3; break;
        case GL_INT_VEC4: kind = 1, columns = 4; break;
        case GL_UNSIGNED_INT: kind = 5, columns = 1; break;
        case GL_UNSIGNED_INT_VEC2: kind = 5, columns = 2; break;
        case GL_UNSIGNED_INT_VEC3: kind = 5, columns = 3; break;
        case GL_UNSIGNED_INT_VEC4: kind = 5, columns = 4; break;
        case GL_BOOL: kind = 2, columns = 1; break;
        case GL_BOOL_VEC2: kind = 2, columns = 2; break;
        case GL_BOOL_VEC3: kind = 2, columns = 3; break;
        case GL_BOOL_VEC4: kind = 2, columns = 4; break;
        default: break;
        }
        if (kind >= 0)
        {
            // A one-element array ("one[0]") registers as "one0", the name element 0 of a longer one takes.
            if (arraySize <= 1)
                params.AddVectorParam(location, kind, columns, registered.c_str(), block, nullptr);
            else
            {
                // The bare array name is registered with 0 columns in addition to the elements, so
                // both "_Weights" and "_Weights3" can be looked up.
                params.AddVectorParam(location, kind, 0, base.c_str(), block, nullptr);
                for (int e = 0; e < arraySize; ++e)
                {
                    // Inside a block the elements lie 16 bytes apart, the std140 array stride: an
                    // array at offset 32 has element 3 at 32 + 48 = 80. Outside a block GL is
                    // asked for the location of each element.
                    const int at = block >= 0 ? location + 16 * e
                                              : gl.glGetUniformLocation(m_Program, FormatString("%s[%d]", base.c_str(), e).c_str());
                    params.AddVectorParam(at, kind, columns, FormatString("%s%d", base.c_str(), e).c_str(), block,
                                          nullptr);
                }
            }
            continue;
        }
        // Only square matrices of 3 or 4 are registered; other matrix types match nothing further
        // down and are passed over.
        if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int size = type == GL_FLOAT_MAT3 ? 3 : 4;
            if (arraySize <= 1)
                params.AddMatrixParam(location, 0, registered.c_str(), size, size, block, nullptr);
            else
                for (int e = 0; e < arraySize; ++e)
                    params.AddMatrixParam(gl.glGetUniformLocation(m_Program, FormatString("%s[%d]", base.c_str(), e).c_str()),
                                          0, FormatString("%s%d", base.c_str(), e).c_str(), size, size, block, nullptr);
            continue;
        }
        // Shadow samplers share the dimension of their plain form. A sampler type not listed keeps
        // 0, so it gets neither a unit nor a parameter.
        int dimension = 0;
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW)
            dimension = kTexDim2D;
        else if (type == GL_SAMPLER_3D)
            dimension = kTexDim3D;
        else if (type == GL_SAMPLER_CUBE || type == GL_SAMPLER_CUBE_SHADOW)
            dimension = kTexDimCube;
        if (dimension != 0)
        {
            // Units are handed out in the order GL lists the samplers, so the third one found gets
            // unit 2. The uniform keeps this value with the program, and later only the textures
            // on the units change.
            gl.glUniform1i(location, textureUnits);
            params.AddTextureParam(textureUnits, -1, registered.c_str(), dimension, nullptr);
            ++textureUnits;
        }
    }
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
        device.SetConstantBufferInfo(cb.name, cb.size);
    // Comes last, when all parameters have been added, so that the lookup covers them.
    params.PrepareLookup();
    return true;
}

// Uploads one scalar or vector unless the cache shows that the location already holds it. The
// program must be current, and `value` must have four readable floats whatever `columns` says,
// because the integer path converts all four.
void GlslGpuProgramGLES::SetCachedUniform(GLDispatchGLES& dispatch, int columns, bool isInt, int location,
                                          const float* value)
{
    if (location < 0 || columns < 1 || columns > 4)
        return;
    // Tests that the location's whole 16-byte slot lies in the cache. With 112 bytes, location 6
    // ends at exactly 112 and is cached, while location 7 would need 128 and is uploaded on every
    // call.
    if (size_t(location) * 16 + 16 <= m_UniformCache.size())
    {
        uint8_t* slot = m_UniformCache.data() + size_t(location) * 16;
        // Compared as bit patterns word by word (a value's bytes, not its float equality).
        uint32_t cached[4];
        uint32_t incoming[4];
        std::memcpy(cached, slot, 16);
        std::memcpy(incoming, value, size_t(columns) * 4);
        bool same = true;
        // Only the components in use are compared, as the rest of the slot may hold anything. By
        // bits, 0.0 and -0.0 differ and are uploaded again, while a NaN with the same bits is not.
        for (int c = 0; c < columns; ++c)
            same = same && cached[c] == incoming[c];
        if (same)
            return;
        std::memcpy(slot, value, size_t(columns) * 4);
    }
    const GLEntryPoints& gl = dispatch.gl;
    if (isInt)
    {
        // Integers travel as floats in the values buffer, and the conversion drops any fraction:
        // 2.9 becomes 2.
        const GLint ints[4] = {GLint(value[0]), GLint(value[1]), GLint(value[2]), GLint(value[3])};
        switch (columns)
        {
        case 1: gl.glUniform1iv(location, 1, ints); break;
        case 2: gl.glUniform2iv(location, 1, ints); break;
        case 3: gl.glUniform3iv(location, 1, ints); break;
        default: gl.glUniform4iv(location, 1, ints); break;
        }
        return;
    }
    switch (columns)
    {
    case 1: gl.glUniform1fv(location, 1, value); break;
    case 2: gl.glUniform2fv(location, 1, value); break;
    case 3: gl.glUniform3fv(location, 1, value); break;
    default: gl.glUniform4fv(location, 1, value); break;
    }
}

// Binds the program, then reads the buffer in a fixed order: plain parameters, one block per
// constant buffer, then the textures. Each parameter list is a run of index and data pairs ended
// by -1. A single vector takes 4 + 16 bytes and its end mark 4 more. A null buffer binds the
// program and sets no values.
void GlslGpuProgramGLES::ApplyParameterBuffer(GfxDeviceGLES& device, const GpuProgramParameters& params,
                                              const uint8_t* buffer, size_t size)
{
    if (m_Program == 0)
        return;
    GLDispatchGLES& dispatch = device.GetDispatch();
    device.BindProgram(m_Program, UsesPatches(), m_PatchVertices);
    if (buffer == nullptr)
        return;
    BufferReader reader(buffer, size);
    const auto& values = params.GetValues();
    int32_t index = -1;
    // The end mark is tested before the range check, which would otherwise report -1 as a bad
    // index.
    while (reader.ReadInt(index) && index != -1)
    {
        if (index < 0 || size_t(index) >= values.size())
        {
            ErrorString(FormatString("GLSL program: values buffer names parameter %d of %zu.", index, values.size()));
            // How many bytes follow depends on the parameter, so after an unknown index the next
            // entry cannot be found and reading has to stop.
            return;
        }
        const GpuProgramParameters::ValueParameter& p = values[size_t(index)];
        // Matrices occupy 64 bytes in the buffer, even 3x3 ones, and vectors 16 bytes whatever
        // their column count. The writer of the buffer must use the same sizes.
        if (p.isMatrix != 0 || p.arraySize != 1)
        {
            float matrix[16];
            if (!reader.Read(matrix, sizeof(matrix)))
                break;
            if (p.rows == 3 && p.columns == 3)
            {
                // The 3x3 matrix is the upper left of a column-major 4x4, so elements 3, 7 and 11
                // and the whole last column are skipped.
                const float upper[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                        matrix[6], matrix[8], matrix[9], matrix[10]};
                dispatch.gl.glUniformMatrix3fv(p.index, 1, GL_FALSE, upper);
            }
            else
                dispatch.gl.glUniformMatrix4fv(p.index, 1, GL_FALSE, matrix);
            continue;
        }
        float vector[4];
        if (!reader.Read(vector, sizeof(vector)))
            break;
        SetCachedUniform(dispatch, p.columns, p.dataType != 0, p.index, vector);
    }
    // One block per constant buffer, written into that buffer's shadow.
    ConstantBufferSetGLES& shadows = device.GetConstantBuffers();
    // The blocks follow the order of GetConstantBuffers, and each ends with its own -1 even when
    // it holds no entries.
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        const int shadow = shadows.Find(cb.name, cb.bindPoint, cb.size);
        while (!reader.Failed() && reader.ReadInt(index) && index != -1)
        {
            if (index < 0 || size_t(index) >= cb.values.size())
            {
                ErrorString(FormatString("GLSL program: values buffer names parameter %d of a block of %zu.", index,
                                         cb.values.size()));
                return;
            }
            const GpuProgramParameters::ValueParameter& p = cb.values[size_t(index)];
            const bool matrix = p.isMatrix != 0 || p.arraySize != 1;
            uint8_t data[64];
            if (!reader.Read(data, matrix ? 64 : 16))
                break;
            // A matrix with three rows is written as three columns of 16 bytes, 48 in all. A
            // vector writes only its own components: a three-component one writes 12 of the 16
            // bytes read, since std140 may place the next scalar in the remaining 4.
            const int bytes = matrix ? (p.rows == 3 ? 48 : 64) : std::max(int(p.columns), 1) * 4;
            // Without a shadow the entry is still read and then dropped, so the following entries
            // and the textures stay in step.
            if (shadow >= 0)
                shadows.Write(shadow, p.index, data, bytes);
        }
    }
    int32_t textureCount = 0;
    if (reader.ReadInt(textureCount) && textureCount > 0)
    {
        // The count comes from the buffer, so it is held against the program's own texture list
        // before it sizes an allocation or a read.
        if (size_t(textureCount) > params.GetTextures().size())
        {
            ErrorString(FormatString("GLSL program: values buffer holds %d textures, the program %zu.", textureCount,
                                     params.GetTextures().size()));
            return;
        }
        // A program binds at most as many textures as the device has units: those fit on the stack, so a
        // pass application allocates nothing here.
        // The stack room is left uninitialised: the buffer's bytes are copied over it.
        constexpr int32_t kStackTextures = 32;
        alignas(GfxTextureParam) unsigned char stackTextures[kStackTextures * sizeof(GfxTextureParam)];
        std::vector<GfxTextureParam> heapTextures;
        auto* textures = reinterpret_cast<GfxTextureParam*>(stackTextures);
        if (textureCount > kStackTextures)
        {
            heapTextures.resize(static_cast<size_t>(textureCount));
            textures = heapTextures.data();
        }
        // Textures are set all together or not at all: a list cut short leaves the device's
        // textures as they were.
        if (reader.Read(textures, size_t(textureCount) * sizeof(GfxTextureParam)))
            device.SetTextures(2, textureCount, textures);
    }
    // Reached after any short read above, because the failure sticks. Values read before the break
    // have already been applied and are not undone.
    if (reader.Failed())
        ErrorString("GLSL program: the values buffer ends inside an entry.");
}

void InstallGlslGpuProgramFactory()
{
    // The lambda captures nothing and returns a new object that the caller owns. It returns one
    // even when the build failed, so the result has to be judged by its unsupported mark and not
    // by a null pointer.
    SetGlslGpuProgramFactory([](int, const std::string& source, CreateGpuProgramOutput& out) -> GpuProgram* {
        return new GlslGpuProgramGLES(source, out);
    });
}
