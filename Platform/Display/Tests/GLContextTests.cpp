/*
 * Exercises contexts and layers through real GL calls: accepted APIs, sharing between contexts,
 * storage taken from a layer, and what a present hands to a sink. LayerFixture supplies a current
 * context with a bound renderbuffer, RenderbufferStorageFromLayer ties that buffer to a layer, and
 * PresentRenderbuffer delivers its pixels to a CopyingSink, whose copies are compared. The
 * process's sink is global and points at a test's local object, so tests that set it put null back
 * at their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <GLES3/gl3.h>

#include "Platform/Display/FrameSink.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GLLayer.h"

namespace
{
/// Keeps a copy of every frame it is given, top row first.
struct CopyingSink : FrameSink
{
    struct Frame
    {
        int width;
        int height;
        std::vector<uint8_t> rgba;
    };
    std::vector<Frame> frames;
    bool refuse = false;
    /// Frames to pass before the next kept one, each told by SkipFrame.
    int pass = 0;
    int skipped = 0;
    bool WantsNextFrame() const override { return pass == 0; }
    void SkipFrame() override
    {
        --pass;
        ++skipped;
    }
    bool PutFrame(const FrameImage& frame) override
    {
        // Plays a failing sink; the present is then expected to fail too and to stay out of the
        // layer's count.
        if (refuse)
            return false;
        Frame copy{frame.width, frame.height, {}};
        for (int y = 0; y < frame.height; ++y)
        {
            const uint8_t* row = frame.top + ptrdiff_t(y) * frame.rowStride;
            copy.rgba.insert(copy.rgba.end(), row, row + size_t(frame.width) * 4);
        }
        frames.push_back(std::move(copy));
        return true;
    }
};

/// A context made current with a renderbuffer bound and a framebuffer drawing into it.
struct LayerFixture
{
    GLContext* context = GLContext::Create(kGLContextAPIOpenGLES3);
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    LayerFixture()
    {
        EXPECT_NE(context, nullptr);
        EXPECT_TRUE(GLContext::SetCurrent(context));
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGenFramebuffers(1, &framebuffer);
    }
    // Call after the renderbuffer has storage, so that the framebuffer can be drawn into, and
    // again when the renderbuffer is replaced, since the attachment still refers to the old one.
    void Attach()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    }
    ~LayerFixture() { GLContext::Destroy(context); }
};

// The API number is a remembered choice, not the driver's version: asking for 2 or for 3 is
// expected to give a version string that starts with OpenGL ES 3.2.
TEST(GLContext, KeepsTheApiAskedForOnAnOpenGLES32Context)
{
    for (int api : {kGLContextAPIOpenGLES2, kGLContextAPIOpenGLES3})
    {
        GLContext* context = GLContext::Create(api);
        ASSERT_NE(context, nullptr) << api;
        EXPECT_EQ(context->GetAPI(), api);
        ASSERT_TRUE(GLContext::SetCurrent(context));
        EXPECT_EQ(GLContext::GetCurrent(), context);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        // rfind from position 0 is a prefix test: it gives 0 only when the string starts with the
        // text, so whatever follows the version is allowed.
        EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.2", 0), 0u) << version;
        GLContext::Destroy(context);
        EXPECT_EQ(GLContext::GetCurrent(), nullptr) << "destroying the current context leaves none current";
    }
    for (int api : {0, 1, 4, -3})
        EXPECT_EQ(GLContext::Create(api), nullptr) << api;
    GLContext::Destroy(nullptr);
    EXPECT_TRUE(GLContext::SetCurrent(nullptr));
}

// The child asks for API 3 while its parent has 2, which tells inheritance apart from use of the
// argument. The stranger has the parent's API but no parent, which shows that sharing depends on
// the group and not on the API.
TEST(GLContext, ChildrenTakeTheParentsApiAndShareItsObjects)
{
    GLContext* parent = GLContext::Create(kGLContextAPIOpenGLES2);
    GLContext* child = GLContext::Create(kGLContextAPIOpenGLES3, parent);
    GLContext* stranger = GLContext::Create(kGLContextAPIOpenGLES2);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(child->GetAPI(), kGLContextAPIOpenGLES2) << "the parent's API wins";
    EXPECT_EQ(child->GetShareGroup(), parent->GetShareGroup());
    EXPECT_NE(stranger->GetShareGroup(), parent->GetShareGroup());

    ASSERT_TRUE(GLContext::SetCurrent(parent));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glIsTexture is true only for a name that has been bound, so the checks below would fail
    // without this bind.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Completes the parent's commands before another context looks for the texture.
    glFinish();
    ASSERT_TRUE(GLContext::SetCurrent(child));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE) << "a texture of the parent is seen in the child";
    ASSERT_TRUE(GLContext::SetCurrent(stranger));
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);

    GLContext::Destroy(parent);
    ASSERT_TRUE(GLContext::SetCurrent(child));
    EXPECT_EQ(glIsTexture(texture), GL_TRUE) << "the group lives while one of its contexts does";
    GLContext::Destroy(child);
    GLContext::Destroy(stranger);
}

// 568 x 320 points at scale 2 must give 1136 x 640 pixels. The values are read back from GL, not
// from the layer, so the storage itself is checked.
TEST(GLLayer, StorageIsAnRgba8RenderbufferOfBoundsTimesScale)
{
    LayerFixture gl;
    GLLayer layer;
    layer.SetBounds(568.0f, 320.0f);
    layer.SetContentsScale(2.0f);
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    GLint width = 0;
    GLint height = 0;
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    EXPECT_EQ(format, GL_RGBA8);

    layer.SetBounds(100.4f, 50.6f);
    layer.SetContentsScale(1.0f);
    EXPECT_EQ(layer.GetPixelWidth(), 100) << "rounded to the nearest pixel";
    EXPECT_EQ(layer.GetPixelHeight(), 51);
    layer.SetContentsScale(-1.0f);
    EXPECT_FLOAT_EQ(layer.GetContentsScale(), 1.0f);
}

// Covers a size out of range, a wrong target, no bound renderbuffer and a context that is not
// current. The last call succeeds with the same layer, which shows that the refusals came from
// those conditions and did no lasting harm.
TEST(GLLayer, StorageIsRefusedForSizesTheContextCannotHoldAndOffTheCurrentContext)
{
    LayerFixture gl;
    GLint maximum = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maximum);
    EXPECT_EQ(GetMaxGLRenderbufferSize(), maximum);
    struct Case
    {
        float width;
        float height;
        float scale;
    };
    // The fourth case is small enough in points but not in pixels: with a maximum of 16384 it is
    // 8193 points at scale 2, so 16386 pixels. The -5 becomes 0, and 1e30 is capped at 1000000000
    // pixels, which is expected to be over the limit still.
    const Case cases[] = {{0, 10, 1},  {10, 0, 1},    {float(maximum) + 1, 10, 1}, {10, float(maximum) / 2 + 1, 2},
                          {-5, 10, 1}, {1e30f, 10, 1}};
    for (const Case& c : cases)
    {
        GLLayer layer;
        layer.SetBounds(c.width, c.height);
        layer.SetContentsScale(c.scale);
        EXPECT_FALSE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer)) << c.width << "x" << c.height;
    }
    GLLayer layer;
    layer.SetBounds(8, 8);
    EXPECT_FALSE(gl.context->RenderbufferStorageFromLayer(GL_TEXTURE_2D, &layer));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_FALSE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer)) << "no renderbuffer bound";
    glBindRenderbuffer(GL_RENDERBUFFER, gl.renderbuffer);
    GLContext* other = GLContext::Create(kGLContextAPIOpenGLES3);
    EXPECT_FALSE(other->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer)) << "not the current context";
    EXPECT_FALSE(other->PresentRenderbuffer(GL_RENDERBUFFER));
    GLContext::Destroy(other);
    EXPECT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
}

// Sends one buffer through four presents: to the process's sink, to the layer's own, past a sink
// that skips, and to one that refuses. The layer's count goes 1, 2, 3 and stays at 3, so a skipped
// frame counts as presented and a refused one does not.
TEST(GLLayer, PresentHandsTheRowsTopDownToTheLayersSink)
{
    LayerFixture gl;
    CopyingSink processSink;
    CopyingSink ownSink;
    SetProcessFrameSink(&processSink);
    GLLayer layer;
    layer.SetBounds(4, 3);
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    gl.Attach();
    // GL's row 0 is the bottom one: red at the bottom, green above.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Limits the second clear to the lowest of the 3 rows, since scissor coordinates start at the
    // bottom left.
    glScissor(0, 0, 4, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Reading pixels for a present may need another read framebuffer, so the caller's binding is
    // noted here and compared afterwards.
    GLint readBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);

    ASSERT_TRUE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));
    ASSERT_EQ(processSink.frames.size(), 1u);
    const CopyingSink::Frame& frame = processSink.frames[0];
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 3);
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(&frame.rgba[0], green, 4), 0) << "the top row comes first";
    // (2 * 4 + 3) * 4 = 44 is the first byte of the last pixel, row 2 and column 3, in a buffer of
    // 48 bytes.
    EXPECT_EQ(std::memcmp(&frame.rgba[(2 * 4 + 3) * 4], red, 4), 0) << "the bottom row comes last";
    GLint readAfter = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readAfter);
    EXPECT_EQ(readAfter, readBefore) << "the read binding is given back";
    EXPECT_EQ(layer.GetPresentCount(), 1u);

    layer.SetFrameSink(&ownSink);
    ASSERT_TRUE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(ownSink.frames.size(), 1u);
    EXPECT_EQ(processSink.frames.size(), 1u) << "a layer's own sink replaces the process's";
    ownSink.pass = 1;
    ASSERT_TRUE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(ownSink.frames.size(), 1u) << "a frame the sink does not keep is not handed to it";
    EXPECT_EQ(ownSink.skipped, 1);
    EXPECT_EQ(layer.GetPresentCount(), 3u);
    ownSink.refuse = true;
    EXPECT_FALSE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer.GetPresentCount(), 3u);
    SetProcessFrameSink(nullptr);
}

// Follows the tie between a buffer and a layer: seen across the share group, ended by the layer's
// destruction, and ended by asking for storage from a null layer. The sink holds 1 frame at the
// end because only the child's present goes through.
TEST(GLLayer, OnlyRenderbuffersTiedToALiveLayerPresent)
{
    LayerFixture gl;
    CopyingSink sink;
    SetProcessFrameSink(&sink);
    EXPECT_FALSE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER)) << "storage of its own, not a layer's";
    {
        GLLayer layer;
        layer.SetBounds(2, 2);
        ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
        GLContext* child = GLContext::Create(kGLContextAPIOpenGLES3, gl.context);
        ASSERT_TRUE(GLContext::SetCurrent(child));
        // Bindings belong to each context, so the child has to bind the shared buffer itself.
        glBindRenderbuffer(GL_RENDERBUFFER, gl.renderbuffer);
        EXPECT_TRUE(child->PresentRenderbuffer(GL_RENDERBUFFER)) << "the tie holds in the whole share group";
        GLContext::Destroy(child);
        // Destroying the child left no context current, so the first one is brought back for the
        // checks after the block.
        ASSERT_TRUE(GLContext::SetCurrent(gl.context));
        EXPECT_EQ(sink.frames.size(), 1u);
    }
    EXPECT_FALSE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER)) << "the layer is gone";

    GLLayer layer;
    layer.SetBounds(2, 2);
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, nullptr));
    EXPECT_FALSE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER)) << "untied";
    EXPECT_EQ(sink.frames.size(), 1u);
    SetProcessFrameSink(nullptr);
}
} // namespace

namespace
{
// Red at 4 x 4 and then blue at 6 x 2 differ in colour and size, so a present that used anything
// kept from the first buffer would show.
TEST(GLLayer, AShownBufferMadeAgainPresentsItsOwnPixelsAndSize)
{
    LayerFixture gl;
    CopyingSink sink;
    GLLayer layer;
    layer.SetFrameSink(&sink);
    layer.SetBounds(4, 4);
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    gl.Attach();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));

    // The shown buffer is made again, as a surface recreation does: detached, deleted, a new renderbuffer
    // with storage of a new size.
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, nullptr));
    glDeleteRenderbuffers(1, &gl.renderbuffer);
    // GL may hand out the name just deleted, so a tie recorded under that name must describe the
    // new buffer.
    glGenRenderbuffers(1, &gl.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.renderbuffer);
    layer.SetBounds(6, 2);
    ASSERT_TRUE(gl.context->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    gl.Attach();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(gl.context->PresentRenderbuffer(GL_RENDERBUFFER));
    ASSERT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(sink.frames[1].width, 6);
    EXPECT_EQ(sink.frames[1].height, 2);
    EXPECT_EQ(sink.frames[1].rgba[0], 0);
    EXPECT_EQ(sink.frames[1].rgba[2], 255) << "the new renderbuffer's colour, not the old one's";
}
} // namespace

namespace
{
// A second thread presents a shared buffer 20 times while this one ties and drops 20 other layers.
// Every present must succeed, and neither thread may change the other's current context. The
// thread's results are gathered in atomics and judged after the join.
TEST(GLContextThreads, EachThreadHasItsOwnCurrentContextAndPresentsWhileLayersComeAndGo)
{
    GLContext* main = GLContext::Create(kGLContextAPIOpenGLES3);
    GLContext* render = GLContext::Create(kGLContextAPIOpenGLES3, main);
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(GLContext::SetCurrent(main));
    CopyingSink sink;
    GLLayer layer;
    layer.SetFrameSink(&sink);
    layer.SetBounds(8, 8);
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(main->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &layer));
    // Completes the storage commands before the other context uses the buffer.
    glFinish();

    std::atomic<int> presented{0};
    std::atomic<bool> sawRender{false};
    std::thread thread(
        [&]()
        {
            sawRender = GLContext::GetCurrent() == nullptr && GLContext::SetCurrent(render) &&
                        GLContext::GetCurrent() == render;
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            for (int i = 0; i < 20; ++i)
                presented += render->PresentRenderbuffer(GL_RENDERBUFFER) ? 1 : 0;
            // Releases the context on the thread that holds it, so that it is current nowhere when
            // the main thread destroys it.
            GLContext::SetCurrent(nullptr);
        });
    // Other layers of the group come and go on this thread meanwhile.
    for (int i = 0; i < 20; ++i)
    {
        GLLayer passing;
        passing.SetBounds(2, 2);
        GLuint other = 0;
        glGenRenderbuffers(1, &other);
        glBindRenderbuffer(GL_RENDERBUFFER, other);
        EXPECT_TRUE(main->RenderbufferStorageFromLayer(GL_RENDERBUFFER, &passing));
        // The buffer goes before its layer, whose destructor runs at the end of each pass.
        glDeleteRenderbuffers(1, &other);
    }
    thread.join();
    EXPECT_TRUE(sawRender);
    EXPECT_EQ(presented.load(), 20);
    // Only the render thread presents to this sink, and it has been joined, so the frames can be
    // read without a lock.
    EXPECT_EQ(sink.frames.size(), 20u);
    EXPECT_EQ(GLContext::GetCurrent(), main) << "the other thread's context did not become this thread's";
    GLContext::Destroy(render);
    GLContext::Destroy(main);
}
} // namespace
