// Start-up loading of the global game managers and of the preload data of the managers' assets file, read
// through the persistent manager from files written with the serialized-file writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Tests/StartupManagerTestSupport.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using StartupManagerTests::kStartupManagers;

constexpr ClassIDType kInputManager = ClassIDOf("InputManager");

class GameManagerLoading : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CreateFileSystem();
        StartupManagerTests::RegisterStartupManagers();
        Object::InitializeAllClasses();
        InitManagerContext();
        CreateAsyncReadManager();
        CreatePersistentManager();
        m_Folder = testing::TempDir() + "GameManagerLoading-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove((m_Folder + "/globalgamemanagers").c_str());
        std::remove((m_Folder + "/globalgamemanagers.assets").c_str());
        ASSERT_TRUE(MakeFolder(m_Folder));
    }

    void TearDown() override
    {
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        DeleteAllObjects();
        // Destroys the asynchronous read manager too.
        DestroyPersistentManager();
        // Memory is given back while the thread is still attached to the memory manager.
        DestroyFileSystem();
        std::string().swap(m_Folder);
        ObjectFixture::TearDown();
    }

    static bool MakeFolder(const std::string& folder)
    {
        const std::string command = "mkdir -p '" + folder + "'";
        return std::system(command.c_str()) == 0;
    }

    std::string ManagersPath() const { return m_Folder + "/globalgamemanagers"; }
    std::string AssetsPath() const { return m_Folder + "/globalgamemanagers.assets"; }

    /// Writes a managers file holding a manager of each (local ID, ClassID); the written objects are deleted
    /// again so that loading produces fresh ones.
    void WriteManagers(const std::vector<std::pair<int64_t, ClassIDType>>& objects) const
    {
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        std::vector<Object*> live;
        for (const auto& [localID, classID] : objects)
        {
            Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
            ASSERT_NE(manager, nullptr) << classID;
            writer.AddObject(localID, *manager);
            live.push_back(manager);
        }
        ASSERT_TRUE(writer.WriteToFile(ManagersPath().c_str()));
        for (Object* object : live)
            Object::DeleteObject(object);
    }

    /// The six start-up managers at local ID slot + 1, with `replace` (local ID, ClassID) overriding any.
    void WriteStartupManagers(const std::vector<std::pair<int64_t, ClassIDType>>& replace = {}) const
    {
        std::vector<std::pair<int64_t, ClassIDType>> objects;
        for (const auto& [slot, classID] : kStartupManagers)
            objects.emplace_back(slot + 1, classID);
        for (const auto& change : replace)
            for (auto& entry : objects)
                if (entry.first == change.first)
                    entry.second = change.second;
        WriteManagers(objects);
    }

    /// Writes an assets file whose local ID 1 is a PreloadData listing the game object at local ID 3, with a
    /// second game object at local ID 2 that is not listed. With `firstIsPreload` false local ID 1 is a
    /// game object instead.
    /// A game object with its transform, as every stored game object has.
    static Quarn::GameObject* NewGameObjectWithTransform()
    {
        auto* gameObject = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(
            static_cast<Quarn::Component*>(Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        return gameObject;
    }

    void WriteAssets(bool firstIsPreload) const
    {
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        auto* listed = NewGameObjectWithTransform();
        auto* other = NewGameObjectWithTransform();
        listed->SetName("listed");
        other->SetName("other");
        Object* first = nullptr;
        if (firstIsPreload)
        {
            auto* preload = static_cast<PreloadData*>(Object::Produce(150, 0, kMemBaseObject, kCreateObjectDefault));
            preload->GetAssets().push_back(PPtr<Object>(listed->GetInstanceID()));
            first = preload;
        }
        else
            first = NewGameObjectWithTransform();
        writer.AddObject(1, *first);
        writer.AddObject(2, *other);
        writer.AddObject(3, *listed);
        // The transforms follow the objects whose local IDs the tests name.
        int64_t transformID = 4;
        for (Object* object : {first, static_cast<Object*>(other), static_cast<Object*>(listed)})
            if (auto* gameObject = dynamic_cast<Quarn::GameObject*>(object))
                writer.AddObject(transformID++, *gameObject->FindTransform());
        ASSERT_TRUE(writer.WriteToFile(AssetsPath().c_str()));
        Object::DeleteObject(first);
        Object::DeleteObject(other);
        Object::DeleteObject(listed);
    }

    static InstanceID IDOf(const std::string& path, int64_t localID)
    {
        return GetPersistentManager().PathAndLocalIDToInstanceID(path.c_str(), localID);
    }

    static std::string FailureText(const char* className, int slot)
    {
        return std::string("Failed to load ") + className + " (internal index #" + std::to_string(slot) +
               ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform "
               "support versions.";
    }

    std::string m_Folder;
};

TEST_F(GameManagerLoading, StartupManagersFillTheirSlots)
{
    WriteStartupManagers();
    EXPECT_EQ(LoadStartupGameManagers(ManagersPath().c_str()), "");
    for (const auto& [slot, classID] : kStartupManagers)
    {
        SCOPED_TRACE(slot);
        Object* manager = GetManagerPtrBySlot(slot);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetClassID(), classID);
        EXPECT_EQ(manager->GetInstanceID(), IDOf(ManagersPath(), slot + 1));
    }
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);
}

