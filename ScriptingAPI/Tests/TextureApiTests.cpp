// Textures through the managed API: a 2D texture a script creates, its sizes and pixels, whole-level blocks
// per mip level (the shift taken modulo 32, a level the texture lacks refused), the creation refused for a
// shape the texture cannot take, the not-readable exception raised before any argument is used, and the
// render texture's size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace TextureApiTests
{
using ManagedTexture2D = QuarnEngine::Texture2D;
using QuarnEngine::Color;

// Creates native textures through the managed wrapper, then checks each side against the other:
// sizes, pixel blocks for each mip level, refused requests and failed creation. Pixels go in as
// managed colour arrays and come back as vectors copied out of them. The refusal tests build a new
// texture for each row and capture the log after the setup, so that the first entry belongs to the
// call under test. Errors take two forms: a logged message for bad levels, blocks and arrays, and
// a raised exception for failed creation or unreadable pixels.
tollan::Array* Colors(size_t count, Color value)
{
    tollan::Array* array = tollan::NewArray(Color::ManagedClass(), int64_t(count));
    for (size_t i = 0; i < count; ++i)
        static_cast<Color*>(tollan::GetArrayData(array))[i] = value;
    return array;
}

// Copies the elements out, so the result does not depend on the managed array afterwards. An empty
// array gives an empty vector; a null one is not allowed.
std::vector<Color> Elements(tollan::Array* array)
{
    const auto* data = static_cast<const Color*>(tollan::GetArrayData(array));
    return std::vector<Color>(data, data + tollan::GetArrayLength(array));
}

// Counts the native objects, so that a test can compare the number before and after a failed
// creation.
size_t Texture2DCount()
{
    dynamic_array<::Object*> found(kMemTempAlloc);
    ::Object::FindObjectsOfClass(Texture2D::kClassID, found, false);
    return found.size();
}

// The message quotes the object's name, so a test that expects this text must first name its
// texture 'rock'.
const std::string kNotReadable = "QuarnException: Texture 'rock' is not readable, the texture memory can not be "
                                 "accessed from scripts. You can make the texture readable in the Texture Import "
                                 "Settings.";

// Supplies a graphics device that needs no hardware, along with the helpers that cross between the
// managed and the native texture.
class TextureApi : public ObjectApiFixture
{
protected:
    /// `new Texture2D(width, height)` as a script writes it.
    static ManagedTexture2D* NewTexture(int32_t width, int32_t height)
    {
        auto* texture = static_cast<ManagedTexture2D*>(tollan::NewObject(ManagedTexture2D::ManagedClass()));
        texture->ConstructWithSize(width, height);
        return texture;
    }
    static Texture2D& Native(ManagedTexture2D* texture)
    {
        // The cached pointer is null for a wrapper whose creation failed or was not run, so this
        // is only for textures that were constructed.
        return *static_cast<Texture2D*>(GetCachedPtrFromScriptingWrapper(texture));
    }

    // As a member it exists before SetUp runs and lasts until after TearDown, so the device is
    // there for the whole life of the textures a test makes.
    NullGfxDevice m_Device{kGfxRendererNone};
};

TEST_F(TextureApi, AScriptCreatedTextureHasItsSizeAndItsPixelsRoundTripPerLevel)
{
    ManagedTexture2D* managed = NewTexture(16, 4);
    Texture2D& texture = Native(managed);
    ASSERT_NE(&texture, nullptr);
    EXPECT_EQ(texture.GetScriptingWrapper(), managed);
    // The two-argument constructor chooses the rest itself: ARGB32, mipmaps on and sRGB storage.
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture.HasMipmaps());
    EXPECT_EQ(texture.GetStoredColorSpace(), 1); // not linear: sRGB
    EXPECT_EQ(managed->Virtualget_width(), 16);
    EXPECT_EQ(managed->get_height(), 4);

    // The block must hold 16 * 4 = 64 colours. The single pixel set afterwards at (3, 1) is read
    // back at 1 * 16 + 3 = 19, as rows follow one another in the array.
    managed->SetPixelsOfLevel0(tollan::ArrayRef<::QuarnEngine::Color>(Colors(64, Color{1, 0, 0, 1})));
    managed->SetPixel(3, 1, Color{0, 0, 1, 1});
    const std::vector<Color> level0 = Elements(managed->GetPixelsOfLevel0().Get());
    ASSERT_EQ(level0.size(), 64u);
    EXPECT_EQ(level0[0].r, 1.0f);
    EXPECT_EQ(level0[16 + 3].b, 1.0f);
    // All the colours written so far have alpha 1, so the filtered alpha is 1 whichever neighbours
    // and weights are used.
    EXPECT_EQ(managed->GetPixelBilinear(0.0f, 0.0f).a, 1.0f);

    // Each level's block is its size, never below 1: 16 x 4 at level 3 is 2 x 1.
    const struct
    {
        int32_t mip;
        // Level 4 is 1 x 1: 16 >> 4 is 1, and 4 >> 4 is 0, which is raised to 1.
        size_t pixels;
    } levels[] = {{1, 8 * 2}, {2, 4 * 1}, {3, 2 * 1}, {4, 1}};
    for (const auto& level : levels)
    {
        SCOPED_TRACE(level.mip);
        managed->SetPixelsOfLevel(tollan::ArrayRef<::QuarnEngine::Color>(Colors(level.pixels, Color{0, 1, 0, 1})), level.mip);
        const std::vector<Color> back = Elements(managed->GetPixelsOfLevel(level.mip).Get());
        ASSERT_EQ(back.size(), level.pixels);
        EXPECT_EQ(back.back().g, 1.0f);
    }

    // Uploads the pixels but keeps them in memory, so the texture stays readable and Resize is
    // still permitted. Apply with true as its second argument, used further down, gives them up.
    managed->ApplyAndRebuildMipmaps();
    EXPECT_TRUE(texture.IsReadable());
    EXPECT_TRUE(managed->Resize(8, 8));
    EXPECT_EQ(managed->get_width(), 8);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);

    auto* target = static_cast<RenderTexture*>(
        ::Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    target->SetWidth(320);
    target->SetHeight(200);
    auto* managedTarget = Handle<QuarnEngine::RenderTexture>(target);
    EXPECT_EQ(managedTarget->get_width(), 320);
    // Called through the base class pointer, so the height must come from the render texture by
    // virtual dispatch.
    EXPECT_EQ(static_cast<QuarnEngine::Texture*>(managedTarget)->Virtualget_height(), 200);
}

