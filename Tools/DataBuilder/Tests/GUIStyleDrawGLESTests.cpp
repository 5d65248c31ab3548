// GUI styles drawn on the GL device through the built-in GUI shaders and font the data builder writes: a
// button-like style shows its background and its caption in its text colour in one draw each, a disabled one
// both at half alpha, one wholly above the visible area draws nothing, and the clip rectangle cuts what lies
// past it; a text field shows its cursor, selection or composition underline only with keyboard focus. Every check is a pixel the geometry decides; the frame matches its golden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/RenderTargetUtilities.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Drawing/GUIMaterials.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"

using namespace LoadingTests;

namespace GUIStyleDrawGLESTests
{
constexpr int kSize = 256;
const float kClear[4] = {0.1f, 0.2f, 0.3f, 1.0f};

class GUIStyleDrawGLES : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
            RegisterTextureClasses();
        Object::InitializeAllClasses();
        ASSERT_TRUE(GLTestContextReady()) << "no GL context: " << GLTestContextError();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        const char* root = std::getenv("QUARN_SOURCE_DIR");
        ASSERT_NE(root, nullptr);
        std::system(("mkdir -p '" + Path("Data") + "'").c_str());
        ASSERT_TRUE(WriteDefaultResources(m_Folder.c_str(), root));
        DeleteAllObjects();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            Path("Data/quarn default resources").c_str());
        InitializeBuiltinResources();
        StartTextRenderingModule();
        CreateGUIStates();
        m_State = GetGUIDisplayStatePtr(0);
        m_State->currentEvent->type = kInputEventRepaint;
        m_State->clip.visibleArea = Rectf{0.0f, 0.0f, float(kSize), float(kSize)};
    }

    void TearDown() override
    {
        DestroyGUIStates();
        EndTextRenderingModule();
        DeleteAllObjects();
        CleanupDefaultShader();
        StopTestDeviceGLES();
        LoadingFixture::TearDown();
    }

    /// A point-sampled, clamped 4 x 4 texture of one colour.
    static Texture2D* SolidTexture(const uint8_t (&rgba)[4])
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(texture != nullptr && texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        ImageView level;
        EXPECT_TRUE(texture->GetWritableImageView(level, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::copy_n(rgba, 4, level.GetRowPtr(y) + x * 4);
        texture->UploadToDevice(false);
        return texture;
    }

    /// Draws into a cleared 256 x 256 target whose GUI coordinates are its pixels (y down), and reads it back
    /// (rows bottom-up); `draws` gets the GL draw calls made by `draw`.
    template <class Draw> std::vector<uint8_t> Render(Draw draw, int* draws)
    {
        GfxDeviceGLES& device = *m_Device;
        RenderSurfaceHandle color =
            device.CreateRenderColorSurface(NextTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(0), kSize, kSize, 1, kTexDim2D, 2, 0);
        RenderSurfaceBase* colors[1] = {color.object};
        device.SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
        device.SetViewport(RectInt{0, 0, kSize, kSize});
        device.Clear(7, kClear, 1.0f, 0);
        Matrix4x4f identity, projection;
        identity.SetIdentity();
        projection.SetOrtho(0.0f, float(kSize), float(kSize), 0.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        {
            GLCallCounter counter(device.GetDispatch().gl);
            draw();
            *draws = GLCallCounter::Count("glDrawElements") + GLCallCounter::Count("glDrawElementsBaseVertex") +
                     GLCallCounter::Count("glDrawArrays");
        }
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        ImageReference image(kSize, kSize, kSize * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        device.SetRenderTargets(RenderTargetSetup{});
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        return pixels;
    }

    /// The pixel at GUI point (x, y) (rows of the read-back run bottom-up).
    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        return &pixels[(size_t(kSize - 1 - y) * kSize + size_t(x)) * 4];
    }

    static void ExpectColour(const uint8_t* pixel, const float (&rgb)[3], const char* what)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(pixel[c]), int(std::lround(rgb[c] * 255.0f)), 2) << what << " channel " << c;
    }

    /// How many pixels of the box (GUI coordinates, right and bottom open) are the caption's blue: blue above 200,
    /// red and green below 40.
    static int BluePixels(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* p = At(pixels, x, y);
                count += p[2] > 200 && p[0] < 40 && p[1] < 40 ? 1 : 0;
            }
        return count;
    }

    GfxDeviceGLES* m_Device = nullptr;
    GUIDisplayState* m_State = nullptr;
};

