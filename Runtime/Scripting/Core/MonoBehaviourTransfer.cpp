// MonoBehaviour: the six transfers (the behaviour's own fields, then the script's fields through the
// installed script-field transfers), the object references of script fields, and the persistent manager's
// read-ahead.
#include "Runtime/Scripting/Core/MonoBehaviour.h"

#include <atomic>

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptFieldTransferHooks.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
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

namespace
{
template <class Visitor>
using FieldTransferEntry = void (*ScriptFieldTransfers::*)(Visitor&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);

/// The installed entry of the visitor's kind, when there are entries and an instance.
template <class Visitor> void RunFieldTransfer(FieldTransferEntry<Visitor> entry, Visitor& visitor, const MonoBehaviour& behaviour)
{
    const ScriptFieldTransfers* transfers = FieldTransfers();
    if (ScriptingObjectPtr instance = behaviour.GetInstance(); instance != nullptr && transfers != nullptr)
        (transfers->*entry)(visitor, instance, behaviour.GetClass(), behaviour.GetScriptCache());
}
} // namespace

void MonoBehaviour::TransferManagedFields(StreamBinaryWriter& writer)
{
    RunFieldTransfer(&ScriptFieldTransfers::write, writer, *this);
}

void MonoBehaviour::TransferManagedFields(StreamBinaryReader& reader)
{
    RunFieldTransfer(&ScriptFieldTransfers::read, reader, *this);
}

void MonoBehaviour::TransferManagedFields(ReferenceRemapper& remapper)
{
    RunFieldTransfer(&ScriptFieldTransfers::remap, remapper, *this);
}

void MonoBehaviour::TransferManagedFields(TypeTreeBuilder& builder)
{
    if (ScriptingObjectPtr instance = GetInstance())
        builder.SetScriptRange(instance, GetScriptingClassInstanceSize(GetClass()));
    RunFieldTransfer(&ScriptFieldTransfers::typeTree, builder, *this);
}

void MonoBehaviour::TransferManagedFields(SwappedStreamBinaryReader& reader)
{
    RunFieldTransfer(&ScriptFieldTransfers::swappedRead, reader, *this);
}

void MonoBehaviour::TransferManagedFields(TolerantBinaryReader& reader)
{
    // Renamed script fields are registered under the script class's name.
    if (GetInstance() != nullptr)
        reader.SetCurrentTypeName(GetScriptingClassName(GetClass()));
    RunFieldTransfer(&ScriptFieldTransfers::tolerantRead, reader, *this);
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
