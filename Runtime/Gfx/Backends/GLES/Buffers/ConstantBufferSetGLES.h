// ConstantBufferSetGLES: the device's uniform-buffer shadows. Each block, keyed by its id and byte size, keeps a
// CPU copy that writes compare against; Commit uploads only changed blocks and rebinds only changed bindings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

class GLDispatchGLES;

class ConstantBufferSetGLES
{
public:
    explicit ConstantBufferSetGLES(GLDispatchGLES& dispatch) : m_Dispatch(dispatch) {}
    ~ConstantBufferSetGLES() { Clear(); }
    ConstantBufferSetGLES(const ConstantBufferSetGLES&) = delete;
    ConstantBufferSetGLES& operator=(const ConstantBufferSetGLES&) = delete;

    /// Adds a block of `size` bytes (nothing when one with this id and size exists). Sizes outside
    /// 1..the context's largest uniform block are refused (logged).
    void Add(int id, int size);
    /// The index of the block, -1 when none; `binding` ≥ 0 becomes its binding (a binding past the cache's
    /// uniform bindings is refused, logged, and the block keeps its binding).
    int Find(int id, int binding, int size);
    /// Copies into the shadow when different; an index or range outside the block is refused (logged).
    bool Write(int index, int offset, const void* data, int size);
    void Commit();
    void Clear();

    size_t GetCount() const { return m_Entries.size(); }
    GLuint GetBuffer(int index) const { return m_Entries[size_t(index)].buffer; }
    const uint8_t* GetShadow(int index) const { return m_Entries[size_t(index)].shadow; }

private:
    struct Entry
    {
        int32_t id;
        int32_t size;
        uint8_t* shadow;
        GLuint buffer;
        int16_t binding;
        bool dirty;
    };

    GLDispatchGLES& m_Dispatch;
    std::vector<Entry> m_Entries;
};
