// The cached setters of GLDispatchGLES that are not inline, the draws and clears, and the reset of a context
// to the state the cache assumes.
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLStateDirtyMask.h"

namespace
{
// These four values index both kKinds and the array list in BindIndexed, so the order of all three
// has to stay the same.
constexpr int kIndexedUniform = 0;
constexpr int kIndexedTransformFeedback = 1;
constexpr int kIndexedShaderStorage = 2;
constexpr int kIndexedAtomicCounter = 3;

// Levels 6 to 13 count, so 5 and 14 do not. InvalidateState uses the answer to decide on
// multisampling and the unpack row length.
bool IsDesktopContextLevel(int level)
{
    return level >= 6 && level <= 13;
}
bool IsES3Level(int level)
{
    return level >= 2 && level <= 4;
}

void Refuse(const std::string& text)
{
    ErrorString(text);
}
} // namespace

void GLDispatchGLES::RefuseEnableCap(int cap) const
{
    Refuse(FormatString("GL capability %d refused: capabilities go from 0 to %d.", cap, kGLEnableCapCount - 1));
}

// The 0 it returns is no GL buffer target, so UnbindBuffer can hand it straight to its caller as
// the sign of a refusal. The last valid target named in the text is 9.
GLenum GLDispatchGLES::RefuseBufferTarget(int target) const
{
    Refuse(FormatString("GL buffer target %d refused: generic bindings exist for targets 0 to %d.", target,
                        kGLGenericBufferTargetCount - 1));
    return 0;
}

void GLDispatchGLES::RefuseTextureUnit(int unit) const
{
    Refuse(FormatString("GL texture unit %d refused: units go from 0 to %d.", unit, kGLMaxTextureUnits - 1));
}

void GLDispatchGLES::RefuseTextureDimension(int dimension) const
{
    Refuse(FormatString("GL texture dimension %d refused: 2D (2), 3D (3) and cube (4) textures bind.", dimension));
}

// The patch flag is stored only when the bind goes through. Binding the same program again with
// another flag changes nothing, so a program has to be passed with the same flag each time.
// DrawMode reads the flag for later draws.
void GLDispatchGLES::UseProgram(GLuint program, bool usesPatches)
{
    if (m_CacheValid && m_Program == program)
        return;
    m_Program = program;
    m_ProgramUsesPatches = usesPatches;
    gl.glUseProgram(program);
}

// Unlike most setters here it does not look at m_CacheValid. To force a bind, the cached name must
// first be set to one that no framebuffer has, as InvalidateState does with kGLDeletedName.
void GLDispatchGLES::BindFramebuffer(int index, GLuint name)
{
    if (index != 0 && index != 1)
    {
        Refuse(FormatString("GL framebuffer binding %d refused: 0 draws, 1 reads.", index));
        return;
    }
    if (m_Framebuffers[index] == name)
        return;
    const GLenum target = m_Tables->targets[index];
    // A bind to GL_FRAMEBUFFER sets the draw and the read binding together. Binding 7 at index 0
    // then leaves 7 in both slots, and a following bind of 7 at index 1 returns early because GL
    // already has it.
    if (target == GL_FRAMEBUFFER)
    {
        m_Framebuffers[0] = name;
        m_Framebuffers[1] = name;
    }
    else
        m_Framebuffers[index] = name;
    gl.glBindFramebuffer(target, name);
}

// Sends the unbind even when the cache already holds 0, and returns the GL target so that the
// caller can go on using it.
GLenum GLDispatchGLES::UnbindBuffer(int target)
{
    if (!ResolveBufferTarget(target))
        return RefuseBufferTarget(target);
    const GLenum glTarget = m_Tables->bufferTarget[target];
    m_BufferBindings[target] = 0;
    gl.glBindBuffer(glTarget, 0);
    return glTarget;
}

void GLDispatchGLES::BindElementArrayBuffer(GLuint name)
{
    if (m_CacheValid && m_BufferBindings[kGLElementArrayBuffer] == name)
        return;
    m_BufferBindings[kGLElementArrayBuffer] = name;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    // Reached only when the binding really goes to GL; a repeated bind returns above and marks
    // nothing.
    MarkCurrentDeviceStateDirty(0x7);
}

