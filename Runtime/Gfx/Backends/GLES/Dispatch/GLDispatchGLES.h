// GLDispatchGLES: the one object every GL call of the back end goes through. It owns the entry-point table
// resolved by name at start-up, the enum tables of its context, the debug-output record and a shadow cache of
// the GL state the back end changes most: a cached setter skips the GL call when the value is unchanged.
// Engine enums and indices a caller passes are checked against the tables and cache arrays; an out-of-range
// value is refused with a logged error and reaches neither GL nor the cache.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"
#include "Runtime/Gfx/Core/Programs/GpuProgramParameters.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEnumTables.h"

class GLDispatchGLES;
class GLContextMapGLES;

/// Limits of the cache arrays.
inline constexpr int kGLMaxTextureUnits = 32;
inline constexpr int kGLMaxVertexAttributes = 11;
inline constexpr int kGLMaxUniformBufferBindings = 64;
inline constexpr int kGLMaxTransformFeedbackBindings = 4;
inline constexpr int kGLMaxShaderStorageBindings = kMaxBufferParamBindings;
inline constexpr int kGLMaxAtomicCounterBindings = 8;

/// Where a GL call was made from; the GL debug callback receives the address of `function`.
struct GLDebugCallSite
{
    GLDispatchGLES* dispatch;
    const char* function;
    const char* file;
    int64_t line;
};

/// One vertex attribute as last issued.
struct GLVertexAttribRecord
{
    uint64_t offset;
    uint32_t stride;
    uint32_t buffer;
    uint8_t formatKey;

    /// A record no attribute setting produces: the attribute's GL state is not known.
    static GLVertexAttribRecord Unknown() { return GLVertexAttribRecord{~uint64_t(0), ~0u, kGLDeletedName, 0xFF}; }

    bool operator==(const GLVertexAttribRecord& other) const
    {
        return offset == other.offset && stride == other.stride && buffer == other.buffer &&
               formatKey == other.formatKey;
    }
};

/// The stencil fields the cached stencil setter reads (engine enums), as the device's stencil records begin.
struct GLStencilRecord
{
    uint8_t enabled;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t reserved;
    uint8_t frontCompare;
    uint8_t frontPass;
    uint8_t frontFail;
    uint8_t frontDepthFail;
    uint8_t backCompare;
    uint8_t backPass;
    uint8_t backFail;
    uint8_t backDepthFail;
};

/// The bit depths of the bound framebuffer.
struct GLFramebufferBits
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    int depth = 0;
    int stencil = 0;
    int samples = 0;
    int sampleBuffers = 0;
    int coverageSamples = 0;
    int coverageBuffers = 0;
};

/// Object kinds of the label table.
enum GLLabelKind : int
{
    kGLLabelBuffer = 0,
    kGLLabelShader = 1,
    kGLLabelProgram = 2,
    kGLLabelVertexArray = 3,
    kGLLabelQuery = 4,
    kGLLabelProgramPipeline = 5,
    kGLLabelTransformFeedback = 6,
    kGLLabelSampler = 7,
    kGLLabelTexture = 8,
    kGLLabelRenderbuffer = 9,
    kGLLabelFramebuffer = 10,
};

class GLDispatchGLES
{
public:
    /// The entry-point table; every GL call loads its pointer from here.
    GLEntryPoints gl;

    /// An empty table, new enum tables and debug record, the cache at its construction values; records the
    /// current context and thread. No GL call.
    GLDispatchGLES();
    /// Frees the enum tables and the debug record. No GL call.
    ~GLDispatchGLES();
    GLDispatchGLES(const GLDispatchGLES&) = delete;
    GLDispatchGLES& operator=(const GLDispatchGLES&) = delete;

    /// Once the native context is current: becomes the current dispatch, loads the entry points, detects the
    /// caps into `caps` (which may lower `*level`), fills the enum tables and probes the render-texture
    /// formats. False (logged) when the program has no GL library to call (glGetString cannot be found).
    bool Init(int* level, GraphicsCaps& caps);
    bool Init(int* level) { return Init(level, GetGraphicsCaps()); }
    /// Fills the table for `level`: the core names, then the suffixed fallbacks, each suffixed name only when
    /// an extension defining it is advertised. Returns the number of suffixed names stored.
    int LoadEntryPoints(int level);

