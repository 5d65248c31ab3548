// The state cache against GL itself: a seeded random run of state changes, binds, creations and deletes
// (GL names are reused at once on this context), context switches, changes made behind the cache followed by
// a reset, and resets, through the device and its dispatch object, comparing every cached value with what GL
// reports after each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
// Mesa hands a deleted GL name out again at once in this program, so that a cache keeping a deleted name shows
// at the next object made. Set before main: the option is read when the display is set up, before the first
// test.
const bool kGLNamesReused = setenv("force_gl_names_reuse", "true", 1) == 0;

using GLStateCoherence = GLContextTest;

// The random steps pick units below this number and the comparison walks the same range, so
// raising it widens both together.
constexpr int kUnits = 4;
// By the type part of the attribute format key.
constexpr GLenum kVertexTypes[5] = {GL_FLOAT, GL_HALF_FLOAT, GL_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_INT};

GLint Integer(const GLEntryPoints& gl, GLenum name)
{
    // Stays -1 if GL rejects the name, which then shows as a difference instead of passing for an
    // unbound 0.
    GLint value = -1;
    gl.glGetIntegerv(name, &value);
    return value;
}

/// The first cached value GL disagrees with, empty when all agree. Queries leave GL's state as it was.
std::string CompareCacheWithGL(GLDispatchGLES& dispatch)
{
    const GLEntryPoints& gl = dispatch.gl;
    // An invalid cache makes no promise about GL, so comparing its values would be meaningless;
    // the steps of the run must each leave it valid.
    if (!dispatch.IsCacheValid())
        return "the cache is not valid";
    auto differs = [](const char* what, long cached, long actual) {
        return FormatString("%s: the cache holds %ld, GL %ld", what, cached, actual);
    };
    if (GLint program = Integer(gl, GL_CURRENT_PROGRAM); GLuint(program) != dispatch.GetProgram())
        return differs("program", long(dispatch.GetProgram()), program);
    for (int cap = 0; cap < kGLEnableCapCount; ++cap)
    {
        // glIsEnabled raises an error for a capability the context does not know, and that error
        // would surface in the glGetError check at the end of the run.
        if ((dispatch.GetSupportedCaps() & (uint64_t(1) << cap)) == 0)
            continue;
        const bool actual = gl.glIsEnabled(GetGLConstantTables().enableCap[cap]) == GL_TRUE;
        if (actual != dispatch.IsEnabled(GLEnableCap(cap)))
            return differs(FormatString("capability %d", cap).c_str(), dispatch.IsEnabled(GLEnableCap(cap)), actual);
    }
    // Mode 1 is front and 2 is back. With culling off GL keeps whatever face was set last, so
    // there is nothing to compare; the on or off state itself is covered by the capability loop.
    if (dispatch.GetCullMode() == 1 || dispatch.GetCullMode() == 2)
    {
        const GLint mode = Integer(gl, GL_CULL_FACE_MODE);
        if (mode != (dispatch.GetCullMode() == 1 ? GL_FRONT : GL_BACK))
            return differs("cull face mode", dispatch.GetCullMode(), mode);
    }
    const struct
    {
        int target;
        GLenum query;
    } kBuffers[] = {{kGLElementArrayBuffer, GL_ELEMENT_ARRAY_BUFFER_BINDING},
                    {kGLArrayBuffer, GL_ARRAY_BUFFER_BINDING},
                    {kGLCopyWriteBuffer, GL_COPY_WRITE_BUFFER_BINDING},
                    {kGLCopyReadBuffer, GL_COPY_READ_BUFFER_BINDING}};
    for (const auto& b : kBuffers)
    {
        // A slot holding kGLDeletedName stands for no known binding, so GL may report anything
        // there. What must not happen is a cached real name that GL does not have bound.
        const GLuint cached = dispatch.GetBufferBinding(b.target);
        if (cached != kGLDeletedName && GLuint(Integer(gl, b.query)) != cached)
            return differs(FormatString("buffer target %d", b.target).c_str(), long(cached), Integer(gl, b.query));
    }
    // Four bindings match the range from which the random step picks its uniform buffer binding.
    for (int i = 0; i < 4; ++i)
    {
        const GLuint cached = dispatch.GetIndexedBufferBinding(GL_UNIFORM_BUFFER, i);
        GLint actual = -1;
        gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, GLuint(i), &actual);
        if (cached != kGLDeletedName && GLuint(actual) != cached)
            return differs(FormatString("uniform buffer binding %d", i).c_str(), long(cached), actual);
    }
    if (GLint array = Integer(gl, GL_VERTEX_ARRAY_BINDING); GLuint(array) != dispatch.GetVertexArray())
        return differs("vertex array", long(dispatch.GetVertexArray()), array);
    if (GLint draw = Integer(gl, GL_DRAW_FRAMEBUFFER_BINDING); GLuint(draw) != dispatch.GetFramebufferBinding(0))
        return differs("draw framebuffer", long(dispatch.GetFramebufferBinding(0)), draw);
    if (GLint read = Integer(gl, GL_READ_FRAMEBUFFER_BINDING); GLuint(read) != dispatch.GetFramebufferBinding(1))
        return differs("read framebuffer", long(dispatch.GetFramebufferBinding(1)), read);

    // GL reports the active unit as an enum, so GL_TEXTURE2 becomes 2 after the subtraction. A
    // negative cached unit means that it is not known and is passed over.
    const GLint active = Integer(gl, GL_ACTIVE_TEXTURE) - GLint(GL_TEXTURE0);
    if (dispatch.GetActiveTextureUnit() >= 0 && active != dispatch.GetActiveTextureUnit())
        return differs("active unit", dispatch.GetActiveTextureUnit(), active);
    // A difference found in the loop is kept instead of returned at once, because the active unit
    // has to be put back first.
    std::string unitDifference;
    for (int unit = 0; unit < kUnits && unitDifference.empty(); ++unit)
    {
        // Texture and sampler queries answer for the active unit, so it has to be moved. The raw
        // call leaves the cache untouched, which is why the original unit must be restored.
        gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const GLint texture = Integer(gl, GL_TEXTURE_BINDING_2D);
        const GLint sampler = Integer(gl, GL_SAMPLER_BINDING);
        // A unit whose cached dimension is not 2D says nothing about the 2D binding and is not
        // compared. The sampler is looked at when the texture gives no difference.
        if (dispatch.GetUnitDimension(unit) == kTexDim2D && GLuint(texture) != dispatch.GetUnitTexture(unit))
            unitDifference = differs(FormatString("texture of unit %d", unit).c_str(),
                                     long(dispatch.GetUnitTexture(unit)), texture);
        else if (dispatch.GetUnitSampler(unit) != kGLDeletedName && GLuint(sampler) != dispatch.GetUnitSampler(unit))
            unitDifference = differs(FormatString("sampler of unit %d", unit).c_str(),
                                     long(dispatch.GetUnitSampler(unit)), sampler);
    }
    // Without this the cached active unit would be wrong from here on, and the comparison would
    // cause the very difference it looks for.
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + active));
    if (!unitDifference.empty())
        return unitDifference;

    // The limit is the smaller of what the context offers and what the cache can hold, so neither
    // the GL query nor the record lookup goes out of range.
    const int attributes = std::min(dispatch.GetCaps().gles.maxVertexAttributes, kGLMaxVertexAttributes);
    for (int i = 0; i < attributes; ++i)
    {
        auto attribute = [&](GLenum name) {
            GLint value = -1;
            gl.glGetVertexAttribiv(GLuint(i), name, &value);
            return value;
        };
        // One bit per attribute: attribute 2 is tested with 1 << 2 = 4.
        const bool enabled = (dispatch.GetEnabledAttributes() & (1u << i)) != 0;
        if ((attribute(GL_VERTEX_ATTRIB_ARRAY_ENABLED) != 0) != enabled)
            return differs(FormatString("attribute %d enabled", i).c_str(), enabled,
                           attribute(GL_VERTEX_ATTRIB_ARRAY_ENABLED));
        const GLVertexAttribRecord& record = dispatch.GetAttributeRecord(i);
        // An unknown record promises nothing about the pointer, but the enabled bit has been
        // checked before this point, since it is tracked apart from the record.
        if (record == GLVertexAttribRecord::Unknown())
            continue;
        void* pointer = nullptr;
        gl.glGetVertexAttribPointerv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // The format key packs three things: the kind in bits 0 and 1, the component count less
        // one in bits 2 and 3, and the type from bit 4 up. For example 44 plus the kind means four
        // GL_BYTE components: 44 >> 4 is 2, and (44 >> 2) & 3 is 3, plus one.
        const int kind = record.formatKey & 3;
        const struct
        {
            const char* what;
            long cached;
            long actual;
        } fields[] = {
            {"buffer", long(record.buffer), attribute(GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)},
            {"size", long(((record.formatKey >> 2) & 3) + 1), attribute(GL_VERTEX_ATTRIB_ARRAY_SIZE)},
            {"type", long(kVertexTypes[record.formatKey >> 4]), attribute(GL_VERTEX_ATTRIB_ARRAY_TYPE)},
            {"stride", long(record.stride), attribute(GL_VERTEX_ATTRIB_ARRAY_STRIDE)},
            {"normalized", long(kind == kGLAttributeNormalized), attribute(GL_VERTEX_ATTRIB_ARRAY_NORMALIZED)},
            {"integer", long(kind == kGLAttributeInteger), attribute(GL_VERTEX_ATTRIB_ARRAY_INTEGER)},
            {"offset", long(record.offset), long(reinterpret_cast<uintptr_t>(pointer))},
        };
        // Reports the first field that differs, in table order, so a wrong buffer is named before
        // the values that describe its layout.
        for (const auto& field : fields)
            if (field.cached != field.actual)
                return differs(FormatString("attribute %d %s", i, field.what).c_str(), field.cached, field.actual);
    }
    return "";
}

