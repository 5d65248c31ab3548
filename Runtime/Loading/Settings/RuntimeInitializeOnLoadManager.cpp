// RuntimeInitializeOnLoadManager: its transfer, the scene-load callbacks and running the listed methods
// through the scripting runtime's load-time method service.
#include "Runtime/Loading/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/LoadingServices.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
// Accepts 0 to size - 1, so an empty list accepts nothing. The sign is tested before the cast to
// an unsigned type.
template <class List> bool InRange(const List& list, int32_t index)
{
    return index >= 0 && size_t(index) < list.size();
}

// Runs for scene loads in general, so the mode test is what limits the methods to the first scene.
// Passing true selects the lists meant to run before objects awake.
void BeforeSceneAwakeCallback(int32_t, LoadedObjectQueues&, int32_t loadMode)
{
    if (loadMode != kSceneLoadFirstScene)
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoadMethods(true);
}

void AfterSceneAwakeCallback(int32_t, LoadedObjectQueues&, int32_t loadMode)
{
    if (loadMode != kSceneLoadFirstScene)
        return;
    // The manager is looked up anew instead of being kept from the earlier callback; when there is
    // none, nothing runs.
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoadMethods(false);
}

// Registers plain functions rather than a manager instance, so registration does not depend on a
// manager existing yet. Each callback finds the current one when it fires.
void InitializeRuntimeInitializeOnLoadManagerClass()
{
    GetEngineEventCallbacks().sceneLoadedBeforeAwake.Register(&BeforeSceneAwakeCallback);
    GetEngineEventCallbacks().sceneLoadedAfterAwake.Register(&AfterSceneAwakeCallback);
}

// Must mirror the registrations above, pairing the same function with the same event; otherwise a
// callback would stay registered after the class is cleaned up.
void CleanupRuntimeInitializeOnLoadManagerClass()
{
    GetEngineEventCallbacks().sceneLoadedBeforeAwake.Unregister(&BeforeSceneAwakeCallback);
    GetEngineEventCallbacks().sceneLoadedAfterAwake.Unregister(&AfterSceneAwakeCallback);
}
} // namespace

// The two name indices point into the manager's m_AssemblyNames and m_NamespaceNames. Reading and
// writing share this sequence, so moving a field or an Align changes the stored layout.
template <class TransferFunction> void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsQuarnClass, "m_IsQuarnClass");
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    // Index into the manager's m_ClassInfos. The order of execution comes from a method's position
    // in the order lists, not from m_OrderNumber.
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // Nothing below refers to objects, only to names and to positions in this manager's own
    // tables, so a remapping pass ends here.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
        transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
        transfer.Align();
        // The tables refer to each other by position: order lists to methods, methods to classes,
        // classes to names. Removing or reordering entries in one table means renumbering the
        // indices that point into it.
        transfer.Transfer(m_ClassInfos, "m_ClassInfos");
        transfer.Align();
        transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
        transfer.Align();
        transfer.Transfer(m_BeforeQuarnMethodExecutionOrders, "m_BeforeQuarnMethodExecutionOrders");
        transfer.Transfer(m_AfterQuarnMethodExecutionOrders, "m_AfterQuarnMethodExecutionOrders");
        transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
        transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoadMethods(bool before)
{
    // The engine's list finishes before the game's begins, in both phases, so game methods can
    // rely on the engine's having been run.
    ExecuteList(before ? m_BeforeQuarnMethodExecutionOrders : m_AfterQuarnMethodExecutionOrders);
    ExecuteList(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
}

// Follows the indices from an order entry to the names. Entry 2 takes m_ClassMethodInfos[2]; if
// its class index is 1, m_ClassInfos[1] supplies the class name and the indices of the assembly
// and namespace names. A broken entry skips only itself, and an index listed twice runs its method
// twice.
void RuntimeInitializeOnLoadManager::ExecuteList(const OrderList& order)
{
    const LoadingServices& services = GetLoadingServices();
    // A copy: a method may reach this manager again.
    const OrderList copy = order;
    for (int32_t index : copy)
    {
        // With 5 stored methods, 4 is the last valid index; 5 and -1 are both logged and skipped.
        if (!InRange(m_ClassMethodInfos, index))
        {
            ErrorString(FormatString("Skipping a load-time method: order index %d lies outside the %d stored methods",
                                     index, int(m_ClassMethodInfos.size())));
            continue;
        }
        const ClassMethodInfo& method = m_ClassMethodInfos[size_t(index)];
        if (!InRange(m_ClassInfos, method.m_ClassIndex))
        {
            ErrorString(FormatString("Skipping the load-time method '%s': class index %d lies outside the %d stored "
                                     "classes",
                                     method.m_MethodName.c_str(), method.m_ClassIndex, int(m_ClassInfos.size())));
            continue;
        }
        const ClassInfo& klass = m_ClassInfos[size_t(method.m_ClassIndex)];
        // A class without a namespace still needs a valid index, since the name is always read
        // from the table. One message covers both indices and prints each, which shows the one at
        // fault.
        if (!InRange(m_AssemblyNames, klass.m_AssemblyNameIndex) || !InRange(m_NamespaceNames, klass.m_NamespaceIndex))
        {
            ErrorString(FormatString("Skipping the load-time method '%s' of '%s': assembly index %d or namespace index "
                                     "%d lies outside the stored names",
                                     method.m_MethodName.c_str(), klass.m_ClassName.c_str(), klass.m_AssemblyNameIndex,
                                     klass.m_NamespaceIndex));
            continue;
        }
        // Tested after the index checks, so broken entries are logged even when no scripting
        // runtime has supplied the service.
        if (services.invokeLoadTimeMethod == nullptr)
            continue;
        // The service gets pointers into this manager's strings, not copies, so the tables must
        // stay unchanged while it reads them.
        services.invokeLoadTimeMethod(m_AssemblyNames[size_t(klass.m_AssemblyNameIndex)].c_str(),
                                      m_NamespaceNames[size_t(klass.m_NamespaceIndex)].c_str(), klass.m_ClassName.c_str(),
                                      method.m_MethodName.c_str());
    }
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    Object* manager = GetManagerPtrBySlot(kRuntimeInitializeOnLoadManagerSlot);
    // Checks the class before the downcast, because the slot yields a plain Object. Both callbacks
    // rely on the null result to do nothing.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), RuntimeInitializeOnLoadManager::kClassID))
        return nullptr;
    return static_cast<RuntimeInitializeOnLoadManager*>(manager);
}

// Hands over the two functions that connect the class to the scene-load events; without the first,
// the stored methods would not be run by a scene load.
QUARN_REGISTER_CLASS(RuntimeInitializeOnLoadManager, RuntimeInitializeOnLoadManager,
                     &InitializeRuntimeInitializeOnLoadManagerClass, nullptr, &CleanupRuntimeInitializeOnLoadManagerClass)
