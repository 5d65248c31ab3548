// Fuzz target of the streamed asset-bundle load: the input's first two bytes seed the sizes of the pieces
// (1 to 65536 bytes) in which the rest is fed to a download's bundle load, converted on the feeding thread
// into a memory folder. A download that finishes is completed on this thread: its archive is mounted, its
// serialized files opened and checked and its bundle made, its assets looked up, then it is unloaded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
/// Inputs above this size add nothing but time.
constexpr size_t kMaxInput = 1 << 20;

/// The piece sizes: 1 to 65536 bytes, small ones as likely as large ones.
class PieceSizes
{
public:
    explicit PieceSizes(uint32_t seed) : m_State(seed * 2654435761u + 1) {}
    size_t Next()
    {
        const uint32_t bits = 1 + Step() % 16;
        return 1 + Step() % (1u << bits);
    }

private:
    uint32_t Step()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return m_State >> 8;
    }
    uint32_t m_State;
};

void ExerciseBundle(AssetBundle& bundle)
{
    dynamic_array<Object*> assets(kMemTempAlloc);
    bundle.LoadAssetWithSubAssets("", &AssetBundleClassIDFilter, &PreloadData::kClassID, assets);
    bundle.LoadAsset("hero", &AssetBundleClassIDFilter, &PreloadData::kClassID);
    AssetBundle::NameList scenes;
    bundle.GetSceneNames(scenes);
    for (const LabelledString& scene : scenes)
        AssetBundleManager::Get().GetScenePathInBundle(scene.c_str());
}
/// The managers go before the process does, so the read thread ends with its buffers freed before the exit's
/// leak check runs (handlers registered after the sanitizer's run before it).
void StopManagers()
{
    DestroyPersistentManager();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzRuntime(true);
    CreateFileSystem();
    GetFileSystem().GetMemoryFileSystem();
    InitManagerContext();
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    CreatePersistentManager();
    std::atexit(&StopManagers);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > kMaxInput)
        return 0;
    PieceSizes pieces(uint32_t(data[0]) | uint32_t(data[1]) << 8);
    const uint8_t* bytes = data + 2;
    const size_t length = size - 2;

    auto* operation = new AssetBundleLoadFromStreamAsyncOperation("fuzz://bundle");
    operation->SetConvertInBackground(false);
    bool fed = true;
    for (size_t at = 0; fed && at < length;)
    {
        const size_t piece = std::min(pieces.Next(), length - at);
        fed = operation->FeedData(bytes + at, piece);
        at += piece;
    }
    const bool finished = fed && operation->FinishData();
    // The finished download queued its completion; it is run here, without the frame loop's pauses.
    StopPreloadManager();
    if (finished && operation->CompleteLoad())
    {
        AssetBundle* bundle = operation->GetAssetBundle();
        if (bundle == nullptr)
            std::abort();
        ExerciseBundle(*bundle);
        GetLoadingServices().unloadAssetBundle(bundle, true);
    }
    if (operation->GetResult() != 0 && operation->GetErrorMessage() == nullptr)
        std::abort();
    operation->Release();
    operation->Release();
    // Nothing of a bundle may stay behind.
    if (AssetBundleManager::Get().GetNamedBundleCount() != 0 || GetAssetBundleFileSystem()->IsRegistered())
        std::abort();
    return 0;
}
