// The buffer-object operations of the dispatch object.
#include <cstring>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLStateDirtyMask.h"

namespace
{
// Each pair is an indexed binding kind and its slot count. The kind also indexes the pointer array
// in DeleteBuffer, so both must keep the same order.
constexpr int kIndexedKinds[4][2] = {{0, kGLMaxUniformBufferBindings},
                                     {1, kGLMaxTransformFeedbackBindings},
                                     {2, kGLMaxShaderStorageBindings},
                                     {3, kGLMaxAtomicCounterBindings}};
} // namespace

// The name is returned even when BindBuffer yields no GL target; the buffer then exists without
// storage.
GLuint GLDispatchGLES::CreateBuffer(int target, GLsizeiptr size, const void* data, GLenum hint)
{
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    const GLenum glTarget = BindBuffer(name, target);
    if (glTarget != 0)
        gl.glBufferData(glTarget, size, data, hint);
    return name;
}

void GLDispatchGLES::BufferData(GLuint name, int target, GLsizeiptr size, const void* data, GLenum hint)
{
    if (const GLenum glTarget = BindBuffer(name, target))
        gl.glBufferData(glTarget, size, data, hint);
}

void GLDispatchGLES::BufferSubData(GLuint name, int target, GLintptr offset, GLsizeiptr size, const void* data)
{
    if (const GLenum glTarget = BindBuffer(name, target))
        gl.glBufferSubData(glTarget, offset, size, data);
}

// Null means that the bind gave no target, the entry point is absent or GL refused the map, so
// callers must test the result.
void* GLDispatchGLES::MapBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    const GLenum glTarget = BindBuffer(name, target);
    return glTarget != 0 && gl.glMapBufferRange != nullptr ? gl.glMapBufferRange(glTarget, offset, size, access)
                                                          : nullptr;
}

// A mapping belongs to the buffer object, not to the binding point, so the buffer is bound again
// by name in case another one took the target since the map.
void GLDispatchGLES::UnmapBuffer(GLuint name, int target)
{
    if (const GLenum glTarget = BindBuffer(name, target); glTarget != 0 && gl.glUnmapBuffer != nullptr)
        gl.glUnmapBuffer(glTarget);
}

// GL counts this offset from the start of the mapped range and accepts the call only for a map
// made with GL_MAP_FLUSH_EXPLICIT_BIT.
void GLDispatchGLES::FlushMappedBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size)
{
    if (const GLenum glTarget = BindBuffer(name, target); glTarget != 0 && gl.glFlushMappedBufferRange != nullptr)
        gl.glFlushMappedBufferRange(glTarget, offset, size);
}

void GLDispatchGLES::CopyBufferSubData(GLuint src, GLuint dst, GLintptr srcOffset, GLintptr dstOffset,
                                       GLsizeiptr size)
{
    const GLenum writeTarget = BindBuffer(dst, kGLCopyWriteBuffer);
    if (writeTarget == 0 || gl.glCopyBufferSubData == nullptr)
        return;
    // The source goes to the copy-read binding itself: the write target may stand for the upload target.
    if (!m_CacheValid || m_BufferBindings[kGLCopyReadBuffer] != src)
    {
        m_BufferBindings[kGLCopyReadBuffer] = src;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, src);
    }
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, writeTarget, srcOffset, dstOffset, size);
}

void GLDispatchGLES::ClearBuffer(GLuint name, int target)
{
    const GLuint zero = 0;
    if (const GLenum glTarget = BindBuffer(name, target); glTarget != 0 && gl.glClearBufferData != nullptr)
        gl.glClearBufferData(glTarget, GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
}

void GLDispatchGLES::ClearBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size)
{
    const GraphicsCapsGLES& caps = m_Caps->gles;
    // The capability pass checks glClearBufferData only, so the sub-range entry point needs its
    // own null test before use.
    if (caps.hasClearBufferObject && gl.glClearBufferSubData != nullptr)
    {
        const GLuint zero = 0;
        if (const GLenum glTarget = BindBuffer(name, target))
            gl.glClearBufferSubData(glTarget, GL_R32UI, offset, size, GL_RED, GL_UNSIGNED_INT, &zero);
        return;
    }
    // With neither a clear call nor range mapping, the buffer contents are left as they are.
    if (!caps.hasMapBufferRange)
        return;
    void* mapped = MapBufferRange(name, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (mapped == nullptr)
        return;
    // The mask drops the low two bits, so the byte count is a multiple of four: 10 becomes 8.
    std::memset(mapped, 0, size_t(size) & ~size_t(3));
    UnmapBuffer(name, target);
}

void GLDispatchGLES::DeleteBuffer(GLuint& name)
{
    if (name == 0 || name == kGLDeletedName)
        return;
    // GL may hand a deleted name out again. A cache entry still holding it would make a later bind
    // of the new buffer look redundant, so bindings are cleared in the cache and in GL alike.
    for (int target = 0; target < kGLGenericBufferTargetCount; ++target)
    {
        if (m_BufferBindings[target] != name)
            continue;
        m_BufferBindings[target] = 0;
        gl.glBindBuffer(m_Tables->bufferTarget[target], 0);
        if (target == kGLElementArrayBuffer)
            MarkCurrentDeviceStateDirty(0x7);
    }
    GLuint* indexed[4] = {m_UniformBuffers, m_TransformFeedbackBuffers, m_ShaderStorageBuffers,
                          m_AtomicCounterBuffers};
    // Indexed slots are cached apart from the generic targets, and one buffer may sit in several
    // of them, so the search does not stop at the first match.
    for (const auto& [kind, count] : kIndexedKinds)
        for (int i = 0; i < count; ++i)
            if (indexed[kind][i] == name)
                BindIndexed(kind, i, 0);
    // GL detaches the buffer from the bound vertex array's attributes, so a later buffer given the same name
    // must reach glVertexAttribPointer again.
    ForgetAttributesOf(name);
    gl.glDeleteBuffers(1, &name);
    // The caller's variable takes the deleted marker, which turns a second DeleteBuffer on it into
    // a no-op.
    name = kGLDeletedName;
}
