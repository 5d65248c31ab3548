// The player's bundle the data builder writes: its global managers file holds the script manager, naming
// the engine API assembly so that the player finds the engine's managed classes, the graphics settings and the
// quality levels.
#include <algorithm>
#include <string>

#include "Runtime/Camera/Rendering/GraphicsSettings.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

using namespace LoadingTests;

namespace
{
using PlayerBundleTest = LoadingFixture;
} // namespace

// Writes a bundle with the default options, then reads the stored script manager back into a fresh
// object to look at its assembly names.
TEST_F(PlayerBundleTest, ScriptManagerNamesTheEngineAssembly)
{
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str()));
    DeleteAllObjects();
    const std::string managers = Path("Data/globalgamemanagers");
    // A manager's path ID in the global managers file is its slot plus one, so slot 0 is stored at
    // path ID 1.
    const int64_t localID = int64_t(kMonoManagerSlot) + 1;
    // The class is checked before the read, because the stored data is read into an object of
    // exactly this class.
    ASSERT_EQ(GetPersistentManager().GetClassIDAtPath(managers.c_str(), localID), MonoManager::kClassID);

    // Read without waking, so no assembly is opened here.
    auto* read = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SerializedFile* file = GetPersistentManager().GetSerializedFile(managers.c_str());
    ASSERT_NE(file, nullptr);
    const TypeTree* storedTree = nullptr;
    bool tolerant = false;
    // The stored values land in the object passed last. The tree and the tolerant flag are
    // arguments the call needs; the test does not look at them afterwards.
    file->ReadObject(localID, 0, true, storedTree, tolerant, *read);
    ASSERT_EQ(read->GetAssemblyNames().size(), 1u);
    EXPECT_STREQ(read->GetAssemblyNames()[0].c_str(), "QuarnEngine.dll");
}

// Changes two fields through the edit hook and expects both in the stored file, with an unchanged
// neighbour beside them.
TEST_F(PlayerBundleTest, GraphicsSettingsAreStoredWithTheirFields)
{
    PlayerBundleOptions options;
    // The writer hands over managers of different classes together with their slots. The slot test
    // must come before the cast, which is unchecked and holds for this slot alone.
    options.editManager = [](Object& manager, int slot) {
        if (slot != kGraphicsSettingsSlot)
            return;
        auto& settings = static_cast<GraphicsSettings&>(manager);
        settings.GetBuiltinShaderSettings(1).m_Mode = 0;
        settings.m_ShaderSettings.useScreenSpaceShadows = true;
    };
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    // Clears the objects left from writing, so that what is checked below is what the file holds.
    DeleteAllObjects();
    const std::string managers = Path("Data/globalgamemanagers");
    const int64_t localID = int64_t(kGraphicsSettingsSlot) + 1;
    ASSERT_EQ(GetPersistentManager().GetClassIDAtPath(managers.c_str(), localID), GraphicsSettings::kClassID);

    auto* read = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SerializedFile* file = GetPersistentManager().GetSerializedFile(managers.c_str());
    ASSERT_NE(file, nullptr);
    const TypeTree* storedTree = nullptr;
    bool tolerant = false;
    file->ReadObject(localID, 0, true, storedTree, tolerant, *read);
    // Entry 0 was not edited and keeps mode 1, while entry 1 has the edited 0. Together they show
    // that the edit reached the one entry it named.
    EXPECT_EQ(read->GetBuiltinShaderSettings(0).m_Mode, 1);
    EXPECT_EQ(read->GetBuiltinShaderSettings(1).m_Mode, 0);
    EXPECT_TRUE(read->m_ShaderSettings.useScreenSpaceShadows);
    EXPECT_TRUE(read->m_PreloadedShaders.empty());
}

// The current quality level draws two lights per pixel (a level's main directional light and one more); the
// other levels keep their own counts.
TEST_F(PlayerBundleTest, TheCurrentQualityLevelTakesTwoPixelLights)
{
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str()));
    DeleteAllObjects();
    const std::string managers = Path("Data/globalgamemanagers");
    const int64_t localID = int64_t(kQualitySettingsSlot) + 1;
    ASSERT_EQ(GetPersistentManager().GetClassIDAtPath(managers.c_str(), localID), QualitySettings::kClassID);
    auto* read = static_cast<QualitySettings*>(
        Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SerializedFile* file = GetPersistentManager().GetSerializedFile(managers.c_str());
    ASSERT_NE(file, nullptr);
    const TypeTree* storedTree = nullptr;
    bool tolerant = false;
    file->ReadObject(localID, 0, true, storedTree, tolerant, *read);
    // With six levels the current index 5 is the last one, so the levels checked at 3 and 2 are
    // both other than the current.
    ASSERT_EQ(read->GetLevels().size(), 6u);
    EXPECT_EQ(read->GetCurrentIndex(), 5);
    EXPECT_EQ(read->GetCurrent().pixelLightCount, 2);
    EXPECT_EQ(read->GetLevels()[3].pixelLightCount, 2) << "Good";
    // Level 3 also has two lights, so it could not show a count forced on every level; the 1 kept
    // here does.
    EXPECT_EQ(read->GetLevels()[2].pixelLightCount, 1) << "Simple";
}

namespace
{
// Writes three scenes, level0 to level2, and checks in each file that there is one lightmap
// settings object, where it is placed and what it holds.
TEST_F(PlayerBundleTest, EverySceneStoresItsLightmapSettings)
{
    PlayerBundleOptions options;
    options.sceneCount = 3;
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    DeleteAllObjects();
    for (int scene = 0; scene < options.sceneCount; ++scene)
    {
        const std::string level = Path("Data/level" + std::to_string(scene));
        // Adds the scene's path to any failure in this round, as the same checks run for every
        // scene.
        SCOPED_TRACE(level);
        SerializedFile* file = GetPersistentManager().GetSerializedFile(level.c_str());
        ASSERT_NE(file, nullptr);
        // One pass over the file's objects finds both the settings' path ID and the largest path
        // ID, whatever order the entries are in. Counting the matches matters because a second
        // settings object would otherwise just replace the first one's ID.
        int64_t localID = 0, largestLocalID = 0;
        int found = 0;
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            largestLocalID = std::max(largestLocalID, entry.pathID);
            if (entry.classID == LightmapSettings::kClassID)
                localID = entry.pathID, ++found;
        }
        // Stops on none or several. With none, the path ID would still be 0 and the read below
        // would have no object to name.
        ASSERT_EQ(found, 1);
        // Equal to the largest means no object has a higher path ID: with objects at 1 to 8, the
        // settings must be the one at 8.
        EXPECT_EQ(localID, largestLocalID) << "after the scene's other objects";
        auto* read = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const TypeTree* storedTree = nullptr;
        bool tolerant = false;
        file->ReadObject(localID, 0, true, storedTree, tolerant, *read);
        EXPECT_EQ(read->GetLightmapsMode(), 1);
        EXPECT_TRUE(read->GetLightmaps().empty());
        EXPECT_TRUE(read->GetGISceneMapping().GetSystems().empty());
        EXPECT_TRUE(read->GetGISettings().m_EnableRealtimeLightmaps);
        // Each round produces its own object to read into, so it is deleted before the next scene.
        Object::DeleteObject(read);
    }
}
} // namespace
