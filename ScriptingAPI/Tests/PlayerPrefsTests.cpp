// PlayerPrefs over the user defaults in a temporary library folder: kinds kept per key, defaults of missing
// keys, and values saved in one run read back by the next run's store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"
#include "Platform/Tollan/String.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::PlayerPrefs;

tollan::String* Text(const char* text)
{
    return tollan::NewString(text);
}

// The members that are internal calls themselves.
bool HasKey(tollan::String* key)
{
    return QuarnEngine::PlayerPrefs::HasKey(key);
}
void Save()
{
    QuarnEngine::PlayerPrefs::Save();
}

class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineApiTests::StartEngineApi();
        m_Folder = testing::TempDir() + "engine-api-prefs-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "'").c_str()), 0);
        QuarnSetLibraryPath(m_Folder.c_str());
        ASSERT_TRUE(OpenPlayerPrefsStorage());
    }
    void TearDown() override
    {
        GetStandardUserDefaults().Open("");
        QuarnSetLibraryPath(nullptr);
        ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0);
    }
    std::string m_Folder;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirKindAndMissingKeysGiveTheDefaults)
{
    PlayerPrefs::SetFloat(Text("k"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetIntOrZero(Text("k")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloatOrZero(Text("k")), 0.5f);
    EXPECT_TRUE(HasKey(Text("k")));
    tollan::String* missing = PlayerPrefs::GetStringOrEmpty(Text("never set"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(missing), "");
    EXPECT_EQ(PlayerPrefs::GetIntOrZero(Text("never set")), 0);
    EXPECT_FALSE(HasKey(Text("never set")));
}

TEST_F(PlayerPrefsTest, SavedValuesReadBackByTypeInTheNextRun)
{
    PlayerPrefs::SetInt(Text("deaths"), 7);
    PlayerPrefs::SetFloat(Text("volume"), 0.25f);
    PlayerPrefs::SetString(Text("name"), Text("H\xc3\xa9ro"));
    Save();
    // The next run opens the store again from its file.
    GetStandardUserDefaults().Open("");
    ASSERT_TRUE(OpenPlayerPrefsStorage());
    EXPECT_EQ(PlayerPrefs::GetIntOrZero(Text("deaths")), 7);
    EXPECT_EQ(PlayerPrefs::GetFloatOrZero(Text("volume")), 0.25f);
    EXPECT_EQ(tollan::StringToUTF8(PlayerPrefs::GetStringOrEmpty(Text("name"))), "H\xc3\xa9ro");
    EXPECT_EQ(PlayerPrefs::GetFloatOrZero(Text("deaths")), 0.0f);
}
} // namespace
