// Start-up without graphics over a data folder: the current directory, the built-in resource remaps, the
// globalgamemanagers check and the start-up game managers, read from a hand-made managers file.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Tests/StartupManagerTestSupport.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
using StartupManagerTests::kStartupManagers;

// Builds a small managers file in memory, writes it to a folder of the test's own and runs the
// start-up without graphics on that folder. Each test judges the outcome by the return value, the
// captured console lines and the manager slots. The console hook and the line list are shared by
// the process, so the fixture empties the list and installs the hook before a test and removes the
// hook after it.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // The highest byte goes first, so 15 becomes 00 00 00 0F. Bytes are overwritten in place, so
    // the vector must already reach at + 4.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * (3 - i)));
}

template <class T> void PutLittleEndian(std::vector<uint8_t>& bytes, T value)
{
    // The width of T decides how many bytes are written, which is why the callers name the type.
    // Widening a negative value keeps its low bytes: an int16_t of -1 gives FF FF.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
}

/// A little-endian version-15 file without type trees whose objects (local ID, ClassID) hold no bytes.
std::vector<uint8_t> ManagersFile(const std::vector<std::pair<int64_t, ClassIDType>>& objects)
{
    std::vector<uint8_t> metadata;
    for (char c : std::string("5.3.3f1"))
        metadata.push_back(uint8_t(c));
    // Terminates the version string, whose characters were copied without their closing zero.
    metadata.push_back(0);
    PutLittleEndian<uint32_t>(metadata, 9); // target platform
    metadata.push_back(0);                  // no type trees
    // Every object gets a type entry of its own, so the type table and the object table have the
    // same count.
    PutLittleEndian<int32_t>(metadata, int32_t(objects.size()));
    for (const auto& object : objects)
    {
        PutLittleEndian<int32_t>(metadata, object.second);
        metadata.insert(metadata.end(), 16, 0); // type hash
    }
    PutLittleEndian<int32_t>(metadata, int32_t(objects.size()));
    for (const auto& [localID, classID] : objects)
    {
        // An entry takes 8 + 4 + 4 + 4 + 2 + 2 + 1 = 25 bytes, so each later one needs three bytes
        // of padding. Aligning within the metadata also aligns within the file, because the 20
        // bytes before it are a multiple of four.
        while (metadata.size() % 4 != 0)
            metadata.push_back(0);
        PutLittleEndian<int64_t>(metadata, localID);
        PutLittleEndian<uint32_t>(metadata, 0); // byte start
        PutLittleEndian<uint32_t>(metadata, 0); // byte size
        PutLittleEndian<int32_t>(metadata, classID);
        PutLittleEndian<uint16_t>(metadata, uint16_t(classID));
        PutLittleEndian<int16_t>(metadata, -1); // no script type
        metadata.push_back(0);                  // not stripped
    }
    PutLittleEndian<int32_t>(metadata, 0); // script types
    PutLittleEndian<int32_t>(metadata, 0); // external references
    metadata.push_back(0);                 // closing string

    // Four big-endian words fill the first 16 bytes and the last four stay zero. The second and
    // fourth words are both the file size, since the objects hold no bytes and nothing follows the
    // metadata.
    std::vector<uint8_t> file(20, 0);
    const uint32_t fileSize = uint32_t(20 + metadata.size());
    PutBigEndian(file, 0, uint32_t(metadata.size()));
    PutBigEndian(file, 4, fileSize);
    PutBigEndian(file, 8, 15);
    PutBigEndian(file, 12, fileSize);
    file.insert(file.end(), metadata.begin(), metadata.end());
    return file;
}

std::vector<std::string>& Printed()
{
    static std::vector<std::string> lines;
    return lines;
}

int CapturePrint(int, const char* format, va_list args)
{
    // A longer message is cut to 2047 characters and still terminated.
    char buffer[2048];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Lines with this text are left out so that they cannot become the last entry, which the tests
    // compare exactly.
    if (std::string(buffer).find("Using memoryadresses from more that 16GB") == std::string::npos)
        Printed().emplace_back(buffer);
    return 0;
}

