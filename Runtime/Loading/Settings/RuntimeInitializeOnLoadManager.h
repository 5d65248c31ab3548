// RuntimeInitializeOnLoadManager: the global manager listing the managed static methods, of the engine and of
// the game, that run when the first scene loads: some before its objects wake up, the others after.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)

public:
    struct ClassInfo
    {
        QUARN_TRANSFER_TYPE("ClassInfo")
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        LabelledString m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsQuarnClass = false;
    };
    struct ClassMethodInfo
    {
        QUARN_TRANSFER_TYPE("ClassMethodInfo")
        int32_t m_ClassIndex = 0;
        LabelledString m_MethodName;
        int32_t m_OrderNumber = 0;
    };

    using StringList = std::vector<LabelledString, stl_allocator<LabelledString, kMemManager>>;
    using ClassInfoList = std::vector<ClassInfo, stl_allocator<ClassInfo, kMemManager>>;
    using MethodInfoList = std::vector<ClassMethodInfo, stl_allocator<ClassMethodInfo, kMemManager>>;
    using OrderList = std::vector<int32_t, stl_allocator<int32_t, kMemManager>>;

    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Runs the engine's, then the game's methods of the before (or after) lists, in stored order. An entry
    /// whose indices leave the stored tables is skipped with a logged error; a missing class or method is
    /// skipped silently.
    void ExecuteInitializeOnLoadMethods(bool before);

    StringList m_AssemblyNames;
    StringList m_NamespaceNames;
    ClassInfoList m_ClassInfos;
    MethodInfoList m_ClassMethodInfos;
    OrderList m_BeforeQuarnMethodExecutionOrders;
    OrderList m_AfterQuarnMethodExecutionOrders;
    OrderList m_BeforeMethodExecutionOrders;
    OrderList m_AfterMethodExecutionOrders;

private:
    void ExecuteList(const OrderList& order);
};

/// The manager of its manager-context slot, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