TEST_F(GUIStyleDrawGLES, AStyleDrawsItsBackgroundAndCaptionInOneDrawEachHalfAlphaWhileDisabledAndClipped)
{
    const uint8_t orange[4] = {255, 128, 0, 255};
    GUIStyle style;
    style.m_Normal.m_Background = SolidTexture(orange)->GetInstanceID();
    style.m_Normal.m_TextColor = ColorRGBA{0.0f, 0.0f, 1.0f, 1.0f};
    style.m_Border = RectOffset{2, 2, 2, 2};
    style.m_Padding = RectOffset{4, 4, 4, 4};
    style.m_Alignment = 4;
    style.m_FontSize = 24;
    const std::u16string caption = u"HI";
    GUIContentNative content;
    content.text = caption;
    // Three buttons: enabled, disabled, and one wholly above the visible area (a repaint after scrolling).
    const Rectf enabledRect{20.5f, 20.4f, 100.0f, 40.0f}, disabledRect{20.0f, 80.0f, 100.0f, 40.0f};
    int draws = 0;
    const std::vector<uint8_t> pixels = Render(
        [&]
        {
            GUIStyleDrawWithFlags(style, *m_State, enabledRect, content, GUIStyleFlags{});
            m_State->enabled = 0;
            GUIStyleDrawWithFlags(style, *m_State, disabledRect, content, GUIStyleFlags{});
            m_State->enabled = 1;
            GUIStyleDrawWithFlags(style, *m_State, Rectf{20.0f, -60.0f, 100.0f, 40.0f}, content, GUIStyleFlags{});
        },
        &draws);
    EXPECT_EQ(draws, 4) << "a background and a caption for each button in view, nothing for the culled one";
    // The rectangle snaps to whole points: x 20.5 → 21 and y 20.4 → 20; its corners are the background's.
    const float bg[3] = {1.0f, 128.0f / 255.0f, 0.0f};
    ExpectColour(At(pixels, 21, 20), bg, "the snapped top-left corner");
    ExpectColour(At(pixels, 120, 59), bg, "the snapped bottom-right corner");
    const float clear[3] = {kClear[0], kClear[1], kClear[2]};
    ExpectColour(At(pixels, 20, 30), clear, "left of the snapped rectangle");
    ExpectColour(At(pixels, 121, 30), clear, "right of the snapped rectangle");
    // The caption, centred, in the plain state's blue: fully within the content inset, none of it outside.
    const int inside = BluePixels(pixels, 25, 24, 117, 56);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(BluePixels(pixels, 21, 20, 121, 60), inside);
    // Disabled: the background over the clear colour at half alpha, the caption the same.
    const float halfBg[3] = {0.5f * bg[0] + 0.5f * kClear[0], 0.5f * bg[1] + 0.5f * kClear[1],
                             0.5f * bg[2] + 0.5f * kClear[2]};
    ExpectColour(At(pixels, 23, 82), halfBg, "a disabled background");
    EXPECT_EQ(BluePixels(pixels, 21, 80, 121, 120), 0) << "a disabled caption is never fully blue";
    int halfBlue = 0;
    for (int y = 84; y < 116; ++y)
        for (int x = 25; x < 117; ++x)
        {
            const uint8_t* p = At(pixels, x, y);
            const int expected[3] = {int(std::lround(127.5f * halfBg[0])), int(std::lround(127.5f * halfBg[1])),
                                     int(std::lround(127.5f + 127.5f * halfBg[2]))};
            halfBlue += std::abs(p[0] - expected[0]) <= 2 && std::abs(p[1] - expected[1]) <= 2 &&
                                std::abs(p[2] - expected[2]) <= 2
                            ? 1
                            : 0;
        }
    EXPECT_GT(halfBlue, 20) << "the caption's solid pixels: blue at half alpha over the disabled background";
    ExpectColour(At(pixels, 60, 2), clear, "nothing of the culled button");
    EXPECT_EQ(CompareWithGolden("imgui-style-draw", pixels, kSize, kSize, 2), "");
}

TEST_F(GUIStyleDrawGLES, TheClipRectangleCutsWhatLiesPastIt)
{
    const uint8_t white[4] = {255, 255, 255, 255};
    GUIStyle style;
    style.m_Normal.m_Background = SolidTexture(white)->GetInstanceID();
    GUIContentNative content;
    // A visible area ending at x = 100 (a group's or a scroll view's): the clip texture cuts the background.
    m_State->clip.visibleArea = Rectf{0.0f, 0.0f, 100.0f, float(kSize)};
    m_State->color = ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f};
    int draws = 0;
    const std::vector<uint8_t> pixels = Render(
        [&] {
            GUIStyleDrawWithFlags(style, *m_State, Rectf{60.0f, 10.0f, 80.0f, 30.0f}, content, GUIStyleFlags{});
        },
        &draws);
    EXPECT_EQ(draws, 1);
    const float green[3] = {0.0f, 1.0f, 0.0f}, clear[3] = {kClear[0], kClear[1], kClear[2]};
    ExpectColour(At(pixels, 61, 20), green, "inside the clip rectangle");
    ExpectColour(At(pixels, 98, 20), green, "just inside its right edge");
    ExpectColour(At(pixels, 102, 20), clear, "just past its right edge");
    ExpectColour(At(pixels, 130, 20), clear, "well past it");
}

