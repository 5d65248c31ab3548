/*
 * Checks the list of screens: the sizes of the main one, others connected and disconnected later,
 * the observers told of both, and the sizes that are refused. The list and the observers belong to
 * the process and no fixture resets them, so what one test connects may still be there in the
 * next. The last test therefore compares with the count it finds at its start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Shell/Screen.h"

namespace
{
struct RecordingObserver : ScreenObserver
{
    std::vector<std::string> events;
    void ScreenDidConnect(Screen& screen) override
    {
        events.push_back("connect " + std::to_string(screen.GetPixelWidth()));
    }
    void ScreenDidDisconnect(Screen& screen) override
    {
        // The screen is still whole while observers hear of its removal.
        events.push_back("disconnect " + std::to_string(screen.GetPixelWidth()) + " of " +
                         std::to_string(GetScreens().size()));
    }
};

TEST(Screen, MainScreenHasPixelsScaleAndBoundsInPoints)
{
    Screen* main = GetMainScreen();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetPixelWidth(), 1136);
    EXPECT_EQ(main->GetPixelHeight(), 640);
    EXPECT_FLOAT_EQ(main->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(main->GetNativeScale(), 2.0f);
    // Bounds are pixels divided by the scale: 1136 / 2 = 568 and 640 / 2 = 320.
    EXPECT_FLOAT_EQ(main->GetBoundsWidth(), 568.0f);
    EXPECT_FLOAT_EQ(main->GetBoundsHeight(), 320.0f);
    EXPECT_EQ(main->GetCurrentMode().width, 1136);

    // The main screen is fetched again after the reset instead of using the earlier pointer. Its
    // bounds become 300 / 1.5 = 200 and 200 / 1.5 = about 133.3.
    ResetScreens(300, 200, 1.5f);
    EXPECT_NE(GetMainScreen(), nullptr);
    EXPECT_EQ(GetScreens().size(), 1u);
    EXPECT_FLOAT_EQ(GetMainScreen()->GetBoundsWidth(), 200.0f);
    EXPECT_FLOAT_EQ(GetMainScreen()->GetBoundsHeight(), 200.0f / 1.5f);
}

TEST(Screen, ConnectAndDisconnectTellTheObservers)
{
    RecordingObserver observer;
    AddScreenObserver(&observer);
    // If the second registration counted, each event below would appear twice.
    AddScreenObserver(&observer); // once only
    Screen* main = GetMainScreen();
    Screen* second = ConnectScreen(800, 600, 1.0f);
    ASSERT_NE(second, nullptr);
    const std::vector<Screen*> screens = GetScreens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], main);
    EXPECT_EQ(screens[1], second);

    EXPECT_FALSE(DisconnectScreen(main)) << "the main screen stays";
    EXPECT_TRUE(DisconnectScreen(second));
    EXPECT_FALSE(DisconnectScreen(second)) << "already gone";
    EXPECT_EQ(GetScreens().size(), 1u);
    // The observer is a local, so it has to be removed before it goes out of scope. The connection
    // that follows adds no event, which shows that it is no longer told.
    RemoveScreenObserver(&observer);
    EXPECT_NE(ConnectScreen(640, 480, 1.0f), nullptr);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"connect 800", "disconnect 800 of 1"}));
}

TEST(Screen, ScreensOfNoSizeOrScaleAreNotConnected)
{
    struct Case
    {
        int width;
        int height;
        float scale;
    };
    // NaN compares false with everything and infinity is above zero, so a plain test for a scale
    // of 0 or less would let both through.
    const Case cases[] = {{0, 480, 1},    {640, 0, 1},     {-1, 480, 1},        {640, 480, 0},
                          {640, 480, -2}, {640, 480, NAN}, {640, 480, INFINITY}};
    const size_t before = GetScreens().size();
    for (const Case& c : cases)
        EXPECT_EQ(ConnectScreen(c.width, c.height, c.scale), nullptr) << c.width << "x" << c.height << "@" << c.scale;
    EXPECT_EQ(GetScreens().size(), before);
}
} // namespace
