// Shared pieces of the canvas tests: a started engine without graphics on a 1024 x 768 screen, builders of
// UI game objects, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"

namespace UITests
{
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

using Quarn::GameObject;
using Quarn::UI::Canvas;
using Quarn::UI::CanvasGroup;
using Quarn::UI::CanvasRenderer;
using Quarn::UI::RectTransform;

inline std::vector<std::string>& Logged()
{
    static std::vector<std::string> logged;
    return logged;
}

inline void RecordLogged(const char* message, const char*, LogType, bool)
{
    // The allocator's note on high addresses (sanitizer builds map memory there) is not the canvas's doing.
    if (std::string_view(message).find("Using memoryadresses") == std::string_view::npos)
        Logged().emplace_back(message);
}

class UIFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        // The graphics start-up completes the message table; these tests run without graphics.
        FinishMessageHandlerRegistration();
        // The shell's screen follows its display; these tests choose the size.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(1024, 768, 0, 60);
        Logged().clear();
        GetEngineEventCallbacks().logMessage.Register(&RecordLogged);
    }

    void TearDown() override
    {
        GetEngineEventCallbacks().logMessage.Unregister(&RecordLogged);
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        ReleaseScreenManager();
        CleanupEngine();
        AfterEngineCleanup();
        PlayerCleanupRuntime();
    }

    /// What a derived fixture releases once the objects are gone, before the runtime goes (a device).
    virtual void AfterEngineCleanup() {}

    /// A new UI game object with a rect transform, under `parent` when given.
    GameObject* Node(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
        if (parent != nullptr)
            Rect(go).SetParent(&Rect(parent));
        else
            m_Roots.push_back(go);
        return go;
    }

    static RectTransform& Rect(GameObject* go) { return *static_cast<RectTransform*>(go->FindTransform()); }

    template <class T> static T* Add(GameObject* go)
    {
        return static_cast<T*>(AddComponent(go, T::kClassID, nullptr, nullptr));
    }

    static bool Logs(std::string_view text)
    {
        for (const std::string& line : Logged())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    std::vector<GameObject*> m_Roots;
};
} // namespace UITests

#include <cstring>

#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

namespace UITests
{
/// Writes `source`, lets `patch` change the stored bytes, and reads them into `target`; false when the read
/// failed.
template <class Patch> bool ReadPatched(Object& source, Object& target, Patch patch)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    source.TransferWrite(writer);
    if (!writer.FinishWriting())
        return false;
    const uint64_t size = sink.GetSize();
    if (size > BlockMemoryCacheWriter::kBlockSize)
        return false;
    patch(sink.GetBlocks()[0], size_t(size));
    MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(blocks, 0, size);
    target.TransferRead(reader);
    reader.End();
    return !reader.HasFailed();
}

template <class T> void StoreAt(uint8_t* bytes, size_t offset, T value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}
} // namespace UITests
