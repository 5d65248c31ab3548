/*
 * Keeps one process-wide list of screens, which it owns, and of observers, which it only points
 * to, both behind one mutex. The first screen is the main one and is created on demand. The mutex
 * is not recursive, so functions call GetMainScreen and Observers only while not holding it.
 * Observers are notified from a copy with the lock released, which lets them call back into these
 * functions.
 */
#include "Platform/Shell/Screen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace
{
struct ScreenList
{
    std::mutex mutex;
    std::vector<std::unique_ptr<Screen>> screens;
    std::vector<ScreenObserver*> observers;
};

ScreenList& List()
{
    static ScreenList s_List;
    return s_List;
}

bool ValidScreen(int width, int height, float scale)
{
    // NaN fails the comparison and infinity fails isfinite, so the bounds are never divided by
    // zero or by a non-number.
    return width >= 1 && height >= 1 && scale > 0.0f && std::isfinite(scale);
}

std::vector<ScreenObserver*> Observers()
{
    std::lock_guard<std::mutex> lock(List().mutex);
    return List().observers;
}
} // namespace

Screen::Screen(int pixelWidth, int pixelHeight, float scale)
    : m_Preferred{pixelWidth, pixelHeight}, m_Current{pixelWidth, pixelHeight}, m_Scale(scale)
{
}

float Screen::GetBoundsWidth() const
{
    // 1136 pixels at scale 2 give 568 points. The preferred mode is used, so SetCurrentMode does
    // not alter the bounds.
    return float(m_Preferred.width) / m_Scale;
}

float Screen::GetBoundsHeight() const
{
    return float(m_Preferred.height) / m_Scale;
}

void ResetScreens(int pixelWidth, int pixelHeight, float scale)
{
    if (!ValidScreen(pixelWidth, pixelHeight, scale))
        return;
    std::lock_guard<std::mutex> lock(List().mutex);
    // Destroys the old screens, so Screen pointers handed out earlier end here.
    List().screens.clear();
    List().screens.push_back(std::make_unique<Screen>(pixelWidth, pixelHeight, scale));
}

Screen* GetMainScreen()
{
    std::lock_guard<std::mutex> lock(List().mutex);
    if (List().screens.empty())
        List().screens.push_back(std::make_unique<Screen>(1136, 640, 2.0f));
    return List().screens.front().get();
}

std::vector<Screen*> GetScreens()
{
    // Makes sure a main screen exists; it takes the lock itself, so it must come before the lock
    // below.
    GetMainScreen();
    std::lock_guard<std::mutex> lock(List().mutex);
    std::vector<Screen*> screens;
    for (auto& screen : List().screens)
        screens.push_back(screen.get());
    return screens;
}

Screen* ConnectScreen(int pixelWidth, int pixelHeight, float scale)
{
    if (!ValidScreen(pixelWidth, pixelHeight, scale))
        return nullptr;
    GetMainScreen();
    Screen* screen = nullptr;
    {
        std::lock_guard<std::mutex> lock(List().mutex);
        List().screens.push_back(std::make_unique<Screen>(pixelWidth, pixelHeight, scale));
        screen = List().screens.back().get();
    }
    for (ScreenObserver* observer : Observers())
        observer->ScreenDidConnect(*screen);
    return screen;
}

bool DisconnectScreen(Screen* screen)
{
    std::unique_ptr<Screen> removed;
    {
        std::lock_guard<std::mutex> lock(List().mutex);
        auto& screens = List().screens;
        auto found = std::find_if(screens.begin(), screens.end(),
                                  [screen](const std::unique_ptr<Screen>& s) { return s.get() == screen; });
        // The main screen is refused, so the list never loses its first entry; a null pointer
        // matches nothing and is refused too.
        if (found == screens.end() || found == screens.begin())
            return false;
        // Takes ownership out of the list first: observers no longer find the screen in
        // GetScreens, yet the object lives until this function returns.
        removed = std::move(*found);
        screens.erase(found);
    }
    for (ScreenObserver* observer : Observers())
        observer->ScreenDidDisconnect(*removed);
    return true;
}

void AddScreenObserver(ScreenObserver* observer)
{
    if (observer == nullptr)
        return;
    std::lock_guard<std::mutex> lock(List().mutex);
    auto& observers = List().observers;
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void RemoveScreenObserver(ScreenObserver* observer)
{
    std::lock_guard<std::mutex> lock(List().mutex);
    auto& observers = List().observers;
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}
