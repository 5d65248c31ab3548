// Cloning: collection and production of the copies under the registry lock, field copying through one
// reused in-memory block buffer, reference redirection, naming, placement and the awake pass.
#include "Runtime/Objects/Lifecycle/CloneObject.h"

#include <algorithm>
#include <limits>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformWalks.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

namespace Quarn
{
namespace
{
/// The read that fills a copy also carries bit 0x10000000, passed on to every class transfer.
constexpr TransferInstructionFlags kCloneFillFlags = kIsCloningObject | 0x10000000u;

/// A new object of the source's class, entered into the registry whose lock the caller holds. A script
/// component takes the source's script before its fields are copied.
Object* ProduceCloneOf(Object& source)
{
    const ClassIDType classID = source.GetDynamicClassID();
    Object* clone = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectLockHeld);
    if (clone == nullptr)
    {
        ErrorStringObject(FormatString("Could not clone an object of class %s", Object::ClassIDToClassName(classID)),
                          source.GetInstanceID());
        return nullptr;
    }
    if (IsDerivedFromClassID(classID, ClassIDOf("MonoBehaviour")))
        GetScriptingServices().CopyBehaviourScript(*clone, source);
    return clone;
}

void CloneSingleObject(Object& source, CloneRemapTable& table)
{
    if (Object* clone = ProduceCloneOf(source))
        table.Add(source.GetInstanceID(), clone->GetInstanceID());
}

/// Copies a game object with its components (not its children). Layer, tag, active switch, name and local
/// pose are copied here; the other fields are copied later by transfer. Returns the copy's transform (null
/// when the source has none or the copy got none).
Transform* CloneGameObjectAlone(GameObject& source, Transform* sourceTransform, CloneRemapTable& table)
{
    Object* produced = Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectLockHeld);
    if (produced == nullptr)
        return nullptr;
    GameObject& clone = *static_cast<GameObject*>(produced);
    table.Add(source.GetInstanceID(), clone.GetInstanceID());
    clone.CopyStateFrom(source);

    for (const ComponentPair& entry : source.GetComponentList())
    {
        if (entry.component == nullptr)
            continue;
        Object* component = ProduceCloneOf(*entry.component);
        if (component == nullptr)
            continue;
        // Entry and owner only: the copy is awakened with the others once its fields are in.
        clone.AttachTransformEntry(static_cast<Component*>(component));
        table.Add(entry.component->GetInstanceID(), component->GetInstanceID());
    }

    if (sourceTransform == nullptr)
        return nullptr;
    auto* cloneTransform = static_cast<Transform*>(clone.FindTransform());
    if (cloneTransform == nullptr)
        return nullptr;
    cloneTransform->CopyLocalPose(*sourceTransform);
    return cloneTransform;
}

/// Copies a game object with its components and, below its transform, its whole hierarchy, in pre-order
/// (a game object, then each child's subtree in child order), without recursion. Returns the copy's
/// transform (null without one).
Transform* CloneGameObjectHierarchy(GameObject& source, Transform* sourceTransform, CloneRemapTable& table)
{
    Transform* rootClone = CloneGameObjectAlone(source, sourceTransform, table);
    if (rootClone == nullptr)
        return nullptr;
    // Each child is copied below the copy of its parent, which the walk hands down.
    auto cloneChild = [&table](Transform& child, Transform*& parentClone)
    {
        if (child.GetGameObjectPtr() == nullptr)
            return false;
        Transform* childClone = CloneGameObjectAlone(child.GetGameObject(), &child, table);
        if (childClone == nullptr)
            return false;
        parentClone->AppendChildWithoutNotification(childClone);
        parentClone = childClone;
        return true;
    };
    VisitDescendants(*sourceTransform, rootClone, cloneChild);
    return rootClone;
}

/// Writes every source of the table into memory, reads the bytes into its copy and redirects the copy's
/// references to the copies. Game objects and transforms of a hierarchy were copied during collection.
void CopyClonedFields(const CloneRemapTable& table, bool fromHierarchy)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    ReferenceRemapper remapper(kIsCloningObject, true);
    remapper.SetGenerateIDFunctor(&functor);

    for (const CloneRemapPair& pair : table)
    {
        Object* source = Object::FindInstanceIDInMap(pair.source);
        Object* clone = Object::FindInstanceIDInMap(pair.clone);
        if (source == nullptr || clone == nullptr)
            continue;
        const ClassIDType classID = source->GetDynamicClassID();
        if (fromHierarchy && (classID == GameObject::kClassID || classID == Transform::kClassID))
            continue;

        StreamBinaryWriter writer(kIsCloningObject, kMemTempAlloc);
        writer.InitWrite(blocks);
        source->TransferWrite(writer);
        writer.FinishWriting();
        const uint64_t size = blocks.GetSize();
        if (size > uint64_t(std::numeric_limits<int32_t>::max()))
        {
            ErrorStringObject(FormatString("Could not clone the fields of a %s: its data is too large",
                                           Object::GetClassName(source)),
                              source->GetInstanceID());
            continue;
        }

        MemoryCacherReadBlocks cacher(blocks.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        StreamBinaryReader reader(kCloneFillFlags, clone->GetMemoryLabel());
        reader.InitRead(cacher, 0, size);
        clone->TransferRead(reader);
        reader.End();
        if (reader.HasFailed())
            ErrorStringObject(FormatString("The clone of a %s did not read back all its fields",
                                           Object::GetClassName(source)),
                              clone->GetInstanceID());

        clone->TransferRemapReferences(remapper);
    }
}

