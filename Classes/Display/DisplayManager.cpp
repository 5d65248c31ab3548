// The display registry and its frame steps.
#include "Classes/Display/DisplayManager.h"

#include <algorithm>

#include "Classes/Display/DisplayConnection.h"
#include "Classes/Metal/MetalSurface.h"
#include "Classes/Support/ShellAssertions.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

namespace
{
// Null until Initialize or Instance creates the object, and again after Destroy.
DisplayManager* gInstance = nullptr;
}

void DisplayManager::Initialize()
{
    if (gInstance != nullptr)
    {
        ReportShellAssertion("[DisplayManager Initialize] called after creating handler");
        return;
    }
    gInstance = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (gInstance == nullptr)
        gInstance = new DisplayManager();
    return *gInstance;
}

void DisplayManager::Destroy()
{
    delete gInstance;
    gInstance = nullptr;
}

DisplayManager::DisplayManager()
{
    // Observing starts before the walk over the screens. A screen met both ways has its connection
    // replaced and does not get a second entry.
    AddScreenObserver(this);
    for (Screen* screen : GetScreens())
        RegisterScreen(screen);
    // A plain pointer into a connection that m_Displays owns, so each change to that entry must
    // update it as well.
    if (std::shared_ptr<DisplayConnection> main = GetDisplay(GetMainScreen()))
        m_MainDisplay = main.get();
}

DisplayManager::~DisplayManager()
{
    // Screen callbacks stop first, so none can register a connection during the teardown.
    RemoveScreenObserver(this);
    std::vector<std::pair<const Screen*, std::shared_ptr<DisplayConnection>>> displays;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The list is emptied under the lock, but the connections are destroyed after it is
        // released. The mutex is not recursive, so a teardown that called back into the registry
        // while it was held would deadlock.
        displays.swap(m_Displays);
        m_MainDisplay = nullptr;
    }
    // The main display goes last: the others' contexts were made in its share group.
    std::stable_partition(displays.begin(), displays.end(),
                          [](const auto& entry) { return entry.first != GetMainScreen(); });
    displays.clear();
}

void DisplayManager::RegisterScreen(Screen* screen)
{
    if (screen == nullptr)
        return;
    // Built before locking, since the constructor changes the screen's mode and other threads need
    // not wait for that.
    auto connection = std::make_shared<DisplayConnection>(screen);
    std::shared_ptr<DisplayConnection> replaced;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = std::find_if(m_Displays.begin(), m_Displays.end(),
                                  [screen](const auto& entry) { return entry.first == screen; });
        if (found != m_Displays.end())
        {
            replaced = std::move(found->second);
            // Replacing in place keeps the registration order and the display count.
            found->second = connection;
        }
        else
            m_Displays.emplace_back(screen, connection);
        // Without this the main pointer would dangle once the old connection is released.
        if (replaced != nullptr && m_MainDisplay == replaced.get())
            m_MainDisplay = connection.get();
    }
    // The replaced connection is torn down outside the lock (unless a snapshot still holds it).
}

int DisplayManager::GetDisplayCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return int(m_Displays.size());
}

// The caller gets its own reference, so the connection survives being unregistered while in use.
std::shared_ptr<DisplayConnection> DisplayManager::GetDisplay(const Screen* screen) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& entry : m_Displays)
        if (entry.first == screen)
            return entry.second;
    return nullptr;
}

std::shared_ptr<DisplayConnection> DisplayManager::ObjectForKeyedSubscript(const void* key) const
{
    // The key is only compared by address and never dereferenced, so any pointer may be passed. A
    // connected screen that is not registered answers null without an assertion.
    for (const Screen* screen : GetScreens())
        if (screen == key)
            return GetDisplay(screen);
    ReportShellAssertion("DisplayManager allows only UIScreen as subscript");
    return nullptr;
}

bool DisplayManager::IsDisplayAvailable(const Screen* screen) const
{
    return GetDisplay(screen) != nullptr;
}

std::vector<std::shared_ptr<DisplayConnection>> DisplayManager::Snapshot() const
{
    // The lock covers only the copying. The copied references keep the connections alive after it
    // is released, so the frame steps can run without blocking registration.
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::shared_ptr<DisplayConnection>> connections;
    connections.reserve(m_Displays.size());
    for (const auto& entry : m_Displays)
        if (entry.second->GetSurface() != nullptr)
            connections.push_back(entry.second);
    return connections;
}

void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block) const
{
    // The temporary snapshot lives until the loop ends. The block runs unlocked and may call back
    // into the registry; screens added meanwhile are not visited.
    for (const std::shared_ptr<DisplayConnection>& connection : Snapshot())
        block(*connection);
}

void DisplayManager::StartFrameRendering()
{
    // GLES displays have nothing to start.
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            // GetSurfaceMTL is fatal for a GLES record, so the api is tested first.
            if (connection.GetSurface()->api == kQuarnRenderingAPIMetal)
                StartFrameMTL(connection.GetSurfaceMTL());
        });
}

void DisplayManager::EndFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& connection)
        {
            if (connection.GetSurface()->api == kQuarnRenderingAPIMetal)
                EndFrameMTL(connection.GetSurfaceMTL());
        });
}

void DisplayManager::Present()
{
    // Each connection also applies its own pending resolution request here, after its present.
    EnumerateDisplays([](DisplayConnection& connection) { connection.Present(); });
}

void DisplayManager::UpdateDisplayListInQuarn()
{
    QuarnUpdateDisplayList();
}

void DisplayManager::ScreenDidConnect(Screen& screen)
{
    // Registration comes first, so the published list already includes the new screen.
    RegisterScreen(&screen);
    UpdateDisplayListInQuarn();
}

void DisplayManager::ScreenDidDisconnect(Screen& screen)
{
    std::shared_ptr<DisplayConnection> connection;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = std::find_if(m_Displays.begin(), m_Displays.end(),
                                  [&screen](const auto& entry) { return entry.first == &screen; });
        if (found != m_Displays.end())
        {
            // The entry is moved out under the lock, and the slower detaching and teardown happen
            // outside it.
            connection = std::move(found->second);
            m_Displays.erase(found);
            if (m_MainDisplay == connection.get())
                m_MainDisplay = nullptr;
        }
    }
    // Cameras may still render into these two engine buffers, so they are detached before the
    // connection that owns the buffers is released.
    if (connection != nullptr && connection->GetSurface() != nullptr)
        QuarnDetachCamerasFromSurface(connection->GetSurface()->engineColorBuffer,
                                      connection->GetSurface()->engineDepthBuffer);
    // This destroys the connection unless a snapshot or another caller still holds it; the last
    // holder then does so.
    connection.reset();
    UpdateDisplayListInQuarn();
}

void DisplayManager::DestroySurfaces()
{
    std::vector<std::shared_ptr<DisplayConnection>> connections = Snapshot();
    // The main display's surface goes last because the other contexts share with its group. The
    // connections stay registered, so InitRendering can make new records for them.
    std::stable_partition(connections.begin(), connections.end(),
                          [this](const auto& connection) { return connection.get() != m_MainDisplay; });
    for (const std::shared_ptr<DisplayConnection>& connection : connections)
        connection->DestroyRenderingSurface();
}
