// MonoBehaviour: the six transfers (the behaviour's own fields, then the script's fields through the
// installed script-field transfers), the object references of script fields, and the persistent manager's
// read-ahead.
#include "Runtime/Scripting/MonoBehaviour.h"

#include <atomic>

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptFieldTransferHooks.h"
#include "Runtime/Scripting/ScriptingClassQueries.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingObjectBridge.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/PersistentManager/ScriptComponentReadAhead.h"

namespace
{
std::atomic<const ScriptFieldTransfers*> gFieldTransfers{nullptr};

const ScriptFieldTransfers* FieldTransfers()
{
    return gFieldTransfers.load(std::memory_order_acquire);
}

/// The managed class an object's wrapper has or would be made of.
ScriptingClassPtr WrapperClassOf(Object& object)
{
    if (ScriptingObjectPtr wrapper = object.GetScriptingWrapper())
        return GetScriptingObjectClass(wrapper);
    ClassIDType id = object.GetClassID();
    for (int32_t depth = 0; depth < 1024; ++depth)
    {
        if (ScriptingClassPtr klass = ScriptingClassForClassID(id))
            return klass;
        id = Object::GetSuperClassID(id);
        if (id == 0)
            break;
    }
    return nullptr;
}

void ReadScriptComponentAhead(Object& component, InstanceID script)
{
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&component))
        behaviour->ReadScriptAhead(script);
}

} // namespace

void SetScriptFieldTransfers(const ScriptFieldTransfers* transfers)
{
    gFieldTransfers.store(transfers, std::memory_order_release);
}

const ScriptFieldTransfers* GetScriptFieldTransfers()
{
    return FieldTransfers();
}

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
    {
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        if (transfer.IsWritingBack())
            SetScript(script);
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        // An absent reference (tolerant read) keeps the bound script.
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
        transfer.Align();
        SetScript(script);
    }
    else
    {
        transfer.Transfer(m_Script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
        transfer.Align();
    }
    TransferManagedFields(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(MonoBehaviour)

void MonoBehaviour::TransferManagedFields(StreamBinaryWriter& writer)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
        transfers->write(writer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferManagedFields(StreamBinaryReader& reader)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
        transfers->read(reader, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferManagedFields(ReferenceRemapper& remapper)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
        transfers->remap(remapper, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferManagedFields(TypeTreeBuilder& builder)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
    {
        builder.SetScriptRange(instance, GetScriptingClassInstanceSize(GetClass()));
        transfers->typeTree(builder, instance, GetClass(), m_ScriptCache);
    }
}

void MonoBehaviour::TransferManagedFields(SwappedStreamBinaryReader& reader)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
        transfers->swappedRead(reader, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferManagedFields(TolerantBinaryReader& reader)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = GetInstance(); instance != nullptr && transfers != nullptr)
    {
        // Renamed script fields are registered under the script class's name.
        reader.SetCurrentTypeName(GetScriptingClassName(GetClass()));
        transfers->tolerantRead(reader, instance, GetClass(), m_ScriptCache);
    }
}

ScriptingObjectPtr MonoBehaviour::InstanceIDToScriptingObject(InstanceID id, TransferInstructionFlags flags,
                                                              ScriptingClassPtr expectedClass)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = nullptr;
    if ((flags & kThreadedLoad) != 0)
    {
        // On the loading thread: registered objects under the map's lock, else what the persistent manager
        // has produced or can produce for its loading queue; nothing is integrated.
        object = Object::IDToPointerThreadSafe(id, 1);
        if (object == nullptr)
            object = Object::IDToPointerForLoad(id, true);
    }
    else
        object = Object::IDToPointer(id);
    if (object == nullptr)
        return nullptr;
    // A reference never holds an object of another class than its field's: a field typed Transform never
    // holds a Material, whatever the data says.
    if (expectedClass != nullptr && !IsScriptingClassSubclassOf(WrapperClassOf(*object), expectedClass))
        return nullptr;
    return GetOrCreateScriptingWrapper(object);
}

void InstallScriptComponentReadAhead()
{
    SetScriptComponentReadAheadHook(&ReadScriptComponentAhead);
}
