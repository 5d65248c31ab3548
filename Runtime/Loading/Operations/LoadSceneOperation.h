// LoadSceneOperation: loads one scene file with its shared assets on the loading thread, integrates the
// assets in budgeted slices and activates the scene on the main thread: single, additive or first-scene.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Loading/Operations/LoadOperation.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"

class LoadedScene;

class LoadSceneOperation : public LoadOperation
{
public:
    /// The scene record stays the scene manager's; a scene still loading when the operation is destroyed is
    /// removed with it.
    LoadSceneOperation(LoadedScene* scene, const char* sceneFilePath, int32_t loadMode, bool mustComplete);
    ~LoadSceneOperation() override;

    void Perform() override;
    /// LoadOperation's integration, then one more step once it is complete, so that activation follows at the
    /// earliest one step after the last asset was integrated.
    bool CanIntegrate(int32_t budgetMs) override;
    /// The activation; a scene file that could not be read is not activated and its record goes.
    void CompleteOnMainThread() override;
    bool ForcesSynchronousCompletion() const override { return m_MustComplete; }
    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation.load(std::memory_order_acquire); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_release); }

    int32_t GetLoadMode() const { return m_LoadMode; }
    const LabelledString& GetSceneFilePath() const { return m_SceneFilePath; }
    /// The scene file could not be read; set by the loading thread before the operation is performed.
    bool HasSceneFileFailed() const { return m_SceneFileFailed; }
    /// The scene being loaded; null after the completion.
    LoadedScene* GetScene() const { return m_Scene; }

private:
    /// Closes the scene and shared-assets files unless a loaded bundle registered them.
    void UnloadUnneededFiles();
    void ActivateSingle();
    void ActivateAdditive();
    void ActivateContent();

    LoadedScene* m_Scene;
    LabelledString m_SceneFilePath;
    /// Copied from the record at creation: the loading thread reads no scene record.
    LabelledString m_SharedAssetsPath;
    LoadedObjectQueues m_AwakeQueues;
    int32_t m_LoadMode;
    std::atomic<bool> m_AllowSceneActivation{true};
    bool m_IntegrationSeenComplete = false;
    bool m_MustComplete;
    bool m_SceneFileFailed = false;
};