TEST_F(GUIStyleDrawGLES, ATextFieldShowsItsCursorSelectionAndCompositionOnlyWithFocusWhileEnabled)
{
    // The cursor, selection and underline quads are the built-in white texture's.
    InitializeBuiltinTextures();
    ASSERT_NE(GetWhiteTexture(), nullptr);
    const uint8_t black[4] = {0, 0, 0, 255};
    GUIStyle style;
    style.m_Normal.m_Background = SolidTexture(black)->GetInstanceID();
    style.m_Normal.m_TextColor = ColorRGBA{0.0f, 0.0f, 1.0f, 1.0f};
    style.m_Padding = RectOffset{4, 4, 4, 4};
    style.m_FontSize = 24;
    style.m_TextClipping = 1;
    const std::u16string text = u"HELLO";
    GUIContentNative content;
    content.text = text;
    GUITextSelection selection;
    selection.cursorColour = ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f};
    selection.selectionColour = ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f};
    GUIStyleFlags focused;
    focused.keyboardFocus = true;
    // Five fields a row apart: the cursor at 2; a selection of 1 to 4; a composition of 1 to 4; the same
    // selection without focus; the cursor at 2 with the GUI disabled.
    const auto field = [](int row) { return Rectf{20.0f, 10.0f + 48.0f * float(row), 200.0f, 40.0f}; };
    int draws = 0;
    const std::vector<uint8_t> pixels = Render(
        [&]
        {
            selection.firstIndex = selection.lastIndex = 2;
            GUIStyleDrawWithTextSelection(style, *m_State, field(0), content, focused, selection);
            selection.firstIndex = 4;
            selection.lastIndex = 1;
            GUIStyleDrawWithTextSelection(style, *m_State, field(1), content, focused, selection);
            selection.composition = true;
            selection.firstIndex = 1;
            selection.lastIndex = 4;
            GUIStyleDrawWithTextSelection(style, *m_State, field(2), content, focused, selection);
            selection.composition = false;
            GUIStyleDrawWithTextSelection(style, *m_State, field(3), content, GUIStyleFlags{}, selection);
            m_State->enabled = 0;
            selection.firstIndex = selection.lastIndex = 2;
            GUIStyleDrawWithTextSelection(style, *m_State, field(4), content, focused, selection);
            m_State->enabled = 1;
        },
        &draws);
    // Background and text for each; one cursor quad, one selection quad, an underline and a cursor.
    EXPECT_EQ(draws, 5 * 2 + 1 + 1 + 2);
    const float lineHeight = GUIStyleGetLineHeight(style);
    ASSERT_GT(lineHeight, 10.0f);
    const auto at = [&](int row, int index) {
        return GUIStyleGetCursorPixelPosition(style, *m_State, field(row), content, index);
    };
    const float red[3] = {1.0f, 0.0f, 0.0f}, green[3] = {0.0f, 1.0f, 0.0f}, blue[3] = {0.0f, 0.0f, 1.0f};
    const float none[3] = {0.0f, 0.0f, 0.0f};
    // The cursor: one point wide at the index, a line high.
    const Vector2f cursor = at(0, 2);
    ASSERT_GT(cursor.x, 30.0f);
    ExpectColour(At(pixels, int(cursor.x), int(cursor.y + 1.0f)), red, "the cursor's top");
    ExpectColour(At(pixels, int(cursor.x), int(cursor.y + lineHeight - 1.0f)), red, "the cursor's bottom");
    ExpectColour(At(pixels, int(cursor.x) + 2, int(cursor.y + 1.0f)), none, "right of the cursor");
    // The selection, from the lower index to the higher whatever their order, behind the text.
    const Vector2f from = at(1, 1), to = at(1, 4);
    ExpectColour(At(pixels, int(from.x) + 1, int(from.y + 1.0f)), green, "the selection's start");
    ExpectColour(At(pixels, int(to.x), int(from.y + 1.0f)), green, "the selection's end");
    ExpectColour(At(pixels, int(from.x) - 2, int(from.y + 1.0f)), none, "before the selection");
    ExpectColour(At(pixels, int(to.x) + 2, int(from.y + 1.0f)), none, "after the selection");
    EXPECT_GT(BluePixels(pixels, int(from.x), int(from.y), int(to.x), int(from.y + lineHeight)), 20)
        << "the selected characters drawn over it";
    // The composition: underlined in the text colour at 95 % of the line, the cursor at its end.
    const Vector2f start = at(2, 1), end = at(2, 4);
    const float thickness = std::max(0.03f * lineHeight, 1.0f);
    // The row whose pixel centres the underline's quad covers.
    const int underline = int(std::ceil(start.y + 0.95f * lineHeight - thickness - 0.5f));
    ExpectColour(At(pixels, int(start.x) + 2, underline), blue, "the underline's start");
    ExpectColour(At(pixels, int(end.x) - 2, underline), blue, "the underline's end");
    ExpectColour(At(pixels, int(start.x) - 3, underline), none, "before the underline");
    ExpectColour(At(pixels, int(end.x), int(end.y + 1.0f)), red, "the cursor at the composition's end");
    // Without focus or enabled GUI: neither selection nor cursor.
    const Vector2f unfocused = at(3, 1);
    ExpectColour(At(pixels, int(unfocused.x) + 1, int(unfocused.y + 1.0f)), none, "an unfocused selection");
    const Vector2f disabled = at(4, 2);
    EXPECT_LT(int(At(pixels, int(disabled.x), int(disabled.y + 1.0f))[0]), 40) << "a disabled field's cursor";
}
} // namespace GUIStyleDrawGLESTests
