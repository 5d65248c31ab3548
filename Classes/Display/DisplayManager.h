// DisplayManager: the process's registry of screens, one DisplayConnection per connected screen, and the
// per-frame start, end and present steps over every display with a surface. The registry is locked: the
// start of frame may run on the thread that executes the graphics device while screens connect or
// disconnect on the main thread, so the frame steps walk a snapshot that keeps its connections alive.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Shell/Screen.h"

class DisplayConnection;

class DisplayManager : public ScreenObserver
{
public:
    /// Creates the instance; a second call reports an assertion failure and changes nothing.
    static void Initialize();
    /// The instance, created on first use.
    static DisplayManager& Instance();
    /// Destroys the instance and every connection (their surfaces first); the next Instance makes a new one.
    static void Destroy();

    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    /// A new connection for the screen, replacing an existing one.
    void RegisterScreen(Screen* screen);
    int GetDisplayCount() const;
    /// The screen's connection; null when it has none.
    std::shared_ptr<DisplayConnection> GetDisplay(const Screen* screen) const;
    bool IsDisplayAvailable(const Screen* screen) const;
    /// The connection of `key` when it is a connected screen; any other key is an assertion failure and
    /// answers null.
    std::shared_ptr<DisplayConnection> ObjectForKeyedSubscript(const void* key) const;
    DisplayConnection* GetMainDisplay() const { return m_MainDisplay; }

    /// Calls `block` for every connection with a surface, in registration order, over a snapshot.
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const;
    void StartFrameRendering();
    void EndFrameRendering();
    void Present();
    /// Publishes the display list to the engine.
    void UpdateDisplayListInQuarn();

    void ScreenDidConnect(Screen& screen) override;
    /// Detaches the cameras rendering into the screen's surfaces, removes its connection and republishes
    /// the display list.
    void ScreenDidDisconnect(Screen& screen) override;

    /// Tears every connection's surface down (before the graphics device goes away at shutdown).
    void DestroySurfaces();

private:
    DisplayManager();
    ~DisplayManager() override;
    std::vector<std::shared_ptr<DisplayConnection>> Snapshot() const;

    mutable std::mutex m_Mutex;
    std::vector<std::pair<const Screen*, std::shared_ptr<DisplayConnection>>> m_Displays;
    DisplayConnection* m_MainDisplay = nullptr;
};
