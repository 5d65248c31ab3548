// AssetBundleLoadFromAsyncOperation: turns an opened bundle archive into a loaded AssetBundle: the archive's
// CRC check, then, on the main thread, its mount, its serialized files, the compatibility checks and the
// bundle object's registration. A preload-manager operation whose loading-thread step does nothing; it keeps
// the first error as a result code with its text.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Loading/Preload/PreloadManagerOperation.h"

class ArchiveStorageReader;
class AssetBundle;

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
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    explicit AssetBundleLoadFromAsyncOperation(const char* path);
    /// Drops the archive; a data folder inside the download cache is handed back to it, any other is deleted.
    ~AssetBundleLoadFromAsyncOperation() override;

    void Perform() override {}
    /// Mounts the archive and makes the bundle (CompleteLoad).
    void CompleteOnMainThread() override;

    /// Records the first non-zero result with `message`, or the code's standard text when none is given,
    /// and logs it as an error (code 1 is not logged). Later results are ignored.
    void SetResult(int32_t code, const char* message = nullptr);
    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    /// The error text, or null while it is empty. Once set it does not change while the operation lives.
    const char* GetErrorMessage() const;
    /// The standard text of a result code for a bundle at `path`.
    static LabelledString FormatErrorMessage(int32_t code, const char* path);

    /// Opens and checks the archive at `path` into the operation: 0 on success; -1 when it cannot be read
    /// or its CRC is wrong; 1 when it has no directory or keeps blocks in the streamed compressed form.
    int OpenArchiveFromFile(const char* path);
    /// True when the opened archive's data has the expected CRC, or none is expected.
    bool VerifyCRC();
    /// The main-thread completion: mounts the archive under the name of its first file, opens its serialized
    /// files, checks them and makes or adopts the AssetBundle. True when the bundle was loaded.
    bool CompleteLoad();
    /// Creates or adopts the bundle object of the opened files, hands it the archive and registers it.
    bool ConvertToAssetBundle(const LabelledString* paths, size_t count);

    void SetCRC(uint32_t crc) { m_CRC = crc; }
    uint32_t GetCRC() const { return m_CRC; }
    const LabelledString& GetPath() const { return m_Path; }
    const LabelledString& GetArchiveFilePath() const { return m_ArchiveFilePath; }
    bool IsArchiveFileInCache() const { return m_ArchiveFileInCache; }
    ArchiveStorageReader* GetArchiveStorage() const { return m_ArchiveStorage; }
    /// The loaded bundle's instance ID; 0 until the load succeeded.
    InstanceID GetResultInstanceID() const { return m_ResultInstanceID.load(std::memory_order_acquire); }
    /// The loaded bundle, or null.
    AssetBundle* GetAssetBundle() const;
    void SetCheckCompatibility(bool check) { m_CheckCompatibility = check; }
    bool GetCheckCompatibility() const { return m_CheckCompatibility; }

protected:
    /// The file or folder holding the archive data (owned by the operation until handed to the bundle).
    LabelledString m_ArchiveFilePath;
    bool m_ArchiveFileInCache = false;
    ArchiveStorageReader* m_ArchiveStorage = nullptr;
    uint32_t m_CRC = 0;

    /// Releases the opened archive, if any.
    void DestroyArchive();

private:
    std::atomic<InstanceID> m_ResultInstanceID{0};
    std::atomic<int32_t> m_Result{0};
    LabelledString m_ErrorMessage;
    mutable Mutex m_ErrorMutex;
    LabelledString m_Path;
    bool m_CheckCompatibility = true;
};

/// Opens the bundle archive of a local file (checked against `crc` unless 0) and queues the operation on the
/// preload manager, which makes the bundle on the main thread. The operation comes with both creator
/// references; a file that is no bundle archive ends with code 4.
AssetBundleLoadFromAsyncOperation* LoadAssetBundleFromFileAsync(const char* path, uint32_t crc);
/// The same, completed at once: the loaded bundle, or null (the reason is logged).
AssetBundle* LoadAssetBundleFromFile(const char* path, uint32_t crc);
