// AssetBundleLoadFromAsyncOperation: the asset-bundle load's archive, its expected CRC and its first error.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/AsyncOperation.h"

class ArchiveStorageReader;

/// Result codes of a bundle load; each has a standard text formatted with the bundle's path.
enum AssetBundleLoadResult : int32_t
{
    kAssetBundleLoadOK = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadInvalidCRC = 2,
    kAssetBundleLoadCacheFailed = 3,
    kAssetBundleLoadNotValid = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailed = 8,
    kAssetBundleLoadDecompressFailed = 9,
};

/// The first result reported from any thread is the one kept. Starts with two references, both the
/// creator's.
class AssetBundleLoadFromAsyncOperation : public AsyncOperation
{
public:
    explicit AssetBundleLoadFromAsyncOperation(const char* path);
    /// Drops the archive; a data folder outside the download cache is deleted, one inside it is left to
    /// the cache.
    ~AssetBundleLoadFromAsyncOperation() override;

    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_release); }

    /// Records the first non-zero result with `message`, or the code's standard text when none is given,
    /// and logs it as an error (code 1 is not logged). Later results are ignored.
    void SetResult(int32_t code, const char* message = nullptr);
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    /// The error text, or null while it is empty. Once set it does not change while the operation lives.
    const char* GetErrorText() const;
    /// The standard text of a result code for a bundle at `path`.
    static LabelledString FormatErrorMessage(int32_t code, const char* path);

    /// Opens and checks the archive at `path` into the operation: 0 on success; -1 when it cannot be read
    /// or its CRC is wrong; 1 when it has no directory or keeps blocks in the streamed compressed form.
    int OpenArchiveFromFile(const char* path);
    /// True when the opened archive's data has the expected CRC, or none is expected.
    bool VerifyCRC();

    void SetCRC(uint32_t crc) { m_CRC = crc; }
    uint32_t GetCRC() const { return m_CRC; }
    const LabelledString& GetPath() const { return m_Path; }
    const LabelledString& GetArchiveFilePath() const { return m_ArchiveFilePath; }
    bool IsArchiveFileInCache() const { return m_ArchiveFileInCache; }
    ArchiveStorageReader* GetArchiveStorage() const { return m_ArchiveStorage; }

protected:
    /// The file or folder holding the archive data.
    LabelledString m_ArchiveFilePath;
    bool m_ArchiveFileInCache = false;
    ArchiveStorageReader* m_ArchiveStorage = nullptr;
    uint32_t m_CRC = 0;

private:
    std::atomic<int32_t> m_Result{0};
    LabelledString m_ErrorMessage;
    mutable Mutex m_ErrorMutex;
    LabelledString m_Path;
    std::atomic<int32_t> m_Priority{0};
};