    // Extensions and strings.
    /// Whether the context advertises the extension `name` (a whole name; false with "-no-extensions").
    bool HasExtension(const char* name) const;
    /// All extensions as one text (at levels other than 1 each name is preceded by a space).
    std::string GetExtensionsString() const;
    /// glGetString(GL_VENDOR + index): 0 vendor, 1 renderer, 2 version; a null string reads as "".
    const char* GetString(int index) const;
    /// Bit depths of the bound framebuffer.
    GLFramebufferBits GetFramebufferBits() const;

    // Debug output and labels.
    /// Turns debug output on; the reset of the context (InvalidateState) keeps it on afterwards.
    void SetupDebugOutput();
    void InsertDebugMarker(const char* text);
    void SetObjectLabel(GLLabelKind kind, GLuint name, GLsizei length, const char* text);
    void GetObjectLabel(GLLabelKind kind, GLuint name, GLsizei bufferSize, GLsizei* length, char* text);

    // The state cache.
    void Enable(GLEnableCap cap)
    {
        if (uint32_t(cap) >= uint32_t(kGLEnableCapCount))
            return RefuseEnableCap(cap);
        const uint64_t bit = uint64_t(1) << cap;
        if (m_CacheValid && (m_EnabledCaps & bit) != 0)
            return;
        m_EnabledCaps |= bit;
        gl.glEnable(m_Constants->enableCap[cap]);
    }
    void Disable(GLEnableCap cap)
    {
        if (uint32_t(cap) >= uint32_t(kGLEnableCapCount))
            return RefuseEnableCap(cap);
        const uint64_t bit = uint64_t(1) << cap;
        if (m_CacheValid && (m_EnabledCaps & bit) == 0)
            return;
        m_EnabledCaps &= ~bit;
        gl.glDisable(m_Constants->enableCap[cap]);
    }
    bool IsEnabled(GLEnableCap cap) const
    {
        return uint32_t(cap) < uint32_t(kGLEnableCapCount) && (m_EnabledCaps & (uint64_t(1) << cap)) != 0;
    }

    void UseProgram(GLuint program, bool usesPatches);
    /// Index 0 draw, 1 read. Compares even while the cache is invalid; with one framebuffer target for both
    /// (no separate read and draw framebuffers) both cached bindings follow.
    void BindFramebuffer(int index, GLuint name);
    /// Binds `name` (to the caps' upload target unless buffers bind to their own) and returns the GL target
    /// used; 0 when the target is refused.
    GLenum BindBuffer(GLuint name, int target)
    {
        if (!ResolveBufferTarget(target))
            return RefuseBufferTarget(target);
        const GLenum glTarget = m_Tables->bufferTarget[target];
        if (m_CacheValid && m_BufferBindings[target] == name)
            return glTarget;
        m_BufferBindings[target] = name;
        gl.glBindBuffer(glTarget, name);
        return glTarget;
    }
    /// The same target choice; binds 0 without comparing. Returns the GL target, 0 when refused.
    GLenum UnbindBuffer(int target);
    void BindElementArrayBuffer(GLuint name);
    void BindDrawIndirectBuffer(GLuint name);
    void BindUniformBuffer(int index, GLuint name);
    void BindTransformFeedbackBuffer(int index, GLuint name);
    void BindShaderStorageBuffer(int index, GLuint name);
    void BindAtomicCounterBuffer(int index, GLuint name);
    void BindVertexArray(GLuint name);
    void SetPatchVertices(int count);
    /// 0 off, 1 front, 2 back; any other value is stored and issues nothing.
    void SetCullMode(int mode);
    void SetWireframe(bool wireframe);
    void SetActiveTextureUnit(int unit)
    {
        if (uint32_t(unit) >= uint32_t(kGLMaxTextureUnits))
            return RefuseTextureUnit(unit);
        if (m_CacheValid && m_ActiveUnit == unit)
            return;
        m_ActiveUnit = unit;
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    }
    /// Binds on the active unit; dimension 2 (2D), 3 (3D) or 4 (cube).
    void BindTexture(GLuint name, int dimension)
    {
        if (uint32_t(dimension - kTexDim2D) > uint32_t(kTexDimCube - kTexDim2D))
            return RefuseTextureDimension(dimension);
        const int unit = m_ActiveUnit;
        if (uint32_t(unit) >= uint32_t(kGLMaxTextureUnits))
            return RefuseTextureUnit(unit);
        if (m_CacheValid && m_UnitTextures[unit] == name && m_UnitDimensions[unit] == dimension)
            return;
        m_UnitTextures[unit] = name;
        m_UnitDimensions[unit] = dimension;
        gl.glBindTexture(m_Tables->targets[dimension], name);
    }
    void SetTextureUnit(int unit, GLuint name, int dimension)
    {
        if (uint32_t(unit) >= uint32_t(kGLMaxTextureUnits))
            return RefuseTextureUnit(unit);
        SetActiveTextureUnit(unit);
        BindTexture(name, dimension);
    }
    void BindSampler(int unit, GLuint sampler);
    /// Skips when the record and the reference equal the last issued pair, whatever the cache flag.
    void SetStencilState(const GLStencilRecord* record, int ref);
    /// Records the context current on the calling thread, and the thread, as the ones this cache serves
    /// (a thread that takes the context over calls it before its first GL call).
    void ClaimOwnership();
    void EnableVertexAttrib(int index, GLuint buffer, int kind, int components, int vertexFormat, GLsizei stride,
                            uint64_t offset);
    void DisableVertexAttrib(int index);

