// AssetBundleLoadFromAsyncOperation: first-result-wins errors, opening the archive and its CRC check.
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromAsyncOperation.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileUtilities.h"

namespace
{
/// Piece size of the CRC read-back.
constexpr uint64_t kCRCReadPiece = 32768;

const char* StandardText(int32_t code)
{
    switch (code)
    {
    case kAssetBundleLoadCancelled: return "Cancelled loading AssetBundle '%s'.";
    case kAssetBundleLoadInvalidCRC: return "AssetBundle '%s' has invalid crc!";
    case kAssetBundleLoadCacheFailed: return "Failed to initialize cache for the AssetBundle '%s'.";
    case kAssetBundleLoadNotValid: return "The '%s' file is not a valid AssetBundle.";
    case kAssetBundleLoadNoSerializedData:
        return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
    case kAssetBundleLoadIncompatible:
        return "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.";
    case kAssetBundleLoadAlreadyLoaded:
        return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.";
    case kAssetBundleLoadReadFailed: return "Failed to read data for the AssetBundle '%s'.";
    case kAssetBundleLoadDecompressFailed: return "Failed to decompress data for the AssetBundle '%s'.";
    default: return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}
} // namespace

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const char* path)
    : m_Path(path != nullptr ? path : "")
{
    // The creator holds both references.
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    if (m_ArchiveStorage != nullptr)
        m_ArchiveStorage->Release(kMemFile);
    m_ArchiveStorage = nullptr;
    if (!m_ArchiveFileInCache && !m_ArchiveFilePath.empty())
        DeletePathRecursive(m_ArchiveFilePath.c_str());
}

LabelledString AssetBundleLoadFromAsyncOperation::FormatErrorMessage(int32_t code, const char* path)
{
    if (code == kAssetBundleLoadOK)
        return LabelledString();
    return LabelledString(FormatString(StandardText(code), path != nullptr ? path : "").c_str());
}

void AssetBundleLoadFromAsyncOperation::SetResult(int32_t code, const char* message)
{
    LabelledString logged;
    {
        // The whole step under the mutex: two threads reporting at once keep the first code with its text.
        AutoLock lock(m_ErrorMutex);
        if (m_Result.load(std::memory_order_acquire) != 0 || code == 0)
            return;
        m_ErrorMessage = message != nullptr ? LabelledString(message) : FormatErrorMessage(code, m_Path.c_str());
        m_Result.store(code, std::memory_order_seq_cst);
        if (code != kAssetBundleLoadCancelled)
            logged = m_ErrorMessage;
    }
    if (!logged.empty())
        ErrorString(logged.c_str());
}

const char* AssetBundleLoadFromAsyncOperation::GetErrorText() const
{
    AutoLock lock(m_ErrorMutex);
    return m_ErrorMessage.empty() ? nullptr : m_ErrorMessage.c_str();
}

int AssetBundleLoadFromAsyncOperation::OpenArchiveFromFile(const char* path)
{
    if (m_ArchiveStorage != nullptr)
        m_ArchiveStorage->Release(kMemFile);
    m_ArchiveStorage = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    if (m_ArchiveStorage == nullptr)
        return -1;
    int result = 0;
    if (m_ArchiveStorage->Open(path) != 0)
        result = -1;
    else if (!m_ArchiveStorage->IsDirectoryKnown() || m_ArchiveStorage->HasStreamedCompressedBlocks())
        result = 1;
    else if (!VerifyCRC())
        result = -1;
    if (result != 0)
    {
        m_ArchiveStorage->Release(kMemFile);
        m_ArchiveStorage = nullptr;
        return result;
    }
    // Until the next read the archive keeps no file open and no blocks cached.
    m_ArchiveStorage->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::VerifyCRC()
{
    if (m_ArchiveStorage == nullptr)
        return false;
    if (m_CRC == 0)
        return true;
    uint64_t total = 0;
    for (const ArchiveStorageBlock& block : m_ArchiveStorage->GetBlocks())
        total += block.uncompressedSize;

    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    if (!buffer.resize_uninitialized(size_t(std::min(total, kCRCReadPiece))) && total != 0)
        return false;
    uint32_t state = CRC32Begin();
    for (uint64_t position = 0; position < total;)
    {
        uint64_t got = 0;
        if (!m_ArchiveStorage->Read(position, std::min(kCRCReadPiece, total - position), buffer.data(), got) ||
            got == 0)
            break;
        state = CRC32Update(state, buffer.data(), size_t(got));
        position += got;
    }
    const uint32_t calculated = CRC32Finish(state);
    if (calculated == m_CRC)
        return true;
    SetResult(kAssetBundleLoadInvalidCRC,
              FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                           m_CRC, calculated, m_Path.c_str())
                  .c_str());
    return false;
}
