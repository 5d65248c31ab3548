// Application, SystemInfo, PlayerPrefs and Screen bindings reached by their full texts: each getter's answer
// as a table, preferences by kind and read back after Save by a fresh store, null keys and texts.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Platform/Shell/PhysicalMemory.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Bindings/Tests/ServiceBindingsFixture.h"
#include "Runtime/ShellGlue/Services/PlayerPreferences.h"

using namespace BindingTests;

namespace
{
using StringGetter = ScriptingStringPtr();
using IntGetter = int32_t();

// Writes a null string as "(null)", which keeps it apart from an empty one: a getter expected to
// answer "" fails if it returns null.
std::string TextOf(ScriptingStringPtr string)
{
    return string != nullptr ? ScriptingStringToUTF8(string) : std::string("(null)");
}

// Gives each test a folder of its own, into which the tests point the shell's bundle, documents
// and library paths. Those paths, the standard defaults store and the screen manager are
// process-wide, so TearDown resets them after every test, whether or not that test used them.
class ApplicationBindings : public ServiceBindingsFixture
{
protected:
    void SetUp() override
    {
        ServiceBindingsFixture::SetUp();
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, which is why the folder is removed before it is made.
        m_Folder = testing::TempDir() + "application-bindings-" + std::to_string(getpid());
        // The bundle folder is the only subfolder made here; home/Documents stays missing so that
        // a test can see the getter create it.
        ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "' && mkdir -p '" + m_Folder + "/bundle'").c_str()), 0);
    }
    void TearDown() override
    {
        // The shared store is pointed away from this test's file before the folder holding it is
        // deleted.
        GetStandardUserDefaults().Open("");
        QuarnSetBundlePath(nullptr);
        QuarnSetDocumentsPath(nullptr);
        QuarnSetLibraryPath(nullptr);
        DestroyScreenManager();
        ASSERT_EQ(std::system(("rm -rf '" + m_Folder + "'").c_str()), 0);
        ServiceBindingsFixture::TearDown();
    }
    std::string m_Folder;
};

// The expected value is asked from the running machine, so the test does not depend on one model.
// A failed uname gives an empty string.
std::string MachineName()
{
    utsname name{};
    return uname(&name) == 0 ? name.machine : "";
}

// The buffer starts zeroed and its last byte is not offered to gethostname, so the text stays
// terminated even when a long name is cut off at 255 characters.
std::string HostName()
{
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    return host;
}
} // namespace