    // Draws and clears.
    void DrawArrays(int topology, GLint first, GLsizei count, GLsizei instances);
    void DrawElements(int topology, uint64_t byteOffset, GLsizei count, GLint baseVertex, GLsizei instances);
    void DrawTransformFeedback(int topology, GLsizei count);
    void DrawArraysIndirect(int topology, uint64_t byteOffset);
    /// Clear values are not cached. Depth goes through glClearDepthf where the caps say it is usable.
    void Clear(GLbitfield bits, const float color[4], float depth, int stencil);
    /// 0 glFinish, 1 glFlush, other kinds nothing.
    void Submit(int kind);
    /// A sampler object with the given filter (0 point, 1 bilinear), wrap (0 repeat, 1 clamp) and
    /// anisotropy, 0 when sampler objects are unavailable.
    GLuint CreateSampler(int filter, int wrap, int anisoLevel);
    /// Units holding the sampler fall back to none (as GL unbinds it); 0 and 0xFFFFFFFF are ignored, the
    /// name is 0xFFFFFFFF afterwards.
    void DeleteSampler(GLuint& sampler);

    // Buffer objects. Targets are engine buffer targets; each call binds through BindBuffer and uses the GL
    // target it returns (nothing happens when the target is refused).
    GLuint CreateBuffer(int target, GLsizeiptr size, const void* data, GLenum hint);
    void BufferData(GLuint name, int target, GLsizeiptr size, const void* data, GLenum hint);
    void BufferSubData(GLuint name, int target, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size, GLbitfield access);
    void UnmapBuffer(GLuint name, int target);
    void FlushMappedBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size);
    /// Copies through the copy-read binding (src) and the copy-write target (dst).
    void CopyBufferSubData(GLuint src, GLuint dst, GLintptr srcOffset, GLintptr dstOffset, GLsizeiptr size);
    void ClearBuffer(GLuint name, int target);
    /// Zeroes a range with clear-buffer support, else through a write mapping, else does nothing.
    void ClearBufferRange(GLuint name, int target, GLintptr offset, GLsizeiptr size);
    /// Undoes every cached binding of the name, deletes it and sets it to 0xFFFFFFFF (0 and 0xFFFFFFFF ignored).
    void DeleteBuffer(GLuint& name);
    GLuint GetUniformBufferBinding(int index) const
    {
        return uint32_t(index) < uint32_t(kGLMaxUniformBufferBindings) ? m_UniformBuffers[index] : 0;
    }

    // Textures. `format` is a row of the GL texture format table; dimension 2, 3 or 4; face -1 or 0..5.
    GLuint GenTexture();
    GLuint CreateTexture(int dimension, int format, int mips, int samples, int width, int height, int depth);
    /// Allocates storage with the mip count the format's smallest level allows; returns the count used
    /// (0, logged, for a bad format, dimension or size).
    int AllocateTexture(GLuint name, int dimension, int format, int mips, int samples, int width, int height,
                        int depth);
    /// Uploads a whole level of the texture bound on the active unit. Fewer than the level's bytes is refused
    /// (logged) before GL reads them; false then.
    bool TexImage(int dimension, int face, int format, int mip, int width, int height, int depth, size_t dataSize,
                  const void* data);
    /// Uploads a sub-rectangle, binding the texture for the call; the same size check.
    bool TexSubImage(GLuint name, int dimension, int format, int mip, int x, int y, int z, int width, int height,
                     int depth, size_t dataSize, const void* data);
    /// On the texture bound to the dimension's target: filter 0..2, wrap 0 repeat / 1 clamp.
    void SetTextureSampling(GLuint name, int dimension, int filter, int wrap, int anisotropy, bool hasMips,
                            int compareMode, float lodBias, int sRGBDecode);
    void SetTextureSwizzle(GLuint name, int dimension, int swizzle);
    void GenerateMipmap(GLuint name, int dimension);
    /// Unbinds the name from every unit holding it, restores the active unit, deletes it (0xFFFFFFFF after).
    void DeleteTexture(GLuint& name);
    /// Bytes a level of `format` at this size needs; 0 for a row without a size rule.
    size_t TextureLevelSize(int format, int width, int height, int depth) const;

    // Shaders and programs.
    GLuint CompileShader(int stage, const char* text);
    /// True when compiled; otherwise prints the report (source, stage and the driver's log) and deletes it.
    bool CheckShader(GLuint& shader);
    void DeleteShader(GLuint& shader);
    GLuint CreateProgram(GLuint vertex, GLuint control, GLuint evaluation, GLuint geometry, GLuint fragment);
    GLuint CreateProgramEmpty();
    GLuint CreateComputeProgram(GLuint compute);
    void LinkProgram(GLuint program);
    /// True when linked; otherwise logs the driver's log and deletes the program, unbinding it first.
    bool CheckProgram(GLuint& program);
    void DeleteProgram(GLuint& program);

    // Framebuffer blits. `readAttachment` indexes the draw-buffer table (1 keeps the read buffer, 3 + i colour
    // attachment i); `surfaceKind` the blit-mask table (0 colour, 1 depth, 2 stencil, 3 colour and depth).
    /// Blits between framebuffers; a multisampled source scaled onto another size, where GL cannot do that in
    /// one blit, is resolved into `scratch` at its own size first. The read and draw bindings are restored.
    void BlitFramebuffer(GLuint source, int readAttachment, GLuint destination, GLuint scratch,
                         const RectInt& sourceRect, const RectInt& destinationRect, int surfaceKind);
    /// Whether the framebuffer is complete; it is bound for drawing for the check and the previous draw
    /// binding bound again. With bit 0 of `reportFlags` an incomplete one is logged as an error with its
    /// status and the type and name of each attachment that holds an object.
    bool CheckFramebufferComplete(GLuint framebuffer, int reportFlags);
    /// A colour blit of (0, 0, width, height) onto the same rectangle; nothing without framebuffer blits.
    void BlitFramebufferSameSize(GLuint source, int readAttachment, GLuint destination, int width, int height);

    /// Puts the context into the state the cache assumes and marks the cache valid; `contexts` gives the
    /// context's default framebuffer and vertex array (null: 0 for both).
    void InvalidateState(GLContextMapGLES* contexts);

    // Queries of the cache.
    bool IsCacheValid() const { return m_CacheValid; }
    GLuint GetProgram() const { return m_Program; }
    bool ProgramUsesPatches() const { return m_ProgramUsesPatches; }
    GLuint GetFramebufferBinding(int index) const { return index == 0 || index == 1 ? m_Framebuffers[index] : 0; }
    GLuint GetBufferBinding(int target) const
    {
        return uint32_t(target) < uint32_t(kGLGenericBufferTargetCount) ? m_BufferBindings[target] : 0;
    }
    int GetActiveTextureUnit() const { return m_ActiveUnit; }
    GLuint GetUnitTexture(int unit) const
    {
        return uint32_t(unit) < uint32_t(kGLMaxTextureUnits) ? m_UnitTextures[unit] : 0;
    }
    int GetCullMode() const { return m_CullMode; }
    uint64_t GetEnabledCaps() const { return m_EnabledCaps; }
    /// The capabilities this context takes (glEnable and glDisable of the others are errors), probed at Init.
    uint64_t GetSupportedCaps() const { return m_SupportedCaps; }
    const GLVertexAttribRecord& GetAttributeRecord(int index) const
    {
        static const GLVertexAttribRecord s_Unknown = GLVertexAttribRecord::Unknown();
        return uint32_t(index) < uint32_t(kGLMaxVertexAttributes) ? m_Attributes[index] : s_Unknown;
    }
    GLuint GetVertexArray() const { return m_VertexArray; }
    int GetUnitDimension(int unit) const
    {
        return uint32_t(unit) < uint32_t(kGLMaxTextureUnits) ? m_UnitDimensions[unit] : 0;
    }
    GLuint GetUnitSampler(int unit) const
    {
        return uint32_t(unit) < uint32_t(kGLMaxTextureUnits) ? m_UnitSamplers[unit] : kGLDeletedName;
    }
    GLuint GetIndexedBufferBinding(GLenum target, int index) const;
    uint32_t GetEnabledAttributes() const { return m_EnabledAttributes; }
    const GLStencilRecord* GetStencilRecord() const { return m_StencilRecord; }
    int GetStencilReference() const { return m_StencilRef; }
    void* GetNativeContext() const { return m_NativeContext; }
    ThreadID GetOwnerThread() const { return m_OwnerThread; }
    int GetLevel() const { return m_Level; }
    const GraphicsCaps& GetCaps() const { return *m_Caps; }
    const GLEnumTablesGLES& GetEnumTables() const { return *m_Tables; }
    GLDebugCallSite* GetDebugCallSite() const { return m_DebugCallSite; }

