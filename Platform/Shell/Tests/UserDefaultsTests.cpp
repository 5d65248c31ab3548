// User defaults: texts stored by key, the default for keys that hold none; typed values kept across a
// Synchronize and read back by a fresh store; the file reader's refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/UserDefaults.h"

namespace
{
TEST(UserDefaults, StoresTextsByKeyAndAnswersTheDefaultOtherwise)
{
    EXPECT_EQ(GetUserDefaultString("unset", "fallback"), "fallback");
    EXPECT_TRUE(SetUserDefaultString("key", "one"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "one");
    EXPECT_TRUE(SetUserDefaultString("key", "two"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "two");
    // Keys are exact: case matters.
    EXPECT_EQ(GetUserDefaultString("KEY", "fallback"), "fallback");
    // An empty text is a stored value, not a missing one.
    EXPECT_TRUE(SetUserDefaultString("empty", ""));
    EXPECT_EQ(GetUserDefaultString("empty", "fallback"), "");
}

TEST(UserDefaults, ConcurrentWritersAndReadersSeeWholeValues)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const std::string key = "k" + std::to_string(t);
            for (int i = 0; i < 500; ++i)
            {
                SetUserDefaultString(key, std::to_string(i));
                SetUserDefaultString("shared", "value-" + std::to_string(t));
                const std::string shared = GetUserDefaultString("shared", "");
                ASSERT_EQ(shared.rfind("value-", 0), 0u);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(GetUserDefaultString("k" + std::to_string(t), ""), "499");
}

std::string UserDefaultsReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(UserDefaults, TypedValuesSurviveSynchronizeIntoAFreshStore)
{
    const std::string path = testing::TempDir() + "typed-" + std::to_string(getpid()) + ".userdefaults";
    std::remove(path.c_str());
    {
        UserDefaultsStore store(path);
        EXPECT_TRUE(store.GetOpenError().empty());
        store.SetInteger("int", -7);
        store.SetInteger("big", int64_t(1) << 40);
        store.SetFloat("float", 0.25f);
        store.SetDouble("double", 0.1);
        store.SetInteger("flag", 1, 'c');
        store.SetInteger("unsigned", 40, 'Q');
        store.SetString(std::string("k\0\xff", 3), std::string("\xff\0", 2));
        store.SetString("text", std::string("a\0b\n", 4));
        store.SetString("empty", "");
        UserDefaultValue value;
        ASSERT_TRUE(store.Get("float", value));
        EXPECT_EQ(value.numberType, 'f');
        ASSERT_TRUE(store.Synchronize());
        // Nothing but the file itself is left in the folder: the temporary one was renamed over it.
        EXPECT_EQ(UserDefaultsReadFile(path + ".tmp" + std::to_string(getpid())), "");
    }
    UserDefaultsStore fresh(path);
    struct Case
    {
        const char* key;
        UserDefaultValue::Kind kind;
        char numberType;
        int64_t integer;
        double real;
        std::string text;
    };
    const Case cases[] = {
        {"int", UserDefaultValue::kInteger, 'q', -7, 0.0, ""},
        {"big", UserDefaultValue::kInteger, 'q', int64_t(1) << 40, 0.0, ""},
        // Numbers keep their type codes across the file.
        {"float", UserDefaultValue::kFloat, 'f', 0, 0.25, ""},
        {"double", UserDefaultValue::kFloat, 'd', 0, 0.1, ""},
        {"flag", UserDefaultValue::kInteger, 'c', 1, 0.0, ""},
        {"unsigned", UserDefaultValue::kInteger, 'Q', 40, 0.0, ""},
        {"text", UserDefaultValue::kString, 0, 0, 0.0, std::string("a\0b\n", 4)},
        {"empty", UserDefaultValue::kString, 0, 0, 0.0, ""},
    };
    for (const Case& c : cases)
    {
        UserDefaultValue value;
        ASSERT_TRUE(fresh.Get(c.key, value)) << c.key;
        EXPECT_EQ(value.kind, c.kind) << c.key;
        EXPECT_EQ(value.numberType, c.numberType) << c.key;
        EXPECT_EQ(value.integer, c.integer) << c.key;
        EXPECT_EQ(value.real, c.real) << c.key;
        EXPECT_EQ(value.text, c.text) << c.key;
    }
    EXPECT_FALSE(fresh.Has("missing"));
    // Every key and value byte comes back.
    UserDefaultValue binary;
    ASSERT_TRUE(fresh.Get(std::string("k\0\xff", 3), binary));
    EXPECT_EQ(binary.text, std::string("\xff\0", 2));
    std::remove(path.c_str());
}

TEST(UserDefaults, AFailedSynchronizeLeavesTheOldFile)
{
    const std::string folder = testing::TempDir() + "no-such-folder-" + std::to_string(getpid());
    UserDefaultsStore missingFolder(folder + "/defaults");
    missingFolder.SetInteger("k", 1);
    EXPECT_FALSE(missingFolder.Synchronize());

    // The destination is a non-empty folder: the rename fails, the folder and its file stay, no temporary
    // file is left behind.
    const std::string blocked = testing::TempDir() + "blocked-" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p '" + blocked + "' && echo kept > '" + blocked + "/inside'").c_str()), 0);
    UserDefaultsStore store(blocked);
    EXPECT_EQ(store.GetOpenError(), "not a regular file");
    store.SetInteger("k", 1);
    EXPECT_FALSE(store.Synchronize());
    EXPECT_EQ(UserDefaultsReadFile(blocked + "/inside"), "kept\n");
    EXPECT_EQ(UserDefaultsReadFile(blocked + ".tmp" + std::to_string(getpid())), "");
    ASSERT_EQ(system(("rm -rf '" + blocked + "'").c_str()), 0);

    // Without a file the store is memory only and Synchronize has nothing to do.
    UserDefaultsStore memory;
    EXPECT_TRUE(memory.Synchronize());
}

TEST(UserDefaults, MalformedFilesAreRefusedWholeWithAReason)
{
    UserDefaultsStore::Values values;
    values["a"].kind = UserDefaultValue::kInteger;
    values["a"].integer = 3;
    values["b"].kind = UserDefaultValue::kString;
    values["b"].text = "text";
    const std::string good = UserDefaultsStore::Serialize(values);

    // Every cut of a good file is refused, and so are extra bytes, a wrong header and an unknown type.
    std::vector<std::string> bad;
    for (size_t length = 0; length < good.size(); ++length)
        bad.push_back(good.substr(0, length));
    bad.push_back(good + "x");
    bad.push_back("XUDEFS01" + good.substr(8));
    std::string unknownType = good;
    unknownType[12] = 'z';
    bad.push_back(unknownType);
    // A count far beyond the bytes is refused without reserving room for it.
    std::string hugeCount = good;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = char(0xFF);
    bad.push_back(hugeCount);
    // A key length past the end.
    std::string longKey = good;
    longKey[14] = char(0xFF);
    longKey[15] = char(0xFF);
    bad.push_back(longKey);
    // An integer whose type code is no integer type.
    std::string badCode = good;
    badCode[13] = 'f';
    bad.push_back(badCode);
    for (const std::string& bytes : bad)
    {
        UserDefaultsStore::Values parsed;
        std::string error;
        EXPECT_FALSE(UserDefaultsStore::Parse(bytes.data(), bytes.size(), parsed, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(parsed.empty());
    }

    // Opening a damaged file keeps the values before the damage and the reason.
    const std::string path = testing::TempDir() + "bad-" + std::to_string(getpid()) + ".userdefaults";
    WriteFile(path, good.substr(0, good.size() - 1));
    UserDefaultsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(store.GetOpenError(), "a value is cut off");
    EXPECT_TRUE(store.Has("a"));
    EXPECT_FALSE(store.Has("b"));
    // A file that is no user-defaults file gives nothing.
    WriteFile(path, "XUDEFS01" + good.substr(8));
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.Has("a"));
    std::remove(path.c_str());
}
TEST(UserDefaults, FilesOfTheFirstFormAreStillRead)
{
    std::string bytes = "QUDEFS01";
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put32(2);
    bytes += 'q';
    put32(1);
    bytes += "a";
    for (int i = 0; i < 8; ++i)
        bytes.push_back(char(i == 0 ? 3 : 0));
    bytes += 's';
    put32(1);
    bytes += "b";
    put32(4);
    bytes += "text";
    UserDefaultsStore::Values values;
    std::string error;
    ASSERT_TRUE(UserDefaultsStore::Parse(bytes.data(), bytes.size(), values, error)) << error;
    EXPECT_EQ(values["a"].kind, UserDefaultValue::kInteger);
    EXPECT_EQ(values["a"].numberType, 'q');
    EXPECT_EQ(values["a"].integer, 3);
    EXPECT_EQ(values["b"].kind, UserDefaultValue::kString);
    EXPECT_EQ(values["b"].text, "text");
}
} // namespace
