// Directory and file helpers through the file system, in a temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
class DirectoryHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        CreateFileSystem();
    }
    void TearDown() override { DestroyFileSystem(); }

    static bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    TemporaryFolder m_Folder;
};
} // namespace

TEST_F(DirectoryHelperTest, CreateAndDeleteSinglePaths)
{
    const std::string dir = m_Folder / "dir";
    const std::string file = m_Folder.WriteFile("file", "keep");

    EXPECT_TRUE(CreateDirectoryIfMissing(dir.c_str()));
    EXPECT_TRUE(IsDirectory(dir));
    EXPECT_TRUE(CreateDirectoryIfMissing(dir.c_str())); // already a directory
    EXPECT_FALSE(CreateDirectoryIfMissing(file.c_str())); // exists, but a file

    EXPECT_TRUE(CreateFileIfMissing(file.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(file), "keep"); // an existing file is not truncated
    EXPECT_FALSE(CreateFileIfMissing(dir.c_str()));
    EXPECT_TRUE(CreateFileIfMissing((m_Folder / "new").c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(m_Folder / "new"), "");

    m_Folder.WriteFile("dir/inside", "x");
    EXPECT_FALSE(DeleteIfExists(dir.c_str(), false)); // not empty
    EXPECT_TRUE(DeleteIfExists(dir.c_str(), true));
    EXPECT_FALSE(IsDirectory(dir));
    EXPECT_FALSE(DeleteIfExists(dir.c_str(), true)); // gone

    // A path too long for a file entry is refused, never cut into a shorter path.
    const std::string tooLong = m_Folder.Path() + "/" + std::string(kMaxFilePathLength, 'a');
    EXPECT_FALSE(CreateDirectoryIfMissing(tooLong.c_str()));
    EXPECT_FALSE(CreateFileIfMissing(tooLong.c_str()));
    EXPECT_FALSE(DeleteIfExists(tooLong.c_str(), true));
    EXPECT_FALSE(CreateDirectoryIfMissing(nullptr));
}

TEST_F(DirectoryHelperTest, CreateDirectoryRecursiveBuildsMissingParents)
{
    EXPECT_TRUE(CreateDirectoryRecursive(""));
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder.Path().c_str()));

    const std::string deep = m_Folder / "a/b/c";
    EXPECT_TRUE(CreateDirectoryRecursive(deep.c_str()));
    EXPECT_TRUE(IsDirectory(m_Folder / "a/b"));
    EXPECT_TRUE(IsDirectory(deep));

    // A file in the way: as the path itself, or as a parent.
    m_Folder.WriteFile("a/f", "x");
    EXPECT_FALSE(CreateDirectoryRecursive((m_Folder / "a/f").c_str()));
    EXPECT_FALSE(CreateDirectoryRecursive((m_Folder / "a/f/g/h").c_str()));

    // Relative paths below the current directory; a bare name's empty parent is the current directory.
    ASSERT_EQ(chdir(m_Folder.Path().c_str()), 0);
    GetFileSystem().SetCurrentDirectory(m_Folder.Path().c_str());
    EXPECT_TRUE(CreateDirectoryRecursive("rel/one"));
    EXPECT_TRUE(IsDirectory(m_Folder / "rel/one"));
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectory(m_Folder / "single"));
}

TEST_F(DirectoryHelperTest, ThreadsCreatingTheSameDirectoriesAtOnceAllSucceed)
{
    // Every thread races for the same missing chain; whoever loses a creation finds the winner's folder.
    for (int round = 0; round < 20; ++round)
    {
        const std::string deep = m_Folder / ("race" + std::to_string(round) + "/shared/leaf");
        std::vector<int> results(4, -1);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&, i] { results[i] = CreateDirectoryRecursive(deep.c_str()) ? 1 : 0; });
        for (std::thread& thread : threads)
            thread.join();
        for (int result : results)
            EXPECT_EQ(result, 1) << deep;
        EXPECT_TRUE(IsDirectory(deep));
    }
}

TEST_F(DirectoryHelperTest, TemporaryCacheDirectoriesAreFreshAndUnique)
{
    EXPECT_EQ(CreateTemporaryCacheDirectory((m_Folder / "c-").c_str(), 0), "");

    const std::string base = m_Folder / "c-";
    const LabelledString first = CreateTemporaryCacheDirectory(base.c_str(), 3);
    const LabelledString second = CreateTemporaryCacheDirectory(base.c_str(), 3);
    ASSERT_EQ(first.size(), base.size() + 32);
    EXPECT_EQ(first.substr(0, base.size()), base.c_str());
    EXPECT_TRUE(IsDirectory(first.c_str()));
    EXPECT_TRUE(IsDirectory(second.c_str()));
    EXPECT_NE(first, second);

    // Every attempt fails below a missing folder: empty result after the last one.
    EXPECT_EQ(CreateTemporaryCacheDirectory((m_Folder / "missing/c-").c_str(), 2), "");
}

TEST_F(DirectoryHelperTest, DocumentsFolderIsCreatedWhenMissing)
{
    EXPECT_EQ(GetSharedDataFolder(), "Shared");

    const std::string documents = m_Folder / "home/Documents";
    QuarnSetDocumentsPath(documents.c_str());
    EXPECT_EQ(GetDocumentsFolder(), documents.c_str());
    EXPECT_TRUE(IsDirectory(documents));

    const std::string blocked = m_Folder.WriteFile("blocked", "file") + "/Documents";
    QuarnSetDocumentsPath(blocked.c_str());
    EXPECT_EQ(GetDocumentsFolder(), "");
    QuarnSetDocumentsPath("");
    EXPECT_EQ(GetDocumentsFolder(), "");
    QuarnSetDocumentsPath(nullptr);
}
