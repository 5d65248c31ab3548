// Shared set-up of the loading tests: a started runtime with the persistent manager, the message table and
// the manager context; a recorder of what loads do; test classes stored in scene files (a probe component
// that records its awake and the level-loaded message, a render-settings level manager); and a builder of
// data folders written with the engine's serialized-file writer.
#pragma once

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace LoadingTests
{
/// What loads did, in order: "awake <tag>", "level <tag> <index>", "method <class>.<method>" and whatever
/// else a test records.
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

inline int CountEvents(const std::string& prefix)
{
    int count = 0;
    for (const std::string& event : Events())
        count += event.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

inline int IndexOfEvent(const std::string& event)
{
    for (size_t i = 0; i < Events().size(); ++i)
        if (Events()[i] == event)
            return int(i);
    return -1;
}

/// Deletes every live object.
inline void DeleteEveryObject()
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
}

/// Every logged message (errors and warnings alike) with its mode, from any thread.
/// Adds `objects` to the writer, every component of a game object right after it, at local IDs counting
/// from 1 in that order.
inline void AddObjectsWithComponents(SerializedFileWriter& writer, const std::vector<Object*>& objects)
{
    int64_t localID = 1;
    for (Object* object : objects)
    {
        writer.AddObject(localID++, *object);
        if (object->GetClassID() == Quarn::GameObject::kClassID)
            for (const auto& entry : static_cast<Quarn::GameObject*>(object)->GetComponentList())
                writer.AddObject(localID++, *entry.component);
    }
}

struct LoggedMessage
{
    int32_t mode;
    std::string text;
};

inline std::recursive_mutex& LoggedMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

inline std::vector<LoggedMessage>& LoggedMessages()
{
    static std::vector<LoggedMessage> messages;
    return messages;
}

inline void RecordLogged(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                         int32_t)
{
    // Recording allocates, and an allocation may log: such a nested message is not recorded, nor is the
    // allocator's report of the sanitizer heap's wide address range.
    thread_local bool recording = false;
    if (recording || message == nullptr || std::string_view(message).find("Using memoryadresses") == 0)
        return;
    recording = true;
    {
        std::lock_guard<std::recursive_mutex> lock(LoggedMutex());
        LoggedMessages().push_back(LoggedMessage{mode, message != nullptr ? message : ""});
    }
    recording = false;
}

/// How many logged messages of the mode bits contain `text`.
inline int CountLogged(const std::string& text, int32_t modeMask = ~0)
{
    std::lock_guard<std::recursive_mutex> lock(LoggedMutex());
    int count = 0;
    for (const LoggedMessage& message : LoggedMessages())
        count += (message.mode & modeMask) != 0 && message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

inline int CountLoggedErrors()
{
    std::lock_guard<std::recursive_mutex> lock(LoggedMutex());
    int count = 0;
    for (const LoggedMessage& message : LoggedMessages())
        count += (message.mode & kLogModeError) != 0 ? 1 : 0;
    return count;
}

inline void ClearLogged()
{
    std::lock_guard<std::recursive_mutex> lock(LoggedMutex());
    LoggedMessages().clear();
}

/// A component kept in scene files: its tag names it in the events; its target is followed strongly.
class SceneProbe : public Quarn::Component
{
public:
    static constexpr ClassIDType kClassID = 250;
    static constexpr const char* kClassName = "SceneProbe";

    SceneProbe(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }
    void AwakeAfterLoad(int32_t mode) override
    {
        Quarn::Component::AwakeAfterLoad(mode);
        if (mode == 3)
            Events().push_back("awake " + std::to_string(tag));
    }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Quarn::Component::Transfer(transfer);
        transfer.Transfer(target, "m_Target", kStrongPPtrMask);
        transfer.Transfer(tag, "m_Tag");
    }
    void TransferWrite(StreamBinaryWriter& writer) override { writer.Transfer(*this, "Base"); }
    void TransferRead(StreamBinaryReader& reader) override { reader.Transfer(*this, "Base"); }
    void TransferRemapReferences(ReferenceRemapper& remapper) override { remapper.Transfer(*this, "Base"); }
    void TransferTypeTree(TypeTreeBuilder& builder) override { builder.Transfer(*this, "Base"); }
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override { reader.Transfer(*this, "Base"); }
    void TransferTolerantRead(TolerantBinaryReader& reader) override { reader.Transfer(*this, "Base"); }

    static void OnLevelWasLoaded(Object* receiver, int32_t, MessageArgument* argument)
    {
        Events().push_back("level " + std::to_string(static_cast<SceneProbe*>(receiver)->tag) + " " +
                           std::to_string(argument != nullptr ? argument->value.intValue : -1));
    }

    PPtr<Object> target;
    int32_t tag = 0;
};

/// A level manager of the render-settings slot without fields of its own.
class TestRenderSettings : public LevelGameManager
{
public:
    static constexpr ClassIDType kClassID = ClassIDOf("RenderSettings");
    TestRenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }
};