// Builds a small program from stage 0, the vertex shader, and stage 4, the fragment shader; the
// three stages between them are passed as 0.
GLuint LinkedProgram(GLDispatchGLES& dispatch)
{
    GLuint vertex = dispatch.CompileShader(0, "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n");
    GLuint fragment = dispatch.CompileShader(
        4, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    GLuint program = dispatch.CreateProgram(vertex, 0, 0, 0, fragment);
    dispatch.LinkProgram(program);
    // The shader objects are no longer needed once the program is linked, since it keeps its own
    // executable.
    dispatch.DeleteShader(vertex);
    dispatch.DeleteShader(fragment);
    return program;
}

/// The pools of live objects the run picks from, and what it does with them.
struct RandomRun
{
    GfxDeviceGLES& device;
    GLDispatchGLES& dispatch;
    // The state of the generator lives here, so each pick depends on the ones before it; adding or
    // removing a pick changes the rest of the run.
    std::mt19937 random;
    std::vector<GLuint> buffers;
    std::vector<GLuint> programs;
    std::vector<TextureID> textures;
    GLContext* contexts[2];
    int current = 0;

    // Returns 0 to count - 1. The count must be at least 1, as the distribution is undefined for
    // an upper bound below its lower one; that is why steps test for an empty pool first.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    template <class T> T& PickFrom(std::vector<T>& pool) { return pool[size_t(Pick(int(pool.size())))]; }
    // Moves the last entry into the gap, so the order of the pool is not kept. Removing the last
    // entry assigns it to itself and then drops it.
    template <class T> void Remove(std::vector<T>& pool, size_t index)
    {
        pool[index] = pool.back();
        pool.pop_back();
    }

    /// One random step; returns what it did.
    std::string Step()
    {
        const GLEntryPoints& gl = dispatch.gl;
        const int attributes = std::min(dispatch.GetCaps().gles.maxVertexAttributes, kGLMaxVertexAttributes);
        // Sixteen equally likely values: 0 to 14 have their own labels and 15 falls to the
        // default. Attributes own two labels and so come up twice as often.
        switch (Pick(16))
        {
        case 0:
        {
            const int cap = Pick(kGLEnableCapCount);
            // Unsupported capabilities and the two debug output switches are left alone, and the
            // step counts as doing nothing.
            if ((dispatch.GetSupportedCaps() & (uint64_t(1) << cap)) == 0 || cap == kGLDebugOutput ||
                cap == kGLDebugOutputSynchronous)
                return "nothing";
            if (Pick(2) == 0)
                dispatch.Enable(GLEnableCap(cap));
            else
                dispatch.Disable(GLEnableCap(cap));
            return FormatString("switch capability %d", cap);
        }
        case 1:
            dispatch.SetCullMode(Pick(3));
            return "cull mode";
        case 2:
            // The pool is filled to four before a program is used, so PickFrom never sees an empty
            // one here. After a delete the next visit creates again, which is when a reused name
            // can meet a stale cache entry.
            if (programs.size() < 4)
            {
                programs.push_back(LinkedProgram(dispatch));
                return FormatString("create program %u", programs.back());
            }
            // One time in four the program is unbound with 0 instead.
            dispatch.UseProgram(Pick(4) == 0 ? 0 : PickFrom(programs), false);
            return FormatString("use program %u", dispatch.GetProgram());
        case 3:
        {
            if (programs.empty())
                return "nothing";
            const size_t index = size_t(Pick(int(programs.size())));
            // Copied before the delete, because afterwards this index holds another program or
            // none.
            const GLuint name = programs[index];
            dispatch.DeleteProgram(programs[index]);
            Remove(programs, index);
            return FormatString("delete program %u", name);
        }
        case 4:
            if (buffers.size() < 6)
            {
                buffers.push_back(dispatch.CreateBuffer(kGLArrayBuffer, 256, nullptr, GL_STATIC_DRAW));
                return FormatString("create buffer %u", buffers.back());
            }
            // Repeats are likely with six buffers at most, so this exercises both the skipped and
            // the issued bind.
            dispatch.BindBuffer(PickFrom(buffers), kGLArrayBuffer);
            return "bind buffer";
        case 5:
        {
            if (buffers.empty())
                return "nothing";
            const size_t index = size_t(Pick(int(buffers.size())));
            const GLuint name = buffers[index];
            // The buffer may still be bound to a target, a uniform binding or an attribute. The
            // cache has to let go of the name in each place, or the next buffer given the same
            // name would look bound already.
            dispatch.DeleteBuffer(buffers[index]);
            Remove(buffers, index);
            return FormatString("delete buffer %u", name);
        }
        case 6:
        case 7:
        {
            if (buffers.empty())
                return "nothing";
            const int index = Pick(attributes);
            const int kind = Pick(3);
            // Float attributes take formats 0 and 1, GL_FLOAT and GL_HALF_FLOAT. Integer ones take
            // 2 to 4 and normalized ones 2 or 3, so GL_UNSIGNED_INT is used with the integer kind
            // alone.
            const int format = kind == kGLAttributeFloat ? Pick(2) : 2 + Pick(kind == kGLAttributeInteger ? 3 : 2);
            const GLuint buffer = PickFrom(buffers);
            // One to four components, with stride and offset each 0, 4 or 8. Multiples of four
            // suit the alignment of all five types, and so few choices make exact repeats come up.
            dispatch.EnableVertexAttrib(index, buffer, kind, 1 + Pick(4), format, GLsizei(4 * Pick(3)),
                                        uint64_t(4 * Pick(3)));
            return FormatString("attribute %d from buffer %u", index, buffer);
        }
        case 8:
            dispatch.DisableVertexAttrib(Pick(attributes));
            return "disable attribute";
        case 9:
            if (buffers.empty())
                return "nothing";
            dispatch.BindUniformBuffer(Pick(4), PickFrom(buffers));
            return "bind uniform buffer";
        case 10:
        {
            // Textures are made and bound through the device, which works with its own ids; the GL
            // name is fetched for the message.
            if (textures.size() < 6)
            {
                const TextureID id = NextTextureID();
                const uint8_t texels[4] = {1, 2, 3, 4};
                // One texel of four bytes is enough, because the run looks at bindings and not at
                // contents.
                device.UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 1, 1, 4, 1, 0, 0, 0);
                textures.push_back(id);
                return FormatString("create texture %u", unsigned(device.GetNativeTexturePointer(id)));
            }
            GfxTextureParam param;
            param.textureUnit = Pick(kUnits);
            param.textureID = PickFrom(textures);
            device.SetTextures(2, 1, &param);
            return FormatString("texture %u on unit %d", unsigned(device.GetNativeTexturePointer(param.textureID)),
                                param.textureUnit);
        }
        case 11:
        {
            if (textures.empty())
                return "nothing";
            const size_t index = size_t(Pick(int(textures.size())));
            // Read while the id still has a GL texture behind it, for after the delete there is no
            // name left to report.
            const unsigned name = unsigned(device.GetNativeTexturePointer(textures[index]));
            device.DeleteTexture(textures[index]);
            Remove(textures, index);
            return FormatString("delete texture %u", name);
        }
        case 12:
            // Texture 0 is a binding like any other to the cache, so unbinding must be recorded
            // and compared too.
            dispatch.SetTextureUnit(Pick(kUnits), 0, kTexDim2D);
            return "unbind a unit";
        case 13:
        {
            current = 1 - current;
            // The context is made current before the device is told, so that any GL call the
            // device makes in response reaches the new context. Bindings belong to a context, and
            // the cache must then describe the new one.
            QuarnMakeGLContextCurrent(contexts[current]);
            device.SetActiveContext(contexts[current]);
            return FormatString("switch to context %d", current);
        }
        case 14:
        {
            // What the shell or a plug-in may change behind the cache, followed by the reset it must call.
            const GLenum caps[] = {GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE,
                                   GL_SAMPLE_MASK, GL_PRIMITIVE_RESTART_FIXED_INDEX, GL_CULL_FACE, GL_BLEND};
            const GLenum cap = caps[Pick(int(sizeof(caps) / sizeof(caps[0])))];
            // Raw calls, so the cache is wrong from here until the reset below. If the reset
            // missed one of these switches, the comparison after this step would show it.
            gl.glEnable(cap);
            if (!buffers.empty())
                gl.glBindBuffer(GL_ARRAY_BUFFER, PickFrom(buffers));
            // The active unit is moved as well, so the reset cannot rely on unit 0 still being
            // selected when it clears units.
            gl.glActiveTexture(GLenum(GL_TEXTURE0 + Pick(kUnits)));
            device.InvalidateState();
            return FormatString("enable 0x%x behind the cache, then reset", cap);
        }
        default:
            // A reset on its own, from whatever state the earlier steps have left, must also end
            // in agreement.
            device.InvalidateState();
            return "reset";
        }
    }
};

