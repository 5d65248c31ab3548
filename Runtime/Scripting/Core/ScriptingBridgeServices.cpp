// The object model's scripting services, answered by the bridge.
#include "Runtime/Scripting/Core/ScriptingBridgeServices.h"

#include "Platform/Tollan/Type.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptComponentRules.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingWrappers.h"

namespace
{
const MonoBehaviour* AsBehaviour(const Object& object)
{
    return dynamic_cast<const MonoBehaviour*>(&object);
}

class ScriptingBridgeServices final : public ScriptingServices
{
public:
    ScriptingGCHandle NewGCHandle(ScriptingObjectPtr wrapper) override { return NewScriptingGCHandle(wrapper); }
    void FreeGCHandle(ScriptingGCHandle handle) override { FreeScriptingGCHandle(handle); }
    void ClearWrapperInstanceID(ScriptingObjectPtr wrapper) override { SetInstanceIDOnScriptingWrapper(wrapper, 0); }
    void ClearWrapperNativePointer(ScriptingObjectPtr wrapper) override
    {
        SetCachedPtrOnScriptingWrapper(wrapper, nullptr);
    }
    InstanceID GetInstanceIDFromWrapper(ScriptingObjectPtr wrapper) override
    {
        return GetInstanceIDFromScriptingWrapper(wrapper);
    }