class PlayerInit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        StartupManagerTests::AddStartupManagerRegistrations();
        // Emptied after the runtime is up and just before the hook goes in, so the list holds only
        // what is printed from here on.
        Printed().clear();
        SetConsolePrintHook(&CapturePrint);
        // The test's name and the process ID keep tests that run in parallel processes out of each
        // other's folders.
        m_Folder = testing::TempDir() + "PlayerInit-" +
                   testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(getpid());
        // A file left by an earlier process with the same ID would spoil the test that needs the
        // file to be absent.
        std::remove((m_Folder + "/globalgamemanagers").c_str());
        const std::string command = "mkdir -p '" + m_Folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        // The slots are emptied before the objects are deleted, so no slot is left pointing at a
        // deleted manager.
        for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInSlot(slot, nullptr);
        {
            // The inner scope destroys the array before the engine and the runtime are cleaned up.
            dynamic_array<Object*> objects;
            Object::FindObjectsOfClass(Object::kClassID, objects, false);
            for (Object* object : objects)
                Object::DeleteObject(object);
        }
        CleanupEngine();
        PlayerCleanup(true);
        // Swapping with a temporary gives up the string's buffer now, before the runtime goes
        // down; clear() could keep the capacity.
        std::string().swap(m_Folder);
        PlayerCleanupRuntime();
    }

    void WriteManagers(const std::vector<std::pair<int64_t, ClassIDType>>& objects) const
    {
        const std::vector<uint8_t> bytes = ManagersFile(objects);
        // The stream closes at the end of this method, so the bytes are in the file before
        // start-up opens it.
        std::ofstream out(m_Folder + "/globalgamemanagers", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static std::vector<std::pair<int64_t, ClassIDType>> AllStartupManagers()
    {
        std::vector<std::pair<int64_t, ClassIDType>> objects;
        // A manager's local ID is its slot plus one, so slot 6 is stored as object 7. The sort
        // then puts the entries in order of local ID.
        for (const auto& [slot, classID] : kStartupManagers)
            objects.emplace_back(slot + 1, classID);
        std::sort(objects.begin(), objects.end());
        return objects;
    }

    std::string m_Folder;
};

TEST_F(PlayerInit, DataFolderWithoutManagersFileQuits)
{
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    ASSERT_FALSE(Printed().empty());
    EXPECT_EQ(Printed().back(), "No GlobalGameManagers file was found, quitting player!\n");
    // The steps before the check ran: the persistent manager exists and the engine is initialized.
    ASSERT_NE(GetPersistentManagerPtr(), nullptr);
    EXPECT_STREQ(Object::ClassIDToClassName(1), "GameObject");
    EXPECT_EQ(GetManagerPtrBySlot(0), nullptr);
}

TEST_F(PlayerInit, ValidManagersFileLoadsTheStartupManagers)
{
    WriteManagers(AllStartupManagers());
    EXPECT_TRUE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    // A successful start may print other lines, but none that carries the start-up function's
    // name, as its failure message does.
    for (const std::string& line : Printed())
        EXPECT_EQ(line.find("PlayerInitEngineNoGraphics"), std::string::npos) << line;

    EXPECT_STREQ(GetFileSystem().GetCurrentDirectory().c_str(), m_Folder.c_str());
    for (const auto& [slot, classID] : kStartupManagers)
    {
        SCOPED_TRACE(slot);
        Object* manager = GetManagerPtrBySlot(slot);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetClassID(), classID);
    }
    // The built-in resources are looked up in the data folder.
    PersistentManager& persistent = GetPersistentManager();
    // The first path is redirected to the Data directory under the data folder, while the second
    // comes back unchanged.
    EXPECT_STREQ(persistent.ResolveFilePath("library/quarn default resources").c_str(),
                 (m_Folder + "/Data/quarn default resources").c_str());
    EXPECT_STREQ(persistent.ResolveFilePath("Resources/quarn_builtin_extra").c_str(), "Resources/quarn_builtin_extra");
}

TEST_F(PlayerInit, MissingStartupManagerIsPrintedAndFailsTheStartup)
{
    std::vector<std::pair<int64_t, ClassIDType>> objects = AllStartupManagers();
    // Without the graphics settings (slot 6, local ID 7).
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o.first == 7; }),
                  objects.end());
    WriteManagers(objects);
    EXPECT_FALSE(PlayerInitEngineNoGraphics(m_Folder.c_str(), m_Folder.c_str()));
    ASSERT_FALSE(Printed().empty());
    // The number in the message is the slot, 6, and not the local ID, 7, that was taken out of the
    // file.
    EXPECT_EQ(Printed().back(),
              "PlayerInitEngineNoGraphics settings: Failed to load GraphicsSettings (internal index #6).\r\nMost likely "
              "data file is corrupted, or built with mismatching\r\neditor and platform support versions.\n");
}
} // namespace