template <class T> Object* ProduceTestClass(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(T), 16, label, 0, "", __LINE__);
    return new (memory) T(label, mode);
}

/// The runtime a scene load needs: the file system, the persistent manager, the test classes, the message
/// table (with the probe's handler), the manager context and the class initialize callbacks. The drivers'
/// loading services are installed; a test may replace entries through Services().
class LoadingFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CreateFileSystem();
        Object::RegisterClass(SceneProbe::kClassID, Quarn::Component::kClassID, SceneProbe::kClassName,
                              int32_t(sizeof(SceneProbe)), &ProduceTestClass<SceneProbe>, false);
        Object::RegisterClass(TestRenderSettings::kClassID, LevelGameManager::kClassID, "RenderSettings",
                              int32_t(sizeof(TestRenderSettings)), &ProduceTestClass<TestRenderSettings>, false);
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        AddComponentMessageHandler(SceneProbe::kClassID, kOnLevelWasLoaded, &SceneProbe::OnLevelWasLoaded, 100000);
        FinishMessageHandlerRegistration();
        InitManagerContext();
        Object::CallClassInitializeCallbacks();
        if (GetAsyncReadManager() == nullptr)
            CreateAsyncReadManager();
        CreatePersistentManager();
        m_Services = GetLoadingServices();
        m_InstalledServices = &GetLoadingServices();
        SetLoadingServices(&m_Services);
        Events().clear();
        ClearLogged();
        LoggedMessages().reserve(4096);
        SetLogPreprocessHook(&RecordLogged);
        m_Folder = testing::TempDir() + "LoadingTests-" +
                   testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        std::system(("rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "'").c_str());
    }

    void TearDown() override
    {
        ReleasePreloadManager();
        SetLogPreprocessHook(nullptr);
        SetLoadingServices(m_InstalledServices);
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        DestroyRuntimeSceneManager();
        DeleteAllObjects();
        DestroyPersistentManager();
        DestroyMessageHandlerTable();
        DestroyFileSystem();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
        std::string().swap(m_Folder);
        ObjectFixture::TearDown();
    }

    LoadingServices& Services() { return m_Services; }
    std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

    /// A new game object with a transform (and a probe when `probeTag` is not -1), active.
    static Quarn::GameObject* NewGameObject(const char* name, int32_t probeTag = -1, Quarn::Transform* parent = nullptr)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Quarn::Transform*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->SetName(name);
        go->AddComponentInternal(transform);
        if (probeTag != -1)
        {
            auto* probe = static_cast<SceneProbe*>(Object::Produce(SceneProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            probe->tag = probeTag;
            go->AddComponentInternal(probe);
        }
        if (parent != nullptr)
            transform->SetParent(parent, Quarn::kLocalPositionStays);
        go->SetActive(true);
        return go;
    }

    static SceneProbe* ProbeOf(Quarn::GameObject* go)
    {
        return static_cast<SceneProbe*>(go->FindComponentOfExactClass(SceneProbe::kClassID));
    }
    static Quarn::Transform* TransformOf(Quarn::GameObject* go)
    {
        return static_cast<Quarn::Transform*>(go->FindTransform());
    }

    /// Writes `objects` (every component of a game object follows it) into a file at `path`, then deletes every
    /// live object. Local IDs count from 1 in the order given.
    static bool WriteObjects(const std::string& path, const std::vector<Object*>& objects,
                             const SerializedFileWriterSettings& settings = SerializedFileWriterSettings{})
    {
        SerializedFileWriter writer(settings);
        AddObjectsWithComponents(writer, objects);
        const bool written = writer.WriteToFile(path.c_str());
        DeleteAllObjects();
        return written;
    }

    /// Live objects of a class (derived ones included).
    static int CountObjects(ClassIDType classID)
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfClass(classID, objects, false);
        return int(objects.size());
    }

    /// The live game object of that name, or null.
    static Quarn::GameObject* FindGameObject(const char* name)
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfClass(Quarn::GameObject::kClassID, objects, false);
        for (Object* object : objects)
            if (std::string(object->GetName()) == name)
                return static_cast<Quarn::GameObject*>(object);
        return nullptr;
    }

    /// Runs per-frame steps, a millisecond apart, until `done`, for at most a minute (a hang guard: callers
    /// check what they waited for afterwards).
    static void RunFrames(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            GetPreloadManager()->UpdateWithBudget();
            Thread::Sleep(0.001);
        }
    }

    LoadingServices m_Services{};
    const LoadingServices* m_InstalledServices = nullptr;
    std::string m_Folder;
};
} // namespace LoadingTests