TEST_F(GameManagerLoading, MistypedBuildSettingsStopsAfterTheFirstTwoSlots)
{
    // Local ID 11 (slot 10) holds an input manager instead of the build settings.
    WriteStartupManagers({{11, kInputManager}});
    EXPECT_EQ(LoadStartupGameManagers(ManagersPath().c_str()), FailureText("BuildSettings", 10));
    EXPECT_NE(GetManagerPtrBySlot(0), nullptr);
    EXPECT_NE(GetManagerPtrBySlot(1), nullptr);
    // The slot keeps what was loaded; the slots after it were never reached.
    ASSERT_NE(GetManagerPtrBySlot(10), nullptr);
    EXPECT_EQ(GetManagerPtrBySlot(10)->GetClassID(), kInputManager);
    EXPECT_EQ(GetManagerPtrBySlot(6), nullptr);
    EXPECT_EQ(GetManagerPtrBySlot(11), nullptr);
    EXPECT_EQ(GetManagerPtrBySlot(19), nullptr);
}

TEST_F(GameManagerLoading, MissingManagerOrMissingFileNamesTheFirstSlotThatFails)
{
    struct Case
    {
        const char* name;
        bool writeFile;
        int64_t missingLocalID;
        const char* className;
        int slot;
    };
    const Case cases[] = {
        {"no file", false, 0, "PlayerSettings", 0},
        {"no quality settings", true, 12, "QualitySettings", 11},
        {"no load manager", true, 20, "RuntimeInitializeOnLoadManager", 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        std::remove(ManagersPath().c_str());
        if (c.writeFile)
        {
            std::vector<std::pair<int64_t, ClassIDType>> objects;
            for (const auto& [slot, classID] : kStartupManagers)
                if (slot + 1 != c.missingLocalID)
                    objects.emplace_back(slot + 1, classID);
            WriteManagers(objects);
            GetPersistentManager().UnloadFile(ManagersPath().c_str(), true);
        }
        EXPECT_EQ(LoadStartupGameManagers(ManagersPath().c_str()), FailureText(c.className, c.slot));
        EXPECT_EQ(GetManagerPtrBySlot(c.slot), nullptr);
    }
}

TEST_F(GameManagerLoading, AllManagersThenPreloadDataThenTheWholeAssetsFile)
{
    // Slot 15's class does not exist in this build: its object is never loaded, even though the mask selects it.
    std::vector<std::pair<int64_t, ClassIDType>> objects;
    for (const auto& [slot, classID] : kStartupManagers)
        objects.emplace_back(slot + 1, classID);
    objects.emplace_back(16, kInputManager);
    WriteManagers(objects);
    WriteAssets(true);
    ASSERT_EQ(GetManagerContext().classIDs[15], -1);

    // Slot 1 is left out of the mask.
    const uint32_t mask = ~(1u << 1);
    EXPECT_EQ(LoadGameManagersAndPreloadData(ManagersPath().c_str(), AssetsPath().c_str(), mask), "");
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u)
        << (ObjectTests::CapturedConsole().empty() ? "" : ObjectTests::CapturedConsole()[0]);
    // The ranges are reserved: an ID handed out from now on lies above 10000.
    EXPECT_EQ(IDOf(m_Folder + "/later.assets", 1), 10002);
    EXPECT_LE(Object::NextRuntimeInstanceID(), -10002);

    for (const auto& [slot, classID] : kStartupManagers)
    {
        SCOPED_TRACE(slot);
        Object* manager = GetManagerPtrBySlot(slot);
        if (slot == 1)
            EXPECT_EQ(manager, nullptr);
        else
        {
            ASSERT_NE(manager, nullptr);
            EXPECT_EQ(manager->GetClassID(), classID);
        }
    }
    EXPECT_EQ(GetManagerPtrBySlot(15), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(IDOf(ManagersPath(), 16)), nullptr);
    EXPECT_EQ(Object::FindInstanceIDInMap(IDOf(ManagersPath(), 2)), nullptr);

    // The listed asset and the rest of the assets file are loaded and registered.
    Object* preload = Object::FindInstanceIDInMap(IDOf(AssetsPath(), 1));
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->GetClassID(), 150);
    ASSERT_EQ(static_cast<PreloadData*>(preload)->GetAssets().size(), 1u);
    EXPECT_EQ(static_cast<PreloadData*>(preload)->GetAssets()[0].GetInstanceID(), IDOf(AssetsPath(), 3));
    Object* listed = Object::FindInstanceIDInMap(IDOf(AssetsPath(), 3));
    Object* other = Object::FindInstanceIDInMap(IDOf(AssetsPath(), 2));
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(listed->GetName(), "listed");
    EXPECT_STREQ(other->GetName(), "other");

}

