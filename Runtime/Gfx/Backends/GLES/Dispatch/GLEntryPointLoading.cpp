// Filling the entry-point table: every core name from the program's symbols, then the suffixed fallbacks in
// their fixed order. The system's extension loader answers any name, so a suffixed name is asked for only
// when an extension that defines it is advertised ("-no-extensions" advertises none); names that no
// extension defines are never asked for.
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLProcAddress.h"

namespace
{
// Works on the dispatch's own table through field references, so each store is visible to the next
// call at once. The Fill methods leave a filled field alone, which makes the order of calls the
// order of preference: the first name that yields an address wins. Moving a call can therefore
// change which function the back end runs.
class EntryPointLoader
{
public:
    explicit EntryPointLoader(GLDispatchGLES& dispatch) : m_Dispatch(dispatch) {}

    /// Stores the core name's address when the field is still empty.
    template <typename F> void FillCore(F& field, const char* name)
    {
        // The test comes before the lookup, so a resolved field costs no second query. Addresses
        // stored on this path are not added to m_Taken.
        if (field == nullptr)
            Store(field, GetGLProcAddress(name));
    }

    /// Stores the suffixed name's address when the field is empty and `extension` (or `other`) is advertised.
    template <typename F>
    void FillSuffixed(F& field, const char* name, const char* extension, const char* other = nullptr)
    {
        if (field == nullptr)
            TakeSuffixed(field, name, extension, other);
    }

    /// Stores the suffixed name's address whenever `extension` (or `other`) is advertised.
    template <typename F>
    void OverrideSuffixed(F& field, const char* name, const char* extension, const char* other = nullptr)
    {
        // No test for an empty field here: a non-null result replaces whatever an earlier row
        // stored, a core address included.
        TakeSuffixed(field, name, extension, other);
    }

    bool Has(const char* extension) const { return m_Dispatch.HasExtension(extension); }
    int Taken() const { return m_Taken; }

private:
    template <typename F> void Store(F& field, void* address)
    {
        // A failed lookup leaves the field as it was, so a later fallback row can still fill it.
        if (address != nullptr)
            field = reinterpret_cast<F>(address);
    }

    template <typename F> void TakeSuffixed(F& field, const char* name, const char* extension, const char* other)
    {
        // A null `extension` ends the call even when `other` is advertised. `other` is consulted
        // only if the first extension is absent, and one of the two is enough.
        if (extension == nullptr || !(Has(extension) || (other != nullptr && Has(other))))
            return;
        void* address = QuarnGetGLExtensionProcAddress(name);
        // An advertised extension may still yield no address. Returning here keeps the old value,
        // so an override that finds nothing leaves the core function in place.
        if (address == nullptr)
            return;
        field = reinterpret_cast<F>(address);
        // Counts stores, not distinct fields: a field filled by one suffixed row and later
        // overridden by another would count twice.
        ++m_Taken;
    }

    GLDispatchGLES& m_Dispatch;
    int m_Taken = 0;
};
} // namespace

