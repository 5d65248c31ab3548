/*
 * Checks that AssetBundleFileSystem is registered with the global file system while it has bundles
 * mounted, and passes their paths on to an inner ArchiveFileSystem. The tests mount readers of
 * one-file bundles and ask FindHandler who answers for a path; getting the default handler means
 * nobody has claimed it. The readers stay with the tests, which release them once unmounted or
 * once the handler is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

namespace
{
class AssetBundleFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateFileSystem(); }
    void TearDown() override { DestroyFileSystem(); }

    // The file is named like its bundle, so "b1" with the prefix "b1/" is found at archive:/b1/b1.
    // The caller must release the reader. Open is checked with EXPECT because gtest's ASSERT
    // macros need a function returning void.
    ArchiveStorageReader* Bundle(const std::string& name)
    {
        std::string path =
            WriteBytes(folder / name, BuildTestArchive({{name, "contents of " + name}}, ArchiveTestLayout()));
        ArchiveStorageReader* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
        EXPECT_EQ(reader->Open(path.c_str()), 0);
        reader->SetPrefix((name + "/").c_str());
        reader->CloseFile();
        return reader;
    }

    TemporaryFolder folder;
};
} // namespace

TEST_F(AssetBundleFileSystemTest, RegisteredOnlyWhileBundlesAreMounted)
{
    AssetBundleFileSystem handler("archive:/");
    FileSystem& fs = GetFileSystem();
    EXPECT_EQ(fs.FindHandler("archive:/b1/b1"), fs.GetDefaultHandler());

    ArchiveStorageReader* first = Bundle("b1");
    ArchiveStorageReader* second = Bundle("b2");
    ASSERT_TRUE(handler.MountArchive(first));
    ASSERT_TRUE(handler.MountArchive(second));
    EXPECT_EQ(fs.FindHandler("archive:/b1/b1"), &handler);
    // The prefix is matched case-sensitively.
    EXPECT_EQ(fs.FindHandler("ARCHIVE:/b1/b1"), fs.GetDefaultHandler());

    FileEntry entry("archive:/b2/b2");
    // The entry is attached to the inner file system, not to the redirect handler that matched the
    // path.
    EXPECT_EQ(entry.GetHandler(), handler.GetArchiveFileSystem());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileOpenRead));
    char buffer[32] = {};
    uint64_t read = 0;
    // Asking for 32 bytes of a 14-byte file succeeds; `read` tells how many arrived.
    ASSERT_TRUE(accessor.Read(sizeof(buffer), buffer, read));
    EXPECT_EQ(std::string(buffer, read), "contents of b2");
    accessor.Close();

    handler.UnmountArchive(first);
    // "b2" is still mounted, and the last unmount ends the registration.
    EXPECT_TRUE(handler.IsRegistered());
    handler.UnmountArchive(second);
    EXPECT_FALSE(handler.IsRegistered());
    EXPECT_EQ(fs.FindHandler("archive:/b2/b2"), fs.GetDefaultHandler());
    first->Release(kMemFile);
    second->Release(kMemFile);
}

TEST_F(AssetBundleFileSystemTest, AnswersOfTheRedirectHandler)
{
    AssetBundleFileSystem handler("archive:/");
    EXPECT_STREQ(handler.GetName(), "ArchiveRedirect");
    // A path without the prefix gets it; one that has it stays unchanged.
    EXPECT_EQ(handler.ToAbsolutePath("b/f"), "archive:/b/f");
    EXPECT_EQ(handler.ToAbsolutePath("archive:/b/f"), "archive:/b/f");
    EXPECT_FALSE(handler.HandlesPath("Archive:/b"));

    // Before any mount an entry goes to the default handler.
    FileEntry entry;
    handler.AttachEntry(entry);
    EXPECT_EQ(entry.GetHandler(), GetFileSystem().GetDefaultHandler());
    EXPECT_FALSE(handler.CanAccess(entry, 0));
    EXPECT_EQ(entry.GetError(), kFileErrorNotSupported);
}

TEST_F(AssetBundleFileSystemTest, DestroyedHandlerLeavesTheFileSystem)
{
    ArchiveStorageReader* bundle = Bundle("b1");
    {
        // The bundle is still mounted when this scope ends, so the destructor has to unregister
        // the handler, or FindHandler would return a dangling pointer.
        AssetBundleFileSystem handler("archive:/");
        ASSERT_TRUE(handler.MountArchive(bundle));
        EXPECT_EQ(GetFileSystem().FindHandler("archive:/b1/b1"), &handler);
    }
    EXPECT_EQ(GetFileSystem().FindHandler("archive:/b1/b1"), GetFileSystem().GetDefaultHandler());
    bundle->Release(kMemFile);

    AssetBundleFileSystem* shared = GetAssetBundleFileSystem();
    EXPECT_EQ(GetAssetBundleFileSystem(), shared);
    EXPECT_TRUE(shared->HandlesPath("archive:/x"));
}