TEST_F(GLStateCoherence, TheCacheAgreesWithGLThroughARandomRunWithReusedNames)
{
    GfxDeviceGLES* device = StartTestDeviceGLES();
    ASSERT_NE(device, nullptr);
    GLDispatchGLES& dispatch = device->GetDispatch();
    {
        // The run means something only where a deleted name comes back at once.
        ASSERT_TRUE(kGLNamesReused);
        // Creates, deletes and creates again. Equal names prove that the setting took effect;
        // otherwise a cache keeping deleted names could pass the whole run unnoticed.
        GLuint first = 0;
        GLuint second = 0;
        dispatch.gl.glGenBuffers(1, &first);
        dispatch.gl.glDeleteBuffers(1, &first);
        dispatch.gl.glGenBuffers(1, &second);
        dispatch.gl.glDeleteBuffers(1, &second);
        ASSERT_EQ(first, second) << "GL names are not reused on this context (force_gl_names_reuse)";
    }
    auto* main = static_cast<GLContext*>(QuarnGetGLContext());
    // Created to share objects with the main context, so buffers, programs and textures made on
    // one can be used and deleted on the other, while each keeps its own bindings.
    GLContext* shared = GLContext::Create(kGLContextAPIOpenGLES3, main);
    ASSERT_NE(shared, nullptr);
    device->SetActiveContext(main);
    // The seed is fixed, so a failing step number comes up again on a later run with the same
    // standard library and the same capabilities.
    RandomRun run{*device, dispatch, std::mt19937(40), {}, {}, {}, {main, shared}};
    // Agreement before the first step means that a later difference belongs to a step and not to
    // the setup.
    ASSERT_EQ(CompareCacheWithGL(dispatch), "");
    for (int step = 0; step < 3000; ++step)
    {
        // The step runs before the comparison and its description is kept for the message. The
        // first difference ends the test, since later steps would just carry it along.
        const std::string what = run.Step();
        const std::string difference = CompareCacheWithGL(dispatch);
        ASSERT_EQ(difference, "") << "step " << step << ": " << what;
    }
    // GL holds an error until it is read, so one check here can catch a bad call from a much
    // earlier step.
    EXPECT_EQ(dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
    // The run can end on either context. The main one has to be current for the clean-up, as the
    // shared one is destroyed below.
    if (run.current != 0)
    {
        QuarnMakeGLContextCurrent(main);
        device->SetActiveContext(main);
    }
    // Deleting through the dispatch object keeps its cache in step while the device is still
    // running.
    for (GLuint& buffer : run.buffers)
        dispatch.DeleteBuffer(buffer);
    for (GLuint& program : run.programs)
        dispatch.DeleteProgram(program);
    for (TextureID texture : run.textures)
        device->DeleteTexture(texture);
    // The device goes first, while its context is still there. The main context is then made
    // current again, so that the shared one is not in use when it is destroyed.
    StopTestDeviceGLES();
    MakeMainGraphicsContextCurrent();
    GLContext::Destroy(shared);
}
} // namespace
