// CloudWebServicesManager: the global manager owning the cloud service handlers, at most one per service type,
// made on the first request of a script's cloud service. It runs their per-frame work from the player loop's
// cloud-services hook and shuts them down when play mode ends, on the animators' binding release, and when it
// is itself destroyed.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

namespace QuarnEngine::CloudWebService
{
class CloudServiceHandler;
}

class CloudWebServicesManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(CloudWebServicesManager, GlobalGameManager)

public:
    using Handler = QuarnEngine::CloudWebService::CloudServiceHandler;

    CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode);
    /// Shuts every handler down and lets go of the manager's references.
    ~CloudWebServicesManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { GlobalGameManager::Transfer(transfer); }
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The handler of the type, made on first request for the types 1 and 2; null for any other.
    Handler* GetOrCreateHandler(int32_t type);
    void RemoveHandler(Handler* handler);
    void AddToUpdateList(Handler* handler);
    void RemoveFromUpdateList(Handler* handler);
    /// Per frame: each listed handler's update; one answering true leaves the list.
    void UpdateHandlers();
    /// Shuts down every handler but the editor's; they stay and can start again.
    void ShutdownHandlers();

private:
    void ShutdownAll();

    std::map<int32_t, Handler*> m_Handlers;
    std::list<Handler*> m_UpdateList;
};

/// The manager of its slot, or null while it is not loaded.
CloudWebServicesManager* GetCloudWebServicesManagerPtr();