void GLDispatchGLES::BindDrawIndirectBuffer(GLuint name)
{
    if (m_CacheValid && m_BufferBindings[kGLDrawIndirectBuffer] == name)
        return;
    m_BufferBindings[kGLDrawIndirectBuffer] = name;
    gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, name);
}

// Shared path of the four indexed setters: check the index, compare with the cached name, then
// bind. The kind is not checked, so it must be one of the kIndexed constants. glBindBufferBase
// also changes the target's generic binding, but these four targets are numbered 10 to 13 and
// m_BufferBindings covers only 0 to 9, so no entry there goes stale.
void GLDispatchGLES::BindIndexed(int kind, int index, GLuint name)
{
    static const struct
    {
        GLenum target;
        int size;
        const char* what;
    } kKinds[4] = {{GL_UNIFORM_BUFFER, kGLMaxUniformBufferBindings, "uniform-buffer"},
                   {GL_TRANSFORM_FEEDBACK_BUFFER, kGLMaxTransformFeedbackBindings, "transform-feedback"},
                   {GL_SHADER_STORAGE_BUFFER, kGLMaxShaderStorageBindings, "shader-storage"},
                   {GL_ATOMIC_COUNTER_BUFFER, kGLMaxAtomicCounterBindings, "atomic-counter"}};
    GLuint* const arrays[4] = {m_UniformBuffers, m_TransformFeedbackBuffers, m_ShaderStorageBuffers,
                               m_AtomicCounterBuffers};
    // A negative index becomes a huge unsigned value and is refused by the same comparison.
    if (uint32_t(index) >= uint32_t(kKinds[kind].size))
    {
        Refuse(FormatString("GL %s binding %d refused: bindings go from 0 to %d.", kKinds[kind].what, index,
                            kKinds[kind].size - 1));
        return;
    }
    GLuint& cached = arrays[kind][index];
    if (m_CacheValid && cached == name)
        return;
    cached = name;
    gl.glBindBufferBase(kKinds[kind].target, GLuint(index), name);
}

void GLDispatchGLES::BindUniformBuffer(int index, GLuint name)
{
    BindIndexed(kIndexedUniform, index, name);
}

void GLDispatchGLES::BindTransformFeedbackBuffer(int index, GLuint name)
{
    BindIndexed(kIndexedTransformFeedback, index, name);
}

void GLDispatchGLES::BindShaderStorageBuffer(int index, GLuint name)
{
    BindIndexed(kIndexedShaderStorage, index, name);
}

void GLDispatchGLES::BindAtomicCounterBuffer(int index, GLuint name)
{
    BindIndexed(kIndexedAtomicCounter, index, name);
}

void GLDispatchGLES::BindVertexArray(GLuint name)
{
    if (m_CacheValid && m_VertexArray == name)
        return;
    m_VertexArray = name;
    gl.glBindVertexArray(name);
}