// Returns how many suffixed addresses were stored; core names are not part of the number, so 0
// does not mean an empty table. HasExtension has to give the right answers for the current context
// before this is called, because every suffixed row depends on it.
int GLDispatchGLES::LoadEntryPoints(int level)
{
    m_Level = level;
    // Clearing first makes a repeated load start afresh. A field that no core row assigns would
    // otherwise keep its address from the previous load, and the Fill calls would then skip it.
    gl = GLEntryPoints{};
// Assigns without a test, so a core name that does not resolve leaves null, which is what the Fill
// rows below look for.
#define QUARN_GL_RESOLVE_CORE(result, name, ...) gl.name = reinterpret_cast<decltype(gl.name)>(GetGLProcAddress(#name));
    QUARN_GL_CORE_ENTRY_POINTS(QUARN_GL_RESOLVE_CORE)
#undef QUARN_GL_RESOLVE_CORE

    EntryPointLoader load(*this);
    // The two ranges do not meet: a level such as 0 or 5 is in neither, skips both debug blocks
    // and is left with the ARB rows.
    const bool esLevel = level >= 1 && level <= 4;
    const bool desktopLevel = level >= 6 && level <= 13;

    // 1-3: tessellation patches and buffer storage.
    load.FillSuffixed(gl.glPatchParameteri, "glPatchParameteriOES", "GL_OES_tessellation_shader");
    // Tried after the OES name, so with both extensions present the OES address stays.
    load.FillSuffixed(gl.glPatchParameteri, "glPatchParameteriEXT", "GL_EXT_tessellation_shader");
    // glPatchParameterfv has no suffixed form in any extension, so rows of it ask for nothing.
    load.FillCore(gl.glBufferStorage, "glBufferStorage");
    load.FillSuffixed(gl.glBufferStorage, "glBufferStorageEXT", "GL_EXT_buffer_storage");
    // 4-10: multisampled renderbuffers and textures; the EXT storage, which pairs with the EXT texture
    // attachment, replaces the core function.
    load.OverrideSuffixed(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT",
                          "GL_EXT_multisampled_render_to_texture", "GL_EXT_framebuffer_multisample");
    // GL_EXT_framebuffer_multisample alone can supply the storage function above but not this
    // attachment call, so only the render-to-texture extension is named here.
    load.FillSuffixed(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT",
                      "GL_EXT_multisampled_render_to_texture");
    load.FillSuffixed(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
                      "GL_IMG_multisampled_render_to_texture");
    load.FillSuffixed(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG",
                      "GL_IMG_multisampled_render_to_texture");
    // Reached with an empty field only if the core, EXT and IMG names gave nothing. The resolve
    // call in the next row belongs to the same extension and has a field of its own.
    load.FillSuffixed(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
                      "GL_APPLE_framebuffer_multisample");
    load.FillSuffixed(gl.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE",
                      "GL_APPLE_framebuffer_multisample");
    load.FillSuffixed(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
                      "GL_NV_framebuffer_multisample");
    // 11-14: debug output.
    if (esLevel)
    {
        // On ES, GL_KHR_debug defines its functions with the KHR suffix; on desktop GL the same
        // functions carry no suffix. That is why the two blocks ask for different names.
        load.FillSuffixed(gl.glDebugMessageControl, "glDebugMessageControlKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glDebugMessageCallback, "glDebugMessageCallbackKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glDebugMessageInsert, "glDebugMessageInsertKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glObjectLabel, "glObjectLabelKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glGetObjectLabel, "glGetObjectLabelKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glPushDebugGroup, "glPushDebugGroupKHR", "GL_KHR_debug");
        load.FillSuffixed(gl.glPopDebugGroup, "glPopDebugGroupKHR", "GL_KHR_debug");
    }
    if (desktopLevel)
    {
        load.FillCore(gl.glDebugMessageControl, "glDebugMessageControl");
        load.FillCore(gl.glDebugMessageCallback, "glDebugMessageCallback");
        load.FillCore(gl.glDebugMessageInsert, "glDebugMessageInsert");
        load.FillCore(gl.glObjectLabel, "glObjectLabel");
        load.FillCore(gl.glGetObjectLabel, "glGetObjectLabel");
        load.FillCore(gl.glPushDebugGroup, "glPushDebugGroup");
        load.FillCore(gl.glPopDebugGroup, "glPopDebugGroup");
    }
    // Runs at any level, after the KHR or plain names had their turn. The ARB extension has no
    // labels or debug groups, so those four fields get no row here.
    load.FillSuffixed(gl.glDebugMessageControl, "glDebugMessageControlARB", "GL_ARB_debug_output");
    load.FillSuffixed(gl.glDebugMessageCallback, "glDebugMessageCallbackARB", "GL_ARB_debug_output");
    load.FillSuffixed(gl.glDebugMessageInsert, "glDebugMessageInsertARB", "GL_ARB_debug_output");
    // 15: group markers and EXT labels.
    load.FillSuffixed(gl.glPushGroupMarkerEXT, "glPushGroupMarkerEXT", "GL_EXT_debug_marker");
    load.FillSuffixed(gl.glPopGroupMarkerEXT, "glPopGroupMarkerEXT", "GL_EXT_debug_marker");
    load.FillSuffixed(gl.glLabelObjectEXT, "glLabelObjectEXT", "GL_EXT_debug_label");
    load.FillSuffixed(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT", "GL_EXT_debug_label");
    // 16: queries.
    const char* kTimer = "GL_EXT_disjoint_timer_query";
    const char* kOcclusion = "GL_EXT_occlusion_query_boolean";
    // Both extensions define the basic query functions under the same EXT names, so either one is
    // enough to ask for them.
    load.FillSuffixed(gl.glGenQueries, "glGenQueriesEXT", kTimer, kOcclusion);
    load.FillSuffixed(gl.glDeleteQueries, "glDeleteQueriesEXT", kTimer, kOcclusion);
    load.FillSuffixed(gl.glBeginQuery, "glBeginQueryEXT", kTimer, kOcclusion);
    load.FillSuffixed(gl.glEndQuery, "glEndQueryEXT", kTimer, kOcclusion);
    // Timestamps and 64-bit results belong to the timer extension; the boolean occlusion extension
    // does not define them, so it is not named as an alternative.
    load.FillSuffixed(gl.glQueryCounter, "glQueryCounterEXT", kTimer);
    load.FillSuffixed(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT", kTimer);
    load.FillSuffixed(gl.glGetQueryObjectuiv, "glGetQueryObjectuivEXT", kTimer, kOcclusion);
    load.FillSuffixed(gl.glQueryCounter, "glQueryCounterNV", "GL_NV_timer_query");
    load.FillSuffixed(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vNV", "GL_NV_timer_query");
    // 17-29: rows that an extension enables; each name comes from the extension of its row.
    load.FillSuffixed(gl.glTexImage3D, "glTexImage3DOES", "GL_OES_texture_3D");
    load.FillSuffixed(gl.glTexSubImage3D, "glTexSubImage3DOES", "GL_OES_texture_3D");
    load.FillSuffixed(gl.glBindVertexArray, "glBindVertexArrayOES", "GL_OES_vertex_array_object");
    load.FillSuffixed(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES", "GL_OES_vertex_array_object");
    load.FillSuffixed(gl.glGenVertexArrays, "glGenVertexArraysOES", "GL_OES_vertex_array_object");
    load.FillSuffixed(gl.glGenQueries, "glGenQueriesEXT", kTimer);
    // Here the choice is made by what is advertised, not by what resolves: if the EXT extension is
    // present but its lookup returns null, the NV name is not tried. The other if/else pairs below
    // behave the same way.
    if (load.Has("GL_EXT_draw_buffers"))
        load.FillSuffixed(gl.glDrawBuffers, "glDrawBuffersEXT", "GL_EXT_draw_buffers");
    else
        load.FillSuffixed(gl.glDrawBuffers, "glDrawBuffersNV", "GL_NV_draw_buffers");
    load.FillSuffixed(gl.glReadBuffer, "glReadBufferNV", "GL_NV_read_buffer");
    load.FillSuffixed(gl.glBlitFramebuffer, "glBlitFramebufferNV", "GL_NV_framebuffer_blit");
    // The discard function takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so callers can use the one field for both.
    load.FillSuffixed(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer");
    // The unmap fallback sits inside this block too, so it needs both extensions: GL_OES_mapbuffer
    // without GL_EXT_map_buffer_range stores nothing.
    if (load.Has("GL_EXT_map_buffer_range"))
    {
        load.FillSuffixed(gl.glMapBufferRange, "glMapBufferRangeEXT", "GL_EXT_map_buffer_range");
        load.FillSuffixed(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT", "GL_EXT_map_buffer_range");
        // The unmap call comes from the map-buffer extension; no extension defines an EXT-suffixed one.
        load.FillSuffixed(gl.glUnmapBuffer, "glUnmapBufferOES", "GL_OES_mapbuffer");
    }
    load.FillSuffixed(gl.glGetProgramBinary, "glGetProgramBinaryOES", "GL_OES_get_program_binary");
    load.FillSuffixed(gl.glProgramBinary, "glProgramBinaryOES", "GL_OES_get_program_binary");
    if (load.Has("GL_OES_draw_elements_base_vertex"))
    {
        load.FillSuffixed(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES",
                          "GL_OES_draw_elements_base_vertex");
        load.FillSuffixed(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES",
                          "GL_OES_draw_elements_base_vertex");
    }
    else
    {
        load.FillSuffixed(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT",
                          "GL_EXT_draw_elements_base_vertex");
        load.FillSuffixed(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT",
                          "GL_EXT_draw_elements_base_vertex");
    }
    if (load.Has("GL_ARB_sparse_texture"))
        load.FillSuffixed(gl.glTexPageCommitment, "glTexPageCommitmentARB", "GL_ARB_sparse_texture");
    else
        load.FillSuffixed(gl.glTexPageCommitment, "glTexPageCommitmentEXT", "GL_EXT_sparse_texture");
    load.FillSuffixed(gl.glTexStorage2D, "glTexStorage2DEXT", "GL_EXT_texture_storage");
    load.FillSuffixed(gl.glTexStorage3D, "glTexStorage3DEXT", "GL_EXT_texture_storage");
    if (load.Has("GL_KHR_blend_equation_advanced"))
        load.FillSuffixed(gl.glBlendBarrier, "glBlendBarrierKHR", "GL_KHR_blend_equation_advanced");
    else
        load.FillSuffixed(gl.glBlendBarrier, "glBlendBarrierNV", "GL_NV_blend_equation_advanced");
    return load.Taken();
}
