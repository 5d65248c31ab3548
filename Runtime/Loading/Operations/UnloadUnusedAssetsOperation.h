// UnloadUnusedAssetsOperation: closes the unused serialized files on the loading thread, which then waits
// while the main thread collects the unused assets.
#pragma once

#include "Runtime/Loading/Preload/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeManagedReferences) : m_CollectorFlag(includeManagedReferences) {}

    void Perform() override;
    void CompleteOnMainThread() override;
    /// Nothing else is loaded while the assets are collected.
    bool LoadingThreadMayContinue() const override { return false; }

private:
    bool m_CollectorFlag;
};

/// A new operation with the collector flag, queued on the preload manager; the creator's reference is the
/// caller's.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences);
