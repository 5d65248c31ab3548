/*
 * Brings a dispatch object up on the current GL context and answers questions about that context's
 * extensions, strings and framebuffer depths. The constructor only prepares memory and leaves the
 * cache marked invalid; Init then loads the pointers, detects the caps, fills the enum tables and
 * probes the context, each step relying on earlier ones. Two process-wide pointers let code
 * without a dispatch at hand, such as the debug callback, find the current dispatch or caps. They
 * are plain variables without locking, and neither owns what it points to.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

#include <cstring>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Backends/GLES/Caps/DetectCapsGLES.h"
#include "Runtime/Gfx/Backends/GLES/Caps/GLExtensionList.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLOwnerThreadCheck.h"

namespace
{
GLDispatchGLES* s_CurrentDispatch = nullptr;
GraphicsCapsGLES* s_CurrentCapsGLES = nullptr;

// GL may return null for a string, and building a std::string from null is undefined, so null
// becomes empty text. The characters still belong to the driver.
const char* AsText(const GLubyte* text)
{
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
} // namespace

GLDispatchGLES* GetCurrentGLDispatch()
{
    return s_CurrentDispatch;
}

GraphicsCapsGLES* GetCurrentGraphicsCapsGLES()
{
    return s_CurrentCapsGLES;
}

void SetCurrentGraphicsCapsGLES(GraphicsCapsGLES* caps)
{
    s_CurrentCapsGLES = caps;
}

// The two working pointers are copies of the owned ones, and members are initialised in
// declaration order, so the owned pointers must stay declared first in the class. The empty braces
// zero the enum tables until Init fills them.
GLDispatchGLES::GLDispatchGLES()
    : m_OwnedTables(new GLEnumTablesGLES{}), m_OwnedDebugCallSite(new GLDebugCallSite{this, nullptr, nullptr, 0}),
      m_Tables(m_OwnedTables), m_DebugCallSite(m_OwnedDebugCallSite), m_Constants(&GetGLConstantTables()),
      m_Caps(&GetGraphicsCaps()), m_Level(0)
{
    ResetCacheToConstructionValues();
    m_SupportedCaps = 0;
    m_DebugOutputCaps = 0;
    m_NativeContext = QuarnGetCurrentGLContext();
    m_OwnerThread = GetCurrentThreadID();
    // While this is false, cached setters such as Enable and BindBuffer issue their GL call even
    // when the value equals the cached one, because the context's real state is not yet known.
    m_CacheValid = false;
}

// The cached values are kept, since GL state belongs to the context and moves with it from thread
// to thread.
void GLDispatchGLES::ClaimOwnership()
{
    m_NativeContext = QuarnGetCurrentGLContext();
    m_OwnerThread = GetCurrentThreadID();
    NoteGLOwnerThread(m_OwnerThread);
}

void GLDispatchGLES::ProbeSupportedCaps()
{
    // A capability the context does not know raises GL_INVALID_ENUM when asked for; errors already pending
    // are drained first so that only the probe's own count.
    m_SupportedCaps = 0;
    if (gl.glIsEnabled == nullptr || gl.glGetError == nullptr)
        return;
    // The bound ends the loop on a driver that reports an error on every call, for instance
    // without a usable context.
    for (int drained = 0; drained < 16 && gl.glGetError() != GL_NO_ERROR; ++drained)
    {
    }
    for (int cap = 0; cap < kGLEnableCapCount; ++cap)
    {
        // The returned value is irrelevant; only the error it may raise counts. Reading the error
        // after each query also clears it for the next one. If capabilities 0 and 2 are known and
        // 1 is not, the mask ends as binary 101, that is 5.
        gl.glIsEnabled(m_Constants->enableCap[cap]);
        if (gl.glGetError() == GL_NO_ERROR)
            m_SupportedCaps |= uint64_t(1) << cap;
    }
}

GLDispatchGLES::~GLDispatchGLES()
{
    delete m_OwnedTables;
    delete m_OwnedDebugCallSite;
    m_OwnedTables = nullptr;
    m_OwnedDebugCallSite = nullptr;
    // If another dispatch was initialised later, it is the current one and must remain so when
    // this one goes away.
    if (s_CurrentDispatch == this)
        s_CurrentDispatch = nullptr;
}

// Changes only the shadow values and makes no GL call. The supported and debug capability masks,
// the owner and the validity flag are left alone, which is why the constructor sets them itself.
void GLDispatchGLES::ResetCacheToConstructionValues()
{
    m_Program = 0;
    m_ProgramUsesPatches = false;
    std::memset(m_Framebuffers, 0, sizeof(m_Framebuffers));
    std::memset(m_BufferBindings, 0, sizeof(m_BufferBindings));
    std::memset(m_UniformBuffers, 0, sizeof(m_UniformBuffers));
    std::memset(m_TransformFeedbackBuffers, 0, sizeof(m_TransformFeedbackBuffers));
    std::memset(m_ShaderStorageBuffers, 0, sizeof(m_ShaderStorageBuffers));
    std::memset(m_AtomicCounterBuffers, 0, sizeof(m_AtomicCounterBuffers));
    m_VertexArray = 0;
    for (GLVertexAttribRecord& attribute : m_Attributes)
        attribute = GLVertexAttribRecord{0, 0, 0, 0};
    m_DefaultVertexArray = 0;
    m_EnabledAttributes = 0;
    m_CullMode = 0;
    m_PatchVertices = 0;
    m_StencilRecord = nullptr;
    m_StencilRef = 0;
    m_EnabledCaps = 0;
    m_Wireframe = false;
    m_ActiveUnit = 0;
    std::memset(m_UnitTextures, 0, sizeof(m_UnitTextures));
    // Zero is no valid dimension: BindTexture accepts 2 to 4 and uses the value as an index into
    // the target table.
    for (int& dimension : m_UnitDimensions)
        dimension = kTexDim2D;
    std::memset(m_UnitSamplers, 0, sizeof(m_UnitSamplers));
}

bool GLDispatchGLES::Init(int* level, GraphicsCaps& caps)
{
    m_NativeContext = QuarnGetCurrentGLContext();
    m_OwnerThread = GetCurrentThreadID();
    s_CurrentDispatch = this;
    m_Caps = &caps;
    // HasExtension chooses its query by m_Level, so the level must be stored before anything asks
    // for extensions.
    m_Level = *level;
    caps.gles.glesLevel = *level;
    LoadEntryPoints(*level);
    if (gl.glGetString == nullptr || gl.glGetIntegerv == nullptr)
    {
        ErrorString("OpenGL ES initialisation failed: the program has no GL library to call.");
        return false;
    }
    InstallGLOwnerThreadCheck(gl, m_OwnerThread);
    DetectCapsGLES(*this, caps, level);
    // Detection may have lowered the level, so it is read back before the enum tables are filled
    // for it.
    m_Level = *level;
    m_Tables->Init(caps, *level);
    ProbeSupportedCaps();
    DetectRenderTextureFormatsGLES(*this, caps);
    if (caps.gles.hasDebugOutput)
        SetupDebugOutput();
    return true;
}

bool GLDispatchGLES::HasExtension(const char* name) const
{
    if (name == nullptr || HasCommandLineSwitch(kSwitchNoExtensions))
        return false;
    // Here the names come in one string, so whole names must be matched: a plain substring search
    // would find GL_OES_depth_texture inside GL_OES_depth_texture_cube_map.
    if (m_Level == 1)
    {
        if (gl.glGetString == nullptr)
            return false;
        const GLubyte* extensions = gl.glGetString(GL_EXTENSIONS);
        return extensions != nullptr && ExtensionListContains(reinterpret_cast<const char*>(extensions), name);
    }
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return false;
    // Starting from 0 leaves the loop empty if the query fails and writes nothing.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* extension = gl.glGetStringi(GL_EXTENSIONS, GLuint(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

// Unlike HasExtension, this ignores the switch that hides extensions. For names A and B the
// indexed path gives " A B".
std::string GLDispatchGLES::GetExtensionsString() const
{
    if (m_Level == 1)
        return gl.glGetString != nullptr ? AsText(gl.glGetString(GL_EXTENSIONS)) : "";
    std::string text;
    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return text;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        text += ' ';
        text += AsText(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
    }
    return text;
}

const char* GLDispatchGLES::GetString(int index) const
{
    // GL_VENDOR, GL_RENDERER and GL_VERSION are consecutive values, which makes the addition below
    // work; index 3 would reach GL_EXTENSIONS.
    if (gl.glGetString == nullptr || index < 0 || index > 2)
        return "";
    return AsText(gl.glGetString(GL_VENDOR + GLenum(index)));
}

GLFramebufferBits GLDispatchGLES::GetFramebufferBits() const
{
    GLFramebufferBits bits;
    if (gl.glGetIntegerv == nullptr)
        return bits;
    gl.glGetIntegerv(GL_RED_BITS, &bits.red);
    gl.glGetIntegerv(GL_GREEN_BITS, &bits.green);
    gl.glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    gl.glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    gl.glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    // The optional values are queried only where the caps allow it, as an unknown enum would leave
    // GL_INVALID_ENUM pending for later error checks. Fields not queried keep their default of 0.
    if (m_Caps->hasStencil)
        gl.glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    if (m_Caps->hasFramebufferMultisampling || m_Caps->hasMultisampledRenderToTexture)
    {
        gl.glGetIntegerv(GL_SAMPLES, &bits.samples);
        gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &bits.sampleBuffers);
    }
    if (m_Caps->gles.hasNVCoverageSample)
    {
        gl.glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &bits.coverageSamples);
        gl.glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &bits.coverageBuffers);
    }
    return bits;
}
