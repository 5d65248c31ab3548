/*
 * Keeps a map of handlers by service type and a separate list of those with per-frame work. The
 * engine callbacks and the player loop call plain functions, which look the manager up by its slot
 * each time and do nothing while it is absent. The map's entry stands for the reference each
 * handler is constructed with. List entries are bare pointers, so a handler must leave the list
 * before it is freed.
 */
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Services/Cloud/CloudServiceHandler.h"

using QuarnEngine::CloudWebService::CloudServiceHandler;

namespace
{
void ShutdownHandlersCallback()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->ShutdownHandlers();
}

void UpdateHandlersHook()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->UpdateHandlers();
}
} // namespace

CloudWebServicesManager::CloudWebServicesManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    GetEngineEventCallbacks().exitPlayMode.Register(&ShutdownHandlersCallback);
    GetEngineEventCallbacks().list1.Register(&ShutdownHandlersCallback);
    GetPlayerLoopHooks().cloudServicesUpdate = &UpdateHandlersHook;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    ShutdownAll();
}

QUARN_DEFINE_OBJECT_TRANSFERS(CloudWebServicesManager)

void CloudWebServicesManager::ShutdownAll()
{
    GetEngineEventCallbacks().exitPlayMode.Unregister(&ShutdownHandlersCallback);
    GetEngineEventCallbacks().list1.Unregister(&ShutdownHandlersCallback);
    // A handler's destruction erases its own entry of the live map, so the walk goes over a copy.
    const std::map<int32_t, Handler*> handlers = m_Handlers;
    for (const auto& [type, handler] : handlers)
    {
        // Shutdown comes before Release because another holder of a reference can keep the handler
        // alive; it is then already stopped.
        handler->Shutdown();
        handler->Release();
    }
    // A handler still referenced elsewhere has not erased its own entry, so what remains is
    // dropped here.
    m_Handlers.clear();
    m_UpdateList.clear();
}

CloudWebServicesManager::Handler* CloudWebServicesManager::GetOrCreateHandler(int32_t type)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    if (type != QuarnEngine::CloudWebService::kCloudServiceAnalytics &&
        type != QuarnEngine::CloudWebService::kCloudServiceEditorAnalytics)
        return nullptr;
    CloudServiceHandler* handler = QUARN_NEW(CloudServiceHandler, kMemCloudService)();
    // The map entry takes over the constructor's reference, which ShutdownAll gives back. The type
    // set next must equal the key, since RemoveHandler searches by it.
    m_Handlers[type] = handler;
    handler->SetServiceType(static_cast<uint32_t>(type));
    return handler;
}

void CloudWebServicesManager::RemoveHandler(Handler* handler)
{
    const auto found = m_Handlers.find(static_cast<int32_t>(handler->GetServiceType()));
    // The pointer is compared too, so a handler cannot erase an entry that holds a different one
    // under the same type.
    if (found != m_Handlers.end() && found->second == handler)
        m_Handlers.erase(found);
}

void CloudWebServicesManager::AddToUpdateList(Handler* handler)
{
    m_UpdateList.push_back(handler);
}

void CloudWebServicesManager::RemoveFromUpdateList(Handler* handler)
{
    m_UpdateList.remove(handler);
}

void CloudWebServicesManager::UpdateHandlers()
{
    for (auto entry = m_UpdateList.begin(); entry != m_UpdateList.end();)
    {
        // erase returns the following entry, so the walk never steps from a freed node.
        if ((*entry)->Update())
            entry = m_UpdateList.erase(entry);
        else
            ++entry;
    }
}

void CloudWebServicesManager::ShutdownHandlers()
{
    for (const auto& [type, handler] : m_Handlers)
        if (type != QuarnEngine::CloudWebService::kCloudServiceEditorAnalytics)
            handler->Shutdown();
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    Object* manager = GetManagerPtrBySlot(kCloudWebServicesManagerSlot);
    // The class is checked before the cast because the slot lookup yields a plain Object.
    return manager != nullptr && manager->GetDynamicClassID() == CloudWebServicesManager::kClassID
               ? static_cast<CloudWebServicesManager*>(manager)
               : nullptr;
}

QUARN_REGISTER_CLASS(CloudWebServicesManager, CloudWebServicesManager, nullptr, nullptr, nullptr)