void GLDispatchGLES::SetPatchVertices(int count)
{
    if (m_CacheValid && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// Switching culling off leaves the face GL last received. That does no harm, because going back to
// front or back culling sends the face again before enabling.
void GLDispatchGLES::SetCullMode(int mode)
{
    if (m_CacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    switch (mode)
    {
    case kCullOff:
        Disable(kGLCullFace);
        break;
    case kCullFront:
        gl.glCullFace(GL_FRONT);
        Enable(kGLCullFace);
        break;
    case kCullBack:
        gl.glCullFace(GL_BACK);
        Enable(kGLCullFace);
        break;
    default:
        break;
    }
}

void GLDispatchGLES::SetWireframe(bool wireframe)
{
    // Returns before the cache is touched, as glPolygonMode may only be called where the caps
    // report it.
    if (!m_Caps->gles.hasPolygonMode)
        return;
    if (m_CacheValid && m_Wireframe == wireframe)
        return;
    m_Wireframe = wireframe;
    if (wireframe)
    {
        // GL has a separate depth-offset switch for polygons drawn as lines, so it is turned on
        // and off together with the line mode.
        Enable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void GLDispatchGLES::BindSampler(int unit, GLuint sampler)
{
    if (uint32_t(unit) >= uint32_t(kGLMaxTextureUnits))
        return RefuseTextureUnit(unit);
    if (m_CacheValid && m_UnitSamplers[unit] == sampler)
        return;
    m_UnitSamplers[unit] = sampler;
    gl.glBindSampler(GLuint(unit), sampler);
}

// Checks the whole record before it changes the cache or GL, so a refused record leaves the former
// stencil state in force. The functions and operations are sent even when the record disables the
// test.
void GLDispatchGLES::SetStencilState(const GLStencilRecord* record, int ref)
{
    if (record == nullptr)
    {
        Refuse("GL stencil state refused: no stencil record.");
        return;
    }
    // The record is compared by address and not by content. A record must therefore not be edited
    // while it is the current one, since setting it again with the same reference would be
    // skipped. InvalidateState clears the pointer to make the next call go through.
    if (record == m_StencilRecord && ref == m_StencilRef)
        return;
    const uint8_t compares[2] = {record->frontCompare, record->backCompare};
    // The record's order is pass, fail, depth fail, while the GL calls below take fail, depth
    // fail, pass. The array is used only for the range check.
    const uint8_t operations[6] = {record->frontPass, record->frontFail, record->frontDepthFail,
                                   record->backPass,  record->backFail,  record->backDepthFail};
    for (uint8_t compare : compares)
        if (compare >= kFuncCount)
        {
            Refuse(FormatString("GL stencil state refused: compare function %d (0 to %d).", compare, kFuncCount - 1));
            return;
        }
    for (uint8_t operation : operations)
        if (operation >= kStencilOpCount)
        {
            Refuse(FormatString("GL stencil state refused: operation %d (0 to %d).", operation, kStencilOpCount - 1));
            return;
        }
    m_StencilRecord = record;
    m_StencilRef = ref;
    if (record->enabled != 0)
        Enable(kGLStencilTest);
    else
        Disable(kGLStencilTest);
    const GLConstantTablesGLES& t = *m_Constants;
    // Without two-sided support the front values serve both faces and the back values are ignored,
    // although they still have to pass the range check.
    if (m_Caps->hasTwoSidedStencil)
    {
        gl.glStencilFuncSeparate(GL_FRONT, t.compareFunction[record->frontCompare], ref, record->readMask);
        gl.glStencilOpSeparate(GL_FRONT, t.stencilOperation[record->frontFail],
                               t.stencilOperation[record->frontDepthFail], t.stencilOperation[record->frontPass]);
        gl.glStencilFuncSeparate(GL_BACK, t.compareFunction[record->backCompare], ref, record->readMask);
        gl.glStencilOpSeparate(GL_BACK, t.stencilOperation[record->backFail], t.stencilOperation[record->backDepthFail],
                               t.stencilOperation[record->backPass]);
    }
    else
    {
        gl.glStencilFunc(t.compareFunction[record->frontCompare], ref, record->readMask);
        gl.glStencilOp(t.stencilOperation[record->frontFail], t.stencilOperation[record->frontDepthFail],
                       t.stencilOperation[record->frontPass]);
    }
    gl.glStencilMask(record->writeMask);
}

// Works in three cached steps: enable the array, compare the attribute's record, then bind the
// buffer and send the pointer. A call that matches in all of them makes no GL call. Refusals come
// first, because index, kind and format later select table entries or key bits.
void GLDispatchGLES::EnableVertexAttrib(int index, GLuint buffer, int kind, int components, int vertexFormat,
                                        GLsizei stride, uint64_t offset)
{
    if (uint32_t(index) >= uint32_t(kGLMaxVertexAttributes))
    {
        Refuse(FormatString("GL vertex attribute %d refused: attributes go from 0 to %d.", index,
                            kGLMaxVertexAttributes - 1));
        return;
    }
    if (uint32_t(kind) >= uint32_t(kGLAttributeKindCount) || components < 1 || components > 4 ||
        uint32_t(vertexFormat) >= uint32_t(kGLVertexFormatCount))
    {
        Refuse(FormatString("GL vertex attribute %d refused: kind %d, %d components, vertex format %d.", index, kind,
                            components, vertexFormat));
        return;
    }
    // The 32-bit shift is defined only for indices below 32, so kGLMaxVertexAttributes must not
    // grow past 32.
    const uint32_t bit = 1u << index;
    if (!m_CacheValid || (m_EnabledAttributes & bit) == 0)
    {
        gl.glEnableVertexAttribArray(GLuint(index));
        m_EnabledAttributes |= bit;
    }
    // Bits 0 and 1 hold the kind, bits 2 and 3 the component count less one, and the type code
    // starts at bit 4. Kind 1 with 4 components and type code 2 gives 1 + 12 + 32 = 45. A type
    // code above 15 would lose its upper bits in the cast.
    const uint8_t key = uint8_t(kind | ((components - 1) << 2) | (m_Constants->vertexTypeKey[vertexFormat] << 4));
    const GLVertexAttribRecord record{offset, uint32_t(stride), buffer, key};
    if (m_CacheValid && m_Attributes[index] == record)
        return;
    m_Attributes[index] = record;
    // The pointer call takes its buffer from the current GL_ARRAY_BUFFER binding, so the bind has
    // to come before it.
    if (!m_CacheValid || m_BufferBindings[kGLArrayBuffer] != buffer)
    {
        m_BufferBindings[kGLArrayBuffer] = buffer;
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    const GLenum type = m_Tables->vertexType[vertexFormat];
    // With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
    if (kind == kGLAttributeInteger)
        gl.glVertexAttribIPointer(GLuint(index), components, type, stride, pointer);
    else
        gl.glVertexAttribPointer(GLuint(index), components, type, kind == kGLAttributeNormalized ? GL_TRUE : GL_FALSE,
                                 stride, pointer);
}

// GL may give a deleted buffer's name to a new buffer. Without this, an attribute set up on the
// new buffer with the same layout would match the old record and its pointer would never be sent.
void GLDispatchGLES::ForgetAttributesOf(GLuint name)
{
    for (GLVertexAttribRecord& attribute : m_Attributes)
        if (attribute.buffer == name)
            attribute = GLVertexAttribRecord::Unknown();
}

// Answers from the cache without asking GL. kGLDeletedName stands for an index out of range, a
// target not listed here, and a binding that InvalidateState has reset and nobody has set since.
GLuint GLDispatchGLES::GetIndexedBufferBinding(GLenum target, int index) const
{
    const auto pick = [index](const GLuint* cached, int count) {
        return uint32_t(index) < uint32_t(count) ? cached[index] : kGLDeletedName;
    };
    switch (target)
    {
    case GL_UNIFORM_BUFFER:
        return pick(m_UniformBuffers, kGLMaxUniformBufferBindings);
    case GL_TRANSFORM_FEEDBACK_BUFFER:
        return pick(m_TransformFeedbackBuffers, kGLMaxTransformFeedbackBindings);
    case GL_SHADER_STORAGE_BUFFER:
        return pick(m_ShaderStorageBuffers, kGLMaxShaderStorageBindings);
    case GL_ATOMIC_COUNTER_BUFFER:
        return pick(m_AtomicCounterBuffers, kGLMaxAtomicCounterBindings);
    default:
        return kGLDeletedName;
    }
}

void GLDispatchGLES::DisableVertexAttrib(int index)
{
    if (uint32_t(index) >= uint32_t(kGLMaxVertexAttributes))
    {
        Refuse(FormatString("GL vertex attribute %d refused: attributes go from 0 to %d.", index,
                            kGLMaxVertexAttributes - 1));
        return;
    }
    const uint32_t bit = 1u << index;
    if (m_CacheValid && (m_EnabledAttributes & bit) == 0)
        return;
    // Only the enable bit goes; the attribute's record stays. Enabling it again with the same
    // layout then costs just the enable call.
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(GLuint(index));
}

bool GLDispatchGLES::ValidTopology(int topology) const
{
    if (uint32_t(topology) < uint32_t(kPrimitiveTypeCount))
        return true;
    Refuse(FormatString("GL draw refused: topology %d (0 to %d).", topology, kPrimitiveTypeCount - 1));
    return false;
}

// A program that uses patches overrides the topology. The topology indexes the table unchecked, so
// ValidTopology has to run first.
GLenum GLDispatchGLES::DrawMode(int topology) const
{
    return m_ProgramUsesPatches ? GL_PATCHES : m_Constants->topology[topology];
}

// An instance count of 0 or 1 gives one plain draw. Without instancing in the caps, a request for
// 5 instances also draws just once.
void GLDispatchGLES::DrawArrays(int topology, GLint first, GLsizei count, GLsizei instances)
{
    if (!ValidTopology(topology))
        return;
    const GLenum mode = DrawMode(topology);
    if (instances >= 2 && m_Caps->hasInstancing)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

// Indices are always 16 bits wide and come from the bound element array buffer. The offset is in
// bytes, so a draw starting at index 6 passes 12.
void GLDispatchGLES::DrawElements(int topology, uint64_t byteOffset, GLsizei count, GLint baseVertex,
                                  GLsizei instances)
{
    if (!ValidTopology(topology))
        return;
    const GLenum mode = DrawMode(topology);
    const void* indices = reinterpret_cast<const void*>(uintptr_t(byteOffset));
    const bool instanced = instances >= 2 && m_Caps->hasInstancing;
    // Without base-vertex draws in the caps the base vertex is dropped (the caller offsets its attributes).
    if (baseVertex != 0 && m_Caps->gles.hasBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
}

// Captures the draw's output into the bound transform-feedback buffers. GL begins a capture only
// with points, lines or triangles, so the topology has to map to one of these. It is checked here
// already because it is looked up before DrawArrays makes its own check.
void GLDispatchGLES::DrawTransformFeedback(int topology, GLsizei count)
{
    if (!ValidTopology(topology))
        return;
    gl.glBeginTransformFeedback(m_Constants->topology[topology]);
    DrawArrays(topology, 0, count, 1);
    gl.glEndTransformFeedback();
}

// The draw's arguments are read by GL from the bound draw-indirect buffer, starting at the byte
// offset.
void GLDispatchGLES::DrawArraysIndirect(int topology, uint64_t byteOffset)
{
    if (!ValidTopology(topology))
        return;
    gl.glDrawArraysIndirect(m_Constants->topology[topology], reinterpret_cast<const void*>(uintptr_t(byteOffset)));
}

// Sends clear values only for the buffers named in the bits; a null colour clears to zero in all
// four channels. GL applies the scissor and the write masks to clears, so the caller must have
// opened them.
void GLDispatchGLES::Clear(GLbitfield bits, const float color[4], float depth, int stencil)
{
    if ((bits & GL_COLOR_BUFFER_BIT) != 0)
    {
        static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float* c = color != nullptr ? color : kBlack;
        gl.glClearColor(c[0], c[1], c[2], c[3]);
    }
    if ((bits & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // OpenGL ES takes the clear depth as a float through glClearDepthf, while the classic
        // desktop call takes a double.
        if (m_Caps->gles.hasES2DepthClear)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(GLdouble(depth));
    }
    if ((bits & GL_STENCIL_BUFFER_BIT) != 0)
        gl.glClearStencil(stencil);
    gl.glClear(bits);
}

// Kind 0 waits until GL has completed all commands, kind 1 only pushes them out, and any other
// value does nothing.
void GLDispatchGLES::Submit(int kind)
{
    if (kind == 0)
        gl.glFinish();
    else if (kind == 1)
        gl.glFlush();
}

// Returns 0 when the context has no sampler objects; binding 0 to a unit makes GL use the
// texture's own parameters. The new sampler is neither bound nor recorded here, so the caller has
// to keep its name.
GLuint GLDispatchGLES::CreateSampler(int filter, int wrap, int anisoLevel)
{
    if (!m_Caps->gles.hasSamplerObjects || gl.glGenSamplers == nullptr)
        return 0;
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const GLConstantTablesGLES& t = *m_Constants;
    // Any filter other than 0 takes entry 1, and the wrap mode below is folded in the same way, so
    // no value can leave the tables.
    const int f = filter == 0 ? 0 : 1;
    const GLint w = GLint(t.wrapMode[wrap == 0 ? 0 : 1]);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(t.magFilter[f]));
    // Row 0 holds the filters without mipmaps, so this sampler reads only the base level.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(t.minFilter[0][f]));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, w);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, w);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, w);
    // The request is capped at the context's limit: 16 with a maximum of 8 sets 8. At 1 or below
    // the parameter keeps GL's default.
    if (anisoLevel > 1 && m_Caps->hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                               anisoLevel < m_Caps->maxAnisoLevel ? anisoLevel : m_Caps->maxAnisoLevel);
    return sampler;
}

// Brings GL and the cache to one known state. The context must be current on the calling thread.
// Without a context map, framebuffer 0 and vertex array 0 serve as the defaults.
void GLDispatchGLES::InvalidateState(GLContextMapGLES* contexts)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& gles = caps.gles;
    const int level = m_Level;
    const bool desktop = IsDesktopContextLevel(level);

    // 1. The context and thread this cache now describes; every setter below reaches GL.
    ClaimOwnership();
    // While this is false, the setters that test it send their call even if the value matches. It
    // may become true only at the end, or part of the reset would be skipped. Setters that do not
    // test it need a cached value that cannot match.
    m_CacheValid = false;
    m_EnabledCaps = 0;
    // The stencil functions, operations and mask are reset below, so the pair last issued no longer holds.
    m_StencilRecord = nullptr;
    m_StencilRef = 0;

    // 2. Capabilities.
    Disable(kGLDepthTest);
    Disable(kGLBlend);
    Disable(kGLStencilTest);
    Disable(kGLPolygonOffsetFill);
    Disable(kGLScissorTest);
    if (gles.hasFramebufferSRGBToggle)
        Disable(kGLFramebufferSRGB);
    Enable(kGLDither);
    if (desktop && caps.hasFramebufferMultisampling)
        Enable(kGLMultisample);
    if (gles.hasSeamlessCubeMaps)
        Enable(kGLTextureCubeMapSeamless);
    // Every other capability the context takes is issued too: one left on behind the cache (by the shell,
    // a plug-in or a debugger) would otherwise stay on while the cleared mask reads it as off. Debug output
    // stays as its set-up left it.
    // Culling and the line offset follow in step 4.
    const auto bitOf = [](GLEnableCap cap) { return uint64_t(1) << cap; };
    // Collects what the loop must leave alone. Capabilities switched off above leave no bit in
    // m_EnabledCaps, so they are named one by one, while the enabled ones come in through the
    // mask.
    uint64_t issued = bitOf(kGLDepthTest) | bitOf(kGLBlend) | bitOf(kGLStencilTest) | bitOf(kGLPolygonOffsetFill) |
                      bitOf(kGLScissorTest) | bitOf(kGLCullFace) | m_EnabledCaps;
    if (gles.hasFramebufferSRGBToggle)
        issued |= bitOf(kGLFramebufferSRGB);
    if (gles.hasPolygonMode)
        issued |= bitOf(kGLPolygonOffsetLine);
    for (int cap = 0; cap < kGLEnableCapCount; ++cap)
    {
        // Capabilities the context does not support are passed over, since GL answers an unknown
        // one with an error.
        const uint64_t bit = uint64_t(1) << cap;
        if ((issued & bit) != 0 || (m_SupportedCaps & bit) == 0)
            continue;
        if ((m_DebugOutputCaps & bit) != 0)
            Enable(GLEnableCap(cap));
        else
            Disable(GLEnableCap(cap));
    }

    // 3. Fixed-function state the state records assume.
    gl.glDepthFunc(GL_NEVER);
    // Depth writes are off from here on, so a depth clear has no effect until some later state
    // turns them on.
    gl.glDepthMask(GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(0xFF);

    // 4. Culling and fill.
    SetCullMode(kCullBack);
    // GL starts with counter-clockwise front faces. This makes clockwise triangles the front ones,
    // which decides what SetCullMode culls.
    gl.glFrontFace(GL_CW);
    if (gles.hasPolygonMode)
        SetWireframe(false);

    // 5. Samplers.
    const int units = caps.maxTextureUnits < kGLMaxTextureUnits ? caps.maxTextureUnits : kGLMaxTextureUnits;
    for (GLuint& sampler : m_UnitSamplers)
        sampler = kGLDeletedName;
    if (gles.hasSamplerObjects)
        for (int unit = 0; unit < units; ++unit)
        {
            m_UnitSamplers[unit] = 0;
            gl.glBindSampler(GLuint(unit), 0);
        }

    // 6. Generic buffer bindings stay unknown, so the next bind of any buffer reaches GL.
    for (GLuint& binding : m_BufferBindings)
        binding = kGLDeletedName;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // With a query buffer bound, GL treats the result pointer of a query read as an offset into
    // that buffer, so a leftover binding would misdirect results.
    if (gles.hasQueryBuffer)
        gl.glBindBuffer(GL_QUERY_BUFFER, 0);
    if (gles.hasIndirectParameters)
        gl.glBindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (gles.hasDrawIndirect)
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // 7. Indexed bindings.
    auto resetIndexed = [this](GLuint* cached, int count, int limit, GLenum target) {
        const int n = count < limit ? count : limit;
        for (int i = 0; i < n; ++i)
        {
            // GL gets 0 but the cache keeps a name that matches nothing, so the next bind of each
            // index is sent, even a bind of 0.
            cached[i] = kGLDeletedName;
            gl.glBindBufferBase(target, GLuint(i), 0);
        }
    };
    if (gles.hasUniformBuffers)
        resetIndexed(m_UniformBuffers, gles.maxUniformBufferBindings, kGLMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    // No patch size is sent here; -1 is no valid count, so the first real one differs from it.
    m_PatchVertices = -1;
    if (caps.hasTransformFeedback)
        resetIndexed(m_TransformFeedbackBuffers, gles.maxTransformFeedbackBuffers, kGLMaxTransformFeedbackBindings,
                     GL_TRANSFORM_FEEDBACK_BUFFER);
    if (caps.hasComputeShaders)
    {
        resetIndexed(m_ShaderStorageBuffers, gles.maxShaderStorageBufferBindings, kGLMaxShaderStorageBindings,
                     GL_SHADER_STORAGE_BUFFER);
        resetIndexed(m_AtomicCounterBuffers, gles.maxAtomicCounterBufferBindings, kGLMaxAtomicCounterBindings,
                     GL_ATOMIC_COUNTER_BUFFER);
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 8. Program.
    m_Program = 0;
    m_ProgramUsesPatches = false;
    gl.glUseProgram(0);

    // 9. Texture units, from the last down to unit 0, which ends active.
    m_ActiveUnit = -1;
    for (int unit = units - 1; unit >= 0; --unit)
    {
        m_UnitTextures[unit] = 0;
        SetTextureUnit(unit, 0, kTexDim2D);
    }

    // 10. Pixel transfer.
    if (desktop || IsES3Level(level))
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are packed without padding: 5 RGB pixels of 3 bytes take 15 bytes, where GL's default
    // alignment of 4 would make it 16.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // 11. Framebuffers: the context's default one draws, nothing reads.
    m_Framebuffers[0] = kGLDeletedName;
    m_Framebuffers[1] = kGLDeletedName;
    BindFramebuffer(0, contexts != nullptr ? contexts->DefaultFramebuffer() : 0);
    BindFramebuffer(1, 0);

    // 12. The context's own vertex array.
    m_DefaultVertexArray = contexts != nullptr ? contexts->DefaultVertexArray() : 0;
    // Attribute enables belong to the bound vertex array, so it has to be bound before the next
    // step disables them.
    if (gles.hasVertexArrayObjects)
    {
        m_VertexArray = kGLDeletedName;
        BindVertexArray(m_DefaultVertexArray);
    }

    // 13. Vertex attributes.
    const int attributes = gles.maxVertexAttributes < kGLMaxVertexAttributes ? gles.maxVertexAttributes
                                                                             : kGLMaxVertexAttributes;
    // The cache is still invalid, so each of these reaches GL whatever the enable mask says.
    for (int i = 0; i < attributes; ++i)
        DisableVertexAttrib(i);
    m_EnabledAttributes = 0;
    // The pointers GL holds are not known (the vertex array may have been set by another cache), so the next
    // setting of every attribute reaches GL.
    for (GLVertexAttribRecord& attribute : m_Attributes)
        attribute = GLVertexAttribRecord::Unknown();

    // 14.
    m_CacheValid = true;
}