private:
    /// The generic binding a requested engine target binds through (the upload target unless buffers bind to
    /// their own); false when the target is outside the table or has no generic binding.
    bool ResolveBufferTarget(int& target) const
    {
        if (uint32_t(target) >= uint32_t(kGLBufferTargetCount))
            return false;
        if (!m_Caps->gles.useOwnBufferTarget)
            target = m_Caps->gles.uploadBufferTarget;
        return uint32_t(target) < uint32_t(kGLGenericBufferTargetCount);
    }
    void RefuseEnableCap(int cap) const;
    GLenum RefuseBufferTarget(int target) const;
    void RefuseTextureUnit(int unit) const;
    void RefuseTextureDimension(int dimension) const;
    void BindIndexed(int kind, int index, GLuint name);
    bool ValidTopology(int topology) const;
    GLenum DrawMode(int topology) const;
    void ResetCacheToConstructionValues();
    void ProbeSupportedCaps();
    /// Forgets every vertex attribute record that reads the buffer `name`.
    void ForgetAttributesOf(GLuint name);

    GLEnumTablesGLES* m_OwnedTables;
    GLDebugCallSite* m_OwnedDebugCallSite;
    GLEnumTablesGLES* m_Tables;
    GLDebugCallSite* m_DebugCallSite;
    const GLConstantTablesGLES* m_Constants;
    const GraphicsCaps* m_Caps;
    int m_Level;

    // The cache, in the order the fields are reset.
    GLuint m_Program;
    bool m_ProgramUsesPatches;
    GLuint m_Framebuffers[2];
    GLuint m_BufferBindings[kGLGenericBufferTargetCount];
    GLuint m_UniformBuffers[kGLMaxUniformBufferBindings];
    GLuint m_TransformFeedbackBuffers[kGLMaxTransformFeedbackBindings];
    GLuint m_ShaderStorageBuffers[kGLMaxShaderStorageBindings];
    GLuint m_AtomicCounterBuffers[kGLMaxAtomicCounterBindings];
    GLuint m_VertexArray;
    GLVertexAttribRecord m_Attributes[kGLMaxVertexAttributes];
    GLuint m_DefaultVertexArray;
    uint32_t m_EnabledAttributes;
    int m_CullMode;
    int m_PatchVertices;
    const GLStencilRecord* m_StencilRecord;
    int m_StencilRef;
    uint64_t m_EnabledCaps;
    uint64_t m_SupportedCaps;
    uint64_t m_DebugOutputCaps;
    bool m_Wireframe;
    int m_ActiveUnit;
    GLuint m_UnitTextures[kGLMaxTextureUnits];
    int m_UnitDimensions[kGLMaxTextureUnits];
    GLuint m_UnitSamplers[kGLMaxTextureUnits];

    void* m_NativeContext;
    ThreadID m_OwnerThread;
    bool m_CacheValid;
};

/// The dispatch object whose Init ran last; null before any.
GLDispatchGLES* GetCurrentGLDispatch();
/// The GLES block of the caps the last detection filled; null before any.
GraphicsCapsGLES* GetCurrentGraphicsCapsGLES();
void SetCurrentGraphicsCapsGLES(GraphicsCapsGLES* caps);