TEST_F(TextureApi, MipLevelsTheTextureLacksBlocksTooLargeAndShortArraysAreRefusedAndChangeNothing)
{
    const struct
    {
        const char* what;
        // The setters return nothing, so their rows use the comma operator to answer null and fit
        // the same signature as the getters.
        std::function<tollan::Array*(ManagedTexture2D*)> call;
        std::string logged;
    } cases[] = {
        // 33 shifts by 1: an 8 x 2 block at a level the texture does not have.
        {"GetPixels(33)", [](ManagedTexture2D* t) { return t->GetPixelsOfLevel(33).Get(); }, "Invalid mip level"},
        {"GetPixels(-1)", [](ManagedTexture2D* t) { return t->GetPixelsOfLevel(-1).Get(); }, "Invalid mip level"},
        {"SetPixels(colors, 32)", [](ManagedTexture2D* t) {
             // A shift by 32 is a shift by 0, so the expected block is the full 64 colours. The
             // array is long enough, and the refusal must therefore come from the level itself.
             return t->SetPixelsOfLevel(tollan::ArrayRef<::QuarnEngine::Color>(Colors(64, Color{})), 32), nullptr;
         }, "Invalid mip level"},
        {"SetPixels with a short array", [](ManagedTexture2D* t) {
             // One colour short of the 64 that level 0 needs.
             return t->SetPixelsOfLevel0(tollan::ArrayRef<::QuarnEngine::Color>(Colors(63, Color{}))), nullptr;
         }, "Array size must be at least width*height"},
        {"SetPixels with no array", [](ManagedTexture2D* t) { return t->SetPixels(0, 0, 2, 2, nullptr, 0), nullptr; },
         "Array size must be at least width*height"},
        {"GetPixels of a block larger than the texture",
         [](ManagedTexture2D* t) { return t->GetPixels(0, 0, 100000, 100000, 0).Get(); },
         "Texture rectangle is out of bounds"},
        {"GetPixels of a negative block", [](ManagedTexture2D* t) { return t->GetPixels(0, 0, -4, 4, 0).Get(); },
         "Width and height must be positive"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedTexture2D* managed = NewTexture(16, 4);
        // Filled with white, while the colours offered by the setters have green 0. A refused
        // write that still reached the texture would show up in the last check of the loop.
        managed->SetPixelsOfLevel0(tollan::ArrayRef<::QuarnEngine::Color>(Colors(64, Color{1, 1, 1, 1})));
        MeshesTests::LogCapture log;
        tollan::Array* answer = c.call(managed);
        // Fatal, because the next line reads the first entry.
        ASSERT_FALSE(log.Logged().empty());
        EXPECT_EQ(log.Logged()[0].first.substr(0, c.logged.size()), c.logged);
        // Setters answer null, and for a missing level the length is left open, so the empty array
        // is demanded just of the two getters with a bad rectangle.
        if (answer != nullptr && c.logged != "Invalid mip level")
        {
            EXPECT_EQ(tollan::GetArrayLength(answer), 0);
        }
        for (const Color& pixel : Elements(managed->GetPixelsOfLevel0().Get()))
            ASSERT_EQ(pixel.g, 1.0f);
    }
}

TEST_F(TextureApi, CreationWithAShapeTheTextureCannotTakeRaisesAndLeavesNoObject)
{
    const struct
    {
        // The first three rows have a bad size, the last two a bad format with a good size, so
        // each check is reached by itself.
        int32_t width, height, format;
    } cases[] = {{-1, 4, kTexFormatARGB32}, {16385, 4, kTexFormatARGB32}, {4, 1 << 30, kTexFormatARGB32},
                 {4, 4, 0}, {4, 4, 99}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        const size_t before = Texture2DCount();
        // Only allocated, not constructed, so Internal_Create can be called directly with formats
        // that the constructor used elsewhere does not take.
        auto* managed = static_cast<ManagedTexture2D*>(tollan::NewObject(ManagedTexture2D::ManagedClass()));
        MeshesTests::LogCapture log;
        EXPECT_EQ(RaisedText([&] {
                      ManagedTexture2D::Internal_Create(managed, c.width, c.height, QuarnEngine::TextureFormat(c.format),
                                                        true, false, nullptr);
                  }),
                  "QuarnException: Failed to create texture because of invalid parameters.");
        // After the failure the wrapper must point at nothing, and the count below shows that no
        // half-made native texture stays behind.
        EXPECT_EQ(GetCachedPtrFromScriptingWrapper(managed), nullptr);
        EXPECT_EQ(Texture2DCount(), before);
    }
}

TEST_F(TextureApi, AnUnreadableTextureRaisesBeforeItsArgumentsAreLookedAt)
{
    const struct
    {
        const char* what;
        // Most rows pass arguments that would fail by themselves, such as a null colour, level 99
        // or negative sizes. Getting the not-readable text for all of them proves that readability
        // is checked first.
        std::function<void(ManagedTexture2D*)> call;
    } cases[] = {
        {"SetPixel", [](ManagedTexture2D* t) { QuarnEngine::Texture2D::INTERNAL_CALL_SetPixel(t, -5, -5, nullptr); }},
        {"GetPixelBilinear", [](ManagedTexture2D* t) { t->GetPixelBilinear(0.5f, 0.5f); }},
        {"SetPixels", [](ManagedTexture2D* t) { t->SetPixels(-1, -1, -1, -1, nullptr, 99); }},
        {"GetPixels", [](ManagedTexture2D* t) { t->GetPixels(0, 0, 1 << 30, 1 << 30, 99); }},
        {"GetPixels(mip)", [](ManagedTexture2D* t) { t->GetPixelsOfLevel(40); }},
        {"Apply", [](ManagedTexture2D* t) { t->ApplyAndRebuildMipmaps(); }},
        {"Resize", [](ManagedTexture2D* t) { t->Resize(-1, -1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ManagedTexture2D* managed = NewTexture(16, 4);
        // Needed for the text comparison, since the exception quotes this name.
        Native(managed).SetName("rock");
        // Made unreadable by a script: Apply giving up the pixels.
        managed->Apply(true, true);
        EXPECT_FALSE(Native(managed).IsReadable());
        EXPECT_EQ(RaisedText([&] { c.call(managed); }), kNotReadable);
    }
}
} // namespace TextureApiTests