    ScriptingObjectPtr GetOrCreateWrapper(Object& object) override { return GetOrCreateScriptingWrapper(&object); }
    bool FindObjectReferenceField(ScriptingClassPtr klass, const char* name, int32_t& offset,
                                  ClassIDType& classID) override
    {
        constexpr uint32_t kStaticFieldFlag = 0x10;
        ScriptingFieldPtr field = nullptr;
        for (ScriptingClassPtr owner = klass; owner != nullptr && field == nullptr; owner = GetScriptingParentClass(owner))
            field = GetScriptingClassField(owner, name);
        if (field == nullptr || (GetScriptingFieldFlags(field) & kStaticFieldFlag) != 0)
            return false;
        ScriptingTypePtr type = GetScriptingFieldType(field);
        ScriptingClassPtr engineObject = GetCommonScriptingClasses().object;
        ScriptingClassPtr fieldClass = GetScriptingTypeKind(type) == tollan::kTypeClass ? GetScriptingClassFromType(type) : nullptr;
        ScriptingManager* manager = GetScriptingManagerPtr();
        if (fieldClass == nullptr || engineObject == nullptr || manager == nullptr ||
            !IsScriptingClassSubclassOf(fieldClass, engineObject))
            return false;
        // A script class stands for the nearest engine class it derives from.
        ClassIDType mapped = -1;
        for (ScriptingClassPtr c = fieldClass; c != nullptr && mapped == -1; c = GetScriptingParentClass(c))
            mapped = manager->GetClassIDForScriptingClass(c);
        if (mapped <= 0 || mapped == MonoBehaviour::kClassID || !IsDerivedFromClassID(mapped, Object::kClassID))
            return false;
        offset = GetScriptingFieldOffset(field);
        classID = mapped;
        return offset >= 0;
    }
    bool IsClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override
    {
        return IsScriptingClassSubclassOf(klass, base);
    }
    ScriptingClassPtr GetManagedClassForClassID(ClassIDType classID) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->GetManagedClassForClassID(classID) : nullptr;
    }
    MonoScript* FindScriptForClass(ScriptingClassPtr klass) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    }
    MonoScript* FindScriptForClassName(const char* name) override
    {
        ScriptingManager* manager = GetScriptingManagerPtr();
        return manager != nullptr ? manager->FindScriptForClassName(name) : nullptr;
    }
    ScriptingClassPtr GetScriptClass(const MonoScript& script) override { return script.GetClass(); }
    std::string GetScriptFullClassName(const Object& object) override
    {
        const MonoScript* script = dynamic_cast<const MonoScript*>(&object);
        return script != nullptr ? script->GetScriptFullClassName() : std::string();
    }

    bool IsScriptComponent(const Object& object) override { return AsBehaviour(object) != nullptr; }
    ScriptingClassPtr GetBehaviourScriptClass(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetScriptClass() : nullptr;
    }
    std::string GetBehaviourScriptClassName(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetScriptClassName() : std::string();
    }
    std::string GetBehaviourScriptFullClassName(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetScriptFullClassName() : std::string();
    }
    InstanceID GetBehaviourScriptInstanceID(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetScriptInstanceID() : kInstanceIDNone;
    }
    bool GetBehaviourScriptInstanceRange(const Object& behaviour, const void*& begin, int32_t& size) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        ScriptingObjectPtr instance = script != nullptr ? script->GetScriptingWrapper() : nullptr;
        if (instance == nullptr)
            return false;
        begin = instance;
        size = GetScriptingClassInstanceSize(GetScriptingObjectClass(instance));
        return true;
    }
    bool IsBehaviourBeingDestroyed(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr && script->IsDestroying();
    }
    void BindBehaviourScript(Object& behaviour, MonoScript* script, ScriptingClassPtr klass) override
    {
        MonoBehaviour* component = dynamic_cast<MonoBehaviour*>(&behaviour);
        if (component == nullptr)
            return;
        if (script != nullptr)
            component->SetScriptByInstanceID(script->GetInstanceID());
        else
            component->SetClassAndInstance(klass, nullptr);
    }
    void CopyBehaviourScript(Object& clone, const Object& source) override
    {
        MonoBehaviour* copy = dynamic_cast<MonoBehaviour*>(&clone);
        const MonoBehaviour* original = AsBehaviour(source);
        if (copy != nullptr && original != nullptr)
            copy->CopyScriptFrom(*original);
    }
    bool NotifyBehaviourUnload(Object& behaviour) override
    {
        MonoBehaviour* component = dynamic_cast<MonoBehaviour*>(&behaviour);
        return component != nullptr && MonoBehaviour::NotifyUnload(*component);
    }
    int32_t GetExtraScriptReferenceCount(const Object& behaviour) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetExtraScriptReferenceCount() : 0;
    }
    ScriptingObjectPtr GetExtraScriptReference(const Object& behaviour, int32_t index) override
    {
        const MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? script->GetExtraScriptReference(index) : nullptr;
    }

    bool CollectScriptComponentsToAdd(Quarn::GameObject& gameObject, ScriptingClassPtr scriptClass,
                                      dynamic_array<ComponentAddEntry>& toAdd, dynamic_array<ComponentAddEntry>& pending,
                                      std::string* error) override
    {
        return ::CollectScriptComponentsToAdd(gameObject, scriptClass, toAdd, pending, error);
    }

    ScriptingLivenessState* BeginLivenessScan(int32_t maximumObjectCount,
                                              void (*report)(ScriptingObjectPtr* objects, int32_t count, void* userData),
                                              void* userData) override
    {
        // Every managed engine object derives from the managed class of Object (ClassID 0).
        return ScriptingLivenessBegin(GetManagedClassForClassID(Object::kClassID), maximumObjectCount, report, userData,
                                      nullptr, nullptr);
    }
    void ScanFromStatics(ScriptingLivenessState* scan) override { ScriptingLivenessFromStatics(scan); }
    void ScanFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* scan) override
    {
        ScriptingLivenessFromRoot(root, scan);
    }
    void EndLivenessScan(ScriptingLivenessState* scan) override { ScriptingLivenessEnd(scan); }
};

ScriptingBridgeServices gBridgeServices;

/// Hands a rect transform to the scripts: the managed static RectTransform.SendReapplyDrivenProperties
/// with the transform's managed object (made when it has none). An exception is logged with the transform.
void SendReapplyDrivenPropertiesToScripts(Quarn::UI::RectTransform& transform)
{
    ScriptingMethodPtr method = GetCommonScriptingClasses().rectTransformSendReapplyDrivenProperties;
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.objectInstanceIDContextForException = transform.GetInstanceID();
    invocation.arguments.AddObject(GetOrCreateScriptingWrapper(&transform));
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
}
} // namespace

void InstallScriptingBridgeServices()
{
    SetScriptingServices(&gBridgeServices);
    Quarn::UI::SetReapplyDrivenPropertiesCall(&SendReapplyDrivenPropertiesToScripts);
}