TEST_F(ApplicationBindings, ApplicationAndSystemQuestionsAnswerFromThePlayerAndTheShell)
{
    // The stream is a temporary, destroyed at the end of this statement, so the property list is
    // flushed and closed before a getter reads it.
    std::ofstream(m_Folder + "/bundle/Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>CFBundleShortVersionString</key><string>1.4.2</string>"
           "<key>CFBundleIdentifier</key><string>com.example.puzzle</string></dict></plist>";
    QuarnSetBundlePath((m_Folder + "/bundle").c_str());
    // Kept in a named string because it serves three times: as the shell's path, as the expected
    // answer, and for the check that the folder now exists.
    const std::string documents = m_Folder + "/home/Documents";
    QuarnSetDocumentsPath(documents.c_str());
    PlayerSettings* settings = InstallManager<PlayerSettings>(kPlayerSettingsSlot);
    settings->cloudProjectId = "cloud-7";

    const struct
    {
        const char* binding;
        std::string expected;
    } texts[] = {
        {"QuarnEngine.Application::get_quarnVersion()", "5.3.3f1"},
        {"QuarnEngine.Application::get_version()", "1.4.2"},
        {"QuarnEngine.Application::get_bundleIdentifier()", "com.example.puzzle"},
        {"QuarnEngine.Application::get_cloudProjectId()", "cloud-7"},
        {"QuarnEngine.Application::get_persistentDataPath()", documents},
        {"QuarnEngine.SystemInfo::get_operatingSystem()", "iPhone OS 9.1"},
        {"QuarnEngine.SystemInfo::get_processorType()", MachineName()},
        {"QuarnEngine.SystemInfo::get_deviceModel()", MachineName()},
        {"QuarnEngine.SystemInfo::get_deviceName()", HostName()},
    };
    for (const auto& t : texts)
        EXPECT_EQ(TextOf(Binding<StringGetter>(t.binding)()), t.expected) << t.binding;
    // The documents folder is made when missing.
    EXPECT_EQ(access(documents.c_str(), F_OK), 0);

    // Flags cross as one byte, numbers as four.
    const struct
    {
        const char* binding;
        int32_t expected;
        bool flag;
    } numbers[] = {
        {"QuarnEngine.Application::get_isPlaying()", 1, true},
        {"QuarnEngine.Application::get_isEditor()", 0, true},
        {"QuarnEngine.Application::get_isWebPlayer()", 0, true},
        {"QuarnEngine.Application::get_platform()", 8, false},
        {"QuarnEngine.Application::get_isHumanControllingUs()", IsHumanControllingUs() ? 1 : 0, true},
        {"QuarnEngine.Application::get_installMode()", 0, false},
        {"QuarnEngine.SystemInfo::get_deviceType()", 1, false},
        {"QuarnEngine.SystemInfo::get_systemMemorySize()", GetPhysicalMemoryMB(), false},
    };
    for (const auto& n : numbers)
    {
        // Each binding is called through a function type with its true return width. Reading a
        // one-byte flag as an int32 could pick up leftover upper bytes, and a false could then
        // compare unequal to 0. The conditional widens the byte to int after the call.
        const int32_t value = n.flag ? Binding<ScriptingBool()>(n.binding)() : Binding<IntGetter>(n.binding)();
        EXPECT_EQ(value, n.expected) << n.binding;
    }
    // The table compares the memory size with the same function that is called here, so two zeros
    // would have passed there.
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    // The answer depends on the network of the machine running the test, so either of two values
    // is accepted; 1 is not among them.
    const int32_t reachability = Binding<IntGetter>("QuarnEngine.Application::get_internetReachability()")();
    EXPECT_TRUE(reachability == 0 || reachability == 2) << reachability;

    // Without player settings the cloud identifier is empty; Quit needs the input manager.
    ClearSlot(kPlayerSettingsSlot);
    EXPECT_EQ(TextOf(Binding<StringGetter>("QuarnEngine.Application::get_cloudProjectId()")()), "");
    // This first Quit runs with no input manager installed and just has to return. The second one,
    // after the installation, must set the flag.
    Binding<void()>("QuarnEngine.Application::Quit()")();
    InputManager* input = InstallManager<InputManager>(kInputManagerSlot);
    Binding<void()>("QuarnEngine.Application::Quit()")();
    EXPECT_TRUE(input->GetShouldQuit());
}

// Values of each kind are written through the bindings, saved, and then read twice: by a separate
// store built straight on the file, and by the bindings after their storage is opened again. Every
// key is asked for as all three kinds, which shows that a value is not converted from one kind to
// another.
TEST_F(ApplicationBindings, PreferencesKeepTheirKindAndAreReadBackAfterSaveByAFreshStore)
{
    QuarnSetLibraryPath((m_Folder + "/library").c_str());
    // The library path must be set first, since the storage file lies beneath it, at
    // Preferences/user.defaults.
    ASSERT_TRUE(OpenPlayerPrefsStorage());
    auto* setInt = Binding<ScriptingBool(ScriptingStringPtr, int32_t)>("QuarnEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    auto* setFloat = Binding<ScriptingBool(ScriptingStringPtr, float)>("QuarnEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    // Bindings are found by their full text, so the doubled "Set" has to stay as it is spelled
    // here.
    auto* setString = Binding<ScriptingBool(ScriptingStringPtr, ScriptingStringPtr)>(
        "QuarnEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    auto* getInt = Binding<int32_t(ScriptingStringPtr, int32_t)>("QuarnEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    auto* getFloat = Binding<float(ScriptingStringPtr, float)>("QuarnEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    auto* getString = Binding<ScriptingStringPtr(ScriptingStringPtr, ScriptingStringPtr)>(
        "QuarnEngine.PlayerPrefs::GetString(System.String,System.String)");
    auto* hasKey = Binding<ScriptingBool(ScriptingStringPtr)>("QuarnEngine.PlayerPrefs::HasKey(System.String)");
    auto* save = Binding<void()>("QuarnEngine.PlayerPrefs::Save()");
    auto S = [](const char* text) { return CreateScriptingString(text); };

    // The key is stored with '_' in place of '@': the fresh store below has "deaths_level1", and
    // the table reads 12 under both spellings.
    EXPECT_EQ(setInt(S("deaths@level1"), 12), 1);
    EXPECT_EQ(setFloat(S("volume"), 0.5f), 1);
    EXPECT_EQ(setString(S("name"), S("Ada")), 1);
    EXPECT_EQ(setString(S("blank"), S("")), 1);
    // A null key is the empty key; a null text is stored as "".
    EXPECT_EQ(setString(nullptr, nullptr), 1);
    save();

    // The next run's store, and a second store over the same file, read what was saved.
    UserDefaultsStore fresh(m_Folder + "/library/Preferences/user.defaults");
    // This store was built from the path alone and shares no memory with the one written to, so
    // finding the keys shows that Save reached the disk.
    EXPECT_TRUE(fresh.Has("deaths_level1"));
    EXPECT_TRUE(fresh.Has(""));
    ASSERT_TRUE(OpenPlayerPrefsStorage());

    ScriptingStringPtr fallback = S("fallback");
    // Each row gives the expected answer per kind, where -1, -1.0f and "fallback" mean that the
    // caller's default came back. "volume" was stored as 0.5f, so it reads 0.5 as a float but -1
    // as an int and "fallback" as a string, while HasKey is 1 whatever the kind. "blank" and the
    // null key hold an empty text, which counts as stored and must not give the default.
    const struct
    {
        ScriptingStringPtr key;
        int32_t asInt;
        float asFloat;
        std::string asString;
        ScriptingBool has;
    } cases[] = {
        {S("deaths@level1"), 12, -1.0f, "fallback", 1},
        {S("deaths_level1"), 12, -1.0f, "fallback", 1},
        {S("volume"), -1, 0.5f, "fallback", 1},
        {S("name"), -1, -1.0f, "Ada", 1},
        {S("blank"), -1, -1.0f, "", 1},
        {nullptr, -1, -1.0f, "", 1},
        {S("missing"), -1, -1.0f, "fallback", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(TextOf(c.key));
        EXPECT_EQ(getInt(c.key, -1), c.asInt);
        EXPECT_EQ(getFloat(c.key, -1.0f), c.asFloat);
        ScriptingStringPtr text = getString(c.key, fallback);
        EXPECT_EQ(TextOf(text), c.asString);
        // No stored text gives back the caller's own default object.
        if (c.asString == "fallback")
        {
            EXPECT_EQ(text, fallback);
        }
        EXPECT_EQ(hasKey(c.key), c.has);
    }
    // A null default is handed back as null and is not turned into an empty string.
    EXPECT_EQ(getString(S("missing"), nullptr), nullptr);
}

// The same bindings are asked twice, first without a screen manager and then with one, so the
// function pointers fetched here must work in both states.
TEST_F(ApplicationBindings, ScreenQuestionsGoToTheScreenManager)
{
    auto* width = Binding<IntGetter>("QuarnEngine.Screen::get_width()");
    auto* height = Binding<IntGetter>("QuarnEngine.Screen::get_height()");
    auto* dpi = Binding<float()>("QuarnEngine.Screen::get_dpi()");
    auto* orientation = Binding<IntGetter>("QuarnEngine.Screen::get_orientation()");
    auto* setOrientation = Binding<void(int32_t)>("QuarnEngine.Screen::set_orientation(QuarnEngine.ScreenOrientation)");
    // With no screen manager the getters answer 0 and the setter has nothing to pass its value to;
    // it just has to return.
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(dpi(), 0.0f);
    setOrientation(3);

    SetScreenManagerFactory(nullptr); // the stand-alone screen, whose size and density a test sets
    CreateScreenManager();
    // The cast also checks that a null factory really yields the stand-alone manager; the setters
    // below exist for this test on that type.
    auto* screen = dynamic_cast<StandaloneScreenManager*>(GetScreenManagerPtr());
    ASSERT_NE(screen, nullptr);
    // The size is first requested and then applied as a separate step, before the getters are
    // asked for it.
    screen->RequestResolution(640, 1136, -1, -1);
    screen->ApplyPendingResolution();
    screen->SetDPI(326.0f);
    screen->SetScreenOrientation(1);
    EXPECT_EQ(width(), 640);
    EXPECT_EQ(height(), 1136);
    EXPECT_EQ(dpi(), 326.0f);
    EXPECT_EQ(orientation(), 1);
    // A script's orientation arrives as a request, so it is read back with
    // GetRequestedOrientation. The get_orientation binding answers the current orientation, which
    // SetScreenOrientation set to 1 above.
    setOrientation(4);
    EXPECT_EQ(screen->GetRequestedOrientation(), 4);
}
