// The GUI's fitted image: the screen and texture rectangles of each fit, a fit that draws nothing, and the
// draw reached on a repaint only, with a missing texture warned of.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIImageApiCases
{
namespace QE = QuarnEngine;

// Filled by RecordImageLog while it is installed as the log hook, and cleared before each case so
// that its size is that case's number of warnings.
std::vector<std::string> gImageLogged;

void RecordImageLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // Other log output is ignored, since it would upset the counts. The null check must come first
    // because a std::string cannot be built from a null pointer.
    if (message != nullptr && std::string(message).find("DrawImage") != std::string::npos)
        gImageLogged.emplace_back(message);
}

// Adds nothing to the base. The display states are created only in the drawing test, as FitImage
// works from its arguments without them.
class GUIImageApi : public EngineApiTests::ObjectApiFixture
{
};

TEST_F(GUIImageApi, EachFitGivesItsScreenAndTextureRectanglesAndAnUnknownFitNone)
{
    const struct
    {
        const char* what;
        QE::Rect position;
        int fit;
        QE::Rect screen;
        QE::Rect source;
    } cases[] = {
        {"stretch", {10, 20, 200, 100}, 0, {10, 20, 200, 100}, {0, 0, 1, 1}},
        {"crop a wide rectangle: top and bottom go", {10, 20, 200, 100}, 1, {10, 20, 200, 100}, {0, 0.25f, 1, 0.5f}},
        {"crop a tall rectangle: the sides go", {10, 20, 100, 200}, 1, {10, 20, 100, 200}, {0.25f, 0, 0.5f, 1}},
        {"letterbox a wide rectangle: centred across", {10, 20, 200, 100}, 2, {60, 20, 100, 100}, {0, 0, 1, 1}},
        {"letterbox a tall rectangle: centred down", {10, 20, 100, 200}, 2, {10, 70, 100, 100}, {0, 0, 1, 1}},
    };
    // The image aspect is 1 throughout. Cropping to 200 by 100 shows 100 / 200 = 0.5 of the
    // height, starting at (1 - 0.5) / 2 = 0.25. Letterboxing there gives a 100 by 100 image with
    // (200 - 100) / 2 = 50 left on each side, so x is 10 + 50 = 60.
    for (const auto& c : cases)
    {
        QE::Rect screen{}, source{};
        ASSERT_TRUE(QE::GUI::FitImage(c.position, QE::ImageFit(c.fit), 1.0f, &screen, &source)) << c.what;
        // Exact comparison is possible because the expected values, 0.25 and 0.5 included, have
        // exact float representations.
        EXPECT_EQ(screen.x, c.screen.x) << c.what;
        EXPECT_EQ(screen.y, c.screen.y) << c.what;
        EXPECT_EQ(screen.width, c.screen.width) << c.what;
        EXPECT_EQ(screen.height, c.screen.height) << c.what;
        EXPECT_EQ(source.x, c.source.x) << c.what;
        EXPECT_EQ(source.y, c.source.y) << c.what;
        EXPECT_EQ(source.width, c.source.width) << c.what;
        EXPECT_EQ(source.height, c.source.height) << c.what;
    }
    QE::Rect screen{}, source{};
    // One step beyond the known fits 0 to 2 on either side; the false result tells the caller that
    // there is nothing to draw.
    for (int fit : {3, -1})
        EXPECT_FALSE(QE::GUI::FitImage(QE::Rect{0, 0, 10, 10}, QE::ImageFit(fit), 1.0f, &screen, &source)) << fit;
}

TEST_F(GUIImageApi, TheImageIsDrawnOnARepaintOnlyAndAMissingTextureIsWarnedOf)
{
    // The states must exist before the master event is bound to display 0 and before the current
    // state is fetched.
    CreateGUIStates();
    QE::Event::Internal_MakeMasterEventCurrent(0);
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    gImageLogged.clear();
    SetLogPreprocessHook(&RecordImageLog);
    // The pass depth is still zero at this point, so the draw is refused with an exception before
    // the missing texture matters.
    EXPECT_EQ(EngineApiTests::RaisedClass([] { QE::GUI::DrawImageStretched(QE::Rect{0, 0, 10, 10}, nullptr); }),
              "System.ArgumentException")
        << "only inside OnGUI";
    // Set by hand to put the calls below inside a GUI pass without running one.
    state.passDepth = 1;
    auto* native = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    QE::Texture* texture = Handle<QE::Texture>(native);
    const struct
    {
        int64_t type;
        bool missing;
        int fit;
        size_t warnings;
    } cases[] = {
        {kInputEventLayout, true, 0, 0}, {kInputEventMouseDown, true, 0, 0}, {kInputEventRepaint, true, 0, 1},
        {kInputEventRepaint, true, 3, 1}, {kInputEventRepaint, false, 3, 0}, {kInputEventRepaint, false, 1, 0},
    };
    // The cases show the order of the checks: a missing texture is warned of on a repaint only,
    // and even with the unknown fit 3, while a texture that is present with fit 3 draws nothing
    // and logs nothing.
    for (const auto& c : cases)
    {
        gImageLogged.clear();
        // The type is written straight into the current event's record, so no event has to be
        // dispatched.
        state.currentEvent->type = c.type;
        QE::GUI::DrawImageFitted(QE::Rect{0, 0, 10, 10}, c.missing ? nullptr : texture, QE::ImageFit(c.fit));
        EXPECT_EQ(gImageLogged.size(), c.warnings) << c.type << " " << c.missing << " " << c.fit;
    }
    // The hook is global and would go on recording during later tests.
    SetLogPreprocessHook(nullptr);
    state.passDepth = 0;
    ::Object::DeleteObject(native);
    DestroyGUIStates();
}
} // namespace GUIImageApiCases