TEST_F(GameManagerLoading, AssetsFileWithoutPreloadDataFirstIsRefused)
{
    WriteStartupManagers();
    WriteAssets(false);
    EXPECT_EQ(LoadGameManagersAndPreloadData(ManagersPath().c_str(), AssetsPath().c_str(), 0xFFFFFFFFu),
              "PreloadData is missing. It should always be there.");
    // The managers loaded before the check stay in their slots.
    for (const auto& [slot, classID] : kStartupManagers)
        EXPECT_NE(GetManagerPtrBySlot(slot), nullptr) << slot;
}

TEST_F(GameManagerLoading, AnObjectOfAnotherClassInAManagersPlaceLeavesItsSlotEmptyWithAnError)
{
    // Local ID 12 (slot 11, the quality settings) holds preload data, local ID 2 (slot 1) a manager of another
    // class: neither is stored, each is named once, and the other slots load as before.
    std::vector<std::pair<int64_t, ClassIDType>> objects;
    for (const auto& [slot, classID] : kStartupManagers)
        if (slot != 11 && slot != 1)
            objects.emplace_back(slot + 1, classID);
    objects.emplace_back(12, PreloadData::kClassID);
    objects.emplace_back(2, kStartupManagers[0].second);
    WriteManagers(objects);
    WriteAssets(true);
    EXPECT_EQ(LoadGameManagersAndPreloadData(ManagersPath().c_str(), AssetsPath().c_str(), 0xFFFFFFFFu), "");
    EXPECT_EQ(GetManagerPtrBySlot(11), nullptr);
    EXPECT_EQ(GetManagerPtrBySlot(1), nullptr);
    // Each is named as a start-up names a missing or mistyped manager.
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 2u);
    EXPECT_EQ(ObjectTests::CountCaptured(FailureText("InputManager", 1)), 1);
    EXPECT_EQ(ObjectTests::CountCaptured(FailureText("QualitySettings", 11)), 1);
    for (const auto& [slot, classID] : kStartupManagers)
    {
        if (slot != 11 && slot != 1)
        {
            EXPECT_NE(GetManagerPtrBySlot(slot), nullptr) << slot;
        }
    }
}

TEST_F(GameManagerLoading, MissingAssetsFileReportsMissingPreloadData)
{
    WriteStartupManagers();
    EXPECT_EQ(LoadGameManagersAndPreloadData(ManagersPath().c_str(), AssetsPath().c_str(), 0xFFFFFFFFu),
              "PreloadData is missing. It should always be there.");
}
} // namespace
