/*
 * Keeps one record per native context, because framebuffer objects and vertex arrays are not
 * shared between GL contexts. MakeCurrent finds or builds the record and resets the dispatch's
 * cache; the other methods work on the record it selected. Deletions of shared textures and
 * renderbuffers are queued for the other records, to be handled when their context is current.
 */
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"

#include "Platform/Display/GraphicsContext.h"
#include "Platform/Display/MainDisplaySurface.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

GLContextMapGLES::GLContextMapGLES(GLDispatchGLES& dispatch) : m_Dispatch(dispatch)
{
}

GLContextMapGLES::~GLContextMapGLES()
{
    const bool vertexArrays = m_Dispatch.GetCaps().gles.hasVertexArrayObjects;
    // Only the current context's framebuffer objects can be deleted here, since GL resolves their
    // names in the context that is current.
    if (m_Current != nullptr && m_Current->framebuffers != nullptr)
        m_Current->framebuffers->DeleteAll();
    for (auto& entry : m_Records)
        if (vertexArrays && entry.second.vertexArray != 0 && m_Dispatch.gl.glDeleteVertexArrays != nullptr)
            m_Dispatch.gl.glDeleteVertexArrays(1, &entry.second.vertexArray);
}

// Selects a record but switches no native context: the caller must already have `context` current,
// because a new record's vertex array is generated in whichever context the thread holds.
GLContextRecordGLES* GLContextMapGLES::MakeCurrent(void* context)
{
    if (context == FirstContextMarker())
        context = m_FirstContext != nullptr ? m_FirstContext : QuarnGetCurrentGLContext();
    if (context != m_CurrentContext || m_Current == nullptr)
    {
        auto found = m_Records.find(context);
        if (found == m_Records.end())
        {
            GLContextRecordGLES record;
            // The shell's context renders into the main display's surface.
            int width = 0;
            int height = 0;
            if (context != nullptr && context == QuarnGetGLContext())
            {
                record.defaultFramebuffer = QuarnGetMainDisplayFramebuffer();
                QuarnGetMainDisplaySize(width, height);
            }
            record.framebuffers = std::make_unique<FramebufferManagerGLES>(m_Dispatch);
            record.framebuffers->InitDefaultSetup(record.defaultFramebuffer, width, height);
            if (m_Dispatch.GetCaps().gles.hasVertexArrayObjects && m_Dispatch.gl.glGenVertexArrays != nullptr)
            {
                // A generated name becomes a vertex array at its first bind; the cache reset rebinds it.
                m_Dispatch.gl.glGenVertexArrays(1, &record.vertexArray);
                m_Dispatch.gl.glBindVertexArray(record.vertexArray);
            }
            found = m_Records.emplace(context, std::move(record)).first;
            if (m_FirstContext == nullptr)
                m_FirstContext = context;
        }
        m_CurrentContext = context;
        // std::map leaves its elements in place when others are inserted, so this pointer stays
        // valid as more contexts are added.
        m_Current = &found->second;
    }
    // Runs even when the context did not change, so each call leaves the cached GL state reset.
    m_Dispatch.InvalidateState(this);
    return m_Current;
}

GLuint GLContextMapGLES::DefaultFramebuffer() const
{
    return m_Current != nullptr ? m_Current->defaultFramebuffer : 0;
}

GLuint GLContextMapGLES::DefaultVertexArray()
{
    if (m_Current == nullptr)
        return 0;
    const GLEntryPoints& gl = m_Dispatch.gl;
    // glIsVertexArray is false for 0, for a deleted name and for a generated name never bound, so
    // a record that outlived its GL context gets a new name here.
    if (m_Dispatch.GetCaps().gles.hasVertexArrayObjects && gl.glIsVertexArray != nullptr &&
        gl.glGenVertexArrays != nullptr && gl.glIsVertexArray(m_Current->vertexArray) == GL_FALSE)
        gl.glGenVertexArrays(1, &m_Current->vertexArray);
    return m_Current->vertexArray;
}

void GLContextMapGLES::DeferSurfaceDeletion(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const auto* gles = static_cast<const RenderSurfaceGLES*>(surface);
    for (auto& entry : m_Records)
    {
        // The current record is skipped: only the other contexts have to wait, and their queues
        // are worked off by GfxDeviceGLES::SetActiveContext.
        if (&entry.second == m_Current || entry.second.framebuffers == nullptr)
            continue;
        FramebufferManagerGLES& manager = *entry.second.framebuffers;
        if (surface->textureID != 0)
            manager.DeferTexture(uint32_t(surface->textureID));
        if (gles->renderbuffer != 0)
            manager.DeferRenderbuffer(gles->renderbuffer);
        if (gles->stencilRenderbuffer != 0)
            manager.DeferRenderbuffer(gles->stencilRenderbuffer);
    }
}

void GLContextMapGLES::DeferRenderbufferDeletion(GLuint renderbuffer)
{
    for (auto& entry : m_Records)
        if (&entry.second != m_Current && entry.second.framebuffers != nullptr && renderbuffer != 0)
            entry.second.framebuffers->DeferRenderbuffer(renderbuffer);
}

void GLContextMapGLES::ForgetAll()
{
    for (auto& entry : m_Records)
        if (entry.second.framebuffers != nullptr)
            entry.second.framebuffers->Reset();
    // The records stay in the map. Clearing m_Current makes the next MakeCurrent look its record
    // up again, even for the same context.
    m_Current = nullptr;
    m_CurrentContext = nullptr;
}