/// Appends "(Clone)" to the object's name; a component's name is its game object's.
void AppendCloneSuffix(Object& clone)
{
    TempString name(clone.GetName());
    name += "(Clone)";
    clone.SetName(name.c_str());
}
} // namespace

CloneRemapTable::CloneRemapTable() : m_Pairs(kMemTempAlloc)
{
}

void CloneRemapTable::Sort()
{
    std::sort(m_Pairs.begin(), m_Pairs.end(),
              [](const CloneRemapPair& a, const CloneRemapPair& b) { return a.source < b.source; });
}

InstanceID CloneRemapTable::FindClone(InstanceID source) const
{
    const CloneRemapPair* found = std::lower_bound(
        m_Pairs.begin(), m_Pairs.end(), source, [](const CloneRemapPair& pair, InstanceID id) { return pair.source < id; });
    return found != m_Pairs.end() && found->source == source ? found->clone : kInstanceIDNone;
}

InstanceID RemapFunctorTempRemapTable::GenerateInstanceID(InstanceID id, TransferMetaFlags)
{
    const InstanceID clone = m_Table->FindClone(id);
    return clone != kInstanceIDNone ? clone : id;
}

GameObject* DynamicCastToGameObject(Object* object)
{
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), GameObject::kClassID))
        return nullptr;
    return static_cast<GameObject*>(object);
}

Component* DynamicCastToComponent(Object* object)
{
    if (object == nullptr || !IsDerivedFromClassID(object->GetDynamicClassID(), Component::kClassID))
        return nullptr;
    return static_cast<Component*>(object);
}

Object* CloneObjectImpl(Object* source, CloneRemapTable& table)
{
    if (source == nullptr)
        return nullptr;

    table.Reserve(CloneRemapTable::kInitialReserve);
    GameObject* root = DynamicCastToGameObject(source);
    if (root == nullptr)
    {
        if (Component* component = DynamicCastToComponent(source))
            root = component->GetGameObjectPtr();
    }

    LockInstanceIDMap();
    if (root != nullptr)
        CloneGameObjectHierarchy(*root, static_cast<Transform*>(root->FindTransform()), table);
    else
        CloneSingleObject(*source, table);
    UnlockInstanceIDMap();
    table.Sort();

    // A lone object (a transform without game object among them) gets all its fields by transfer.
    CopyClonedFields(table, root != nullptr);
    return Object::FindInstanceIDInMap(table.FindClone(source->GetInstanceID()));
}

void AwakeClonedObjects(const CloneRemapTable& table)
{
    LoadedObjectQueues queues(kMemTempAlloc);
    queues.Reserve(table.size());
    for (const CloneRemapPair& pair : table)
    {
        Object* clone = Object::FindInstanceIDInMap(pair.clone);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queues.Add(clone);
    }
    queues.AwakeAll(kAwakeCreatedAtRuntime);
    queues.Clear();
}

Object* CloneObject(Object* source)
{
    CloneRemapTable table;
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    AwakeClonedObjects(table);
    return clone;
}

Object* InstantiateObjectWithRemap(Object* source, const Vector3f& position, const Quaternionf& rotation,
                                   CloneRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone == nullptr)
        return nullptr;

    GameObject* gameObject = DynamicCastToGameObject(clone);
    if (gameObject == nullptr)
    {
        if (Component* component = DynamicCastToComponent(clone))
            gameObject = component->GetGameObjectPtr();
    }
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->FindTransform()) : nullptr;

    AppendCloneSuffix(*clone);
    if (transform != nullptr)
    {
        // A rect transform derives its local position from its rect first, so that the placement below wins.
        if (transform->GetDynamicClassID() == UI::RectTransform::kClassID)
            transform->AwakeAfterLoad(0);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return clone;
}

Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable table;
    Object* clone = InstantiateObjectWithRemap(source, position, rotation, table);
    AwakeClonedObjects(table);
    return clone;
}
} // namespace Quarn
