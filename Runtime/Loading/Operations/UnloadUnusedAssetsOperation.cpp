// UnloadUnusedAssetsOperation: closing unused files, then collecting unused assets.
#include "Runtime/Loading/Operations/UnloadUnusedAssetsOperation.h"

#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Objects/Lifecycle/UnusedAssetCollector.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

// Closes unused files on the loading thread and collects unused assets at completion on the main
// thread. Both steps run from the preload manager, so CreateUnloadUnusedAssetsOperation only
// queues the work and returns before the assets are collected.
void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->UnloadUnusedFiles();
}

void UnloadUnusedAssetsOperation::CompleteOnMainThread()
{
    UnloadUnusedAssets(m_CollectorFlag);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(includeManagedReferences);
    GetPreloadManager()->QueueOperation(operation);
    return operation;
}
