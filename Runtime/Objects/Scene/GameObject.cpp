// GameObject: component list, queries, activation passes, layer/tag/name, mask and the active-object lists.
#include "Runtime/Objects/Scene/GameObject.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Lifecycle/LoadedObjectQueues.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObjectTransfer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

namespace Quarn
{
namespace
{
GameObjectListLink* gActiveTaggedList = nullptr;
GameObjectListLink* gActiveUntaggedList = nullptr;

bool IsTransformClassID(ClassIDType classID)
{
    return classID == GameObject::kTransformClassID || classID == GameObject::kRectTransformClassID;
}

GameObjectListLink* CreateListHead()
{
    GameObjectListLink* head = QUARN_NEW(GameObjectListLink, kMemBaseObject)();
    head->next = head;
    head->previous = head;
    return head;
}

void DestroyListHead(GameObjectListLink*& head)
{
    if (head == nullptr)
        return;
    while (head->next != head)
        head->next->Unlink();
    QuarnDelete(head, kMemBaseObject);
    head = nullptr;
}
} // namespace

void GameObjectListLink::Unlink()
{
    if (next == nullptr)
        return;
    next->previous = previous;
    previous->next = next;
    next = nullptr;
    previous = nullptr;
}

void GameObjectListLink::InsertAfter(GameObjectListLink& head)
{
    Unlink();
    next = head.next;
    previous = &head;
    head.next->previous = this;
    head.next = this;
}

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Components(label)
{
    m_ActiveLink.owner = this;
    UseInlineComponents();
}

void GameObject::UseInlineComponents()
{
    // A view as long as the inline entries, then emptied: growth within them stores in place, growth past
    // them copies into owned memory.
    m_Components.assign_view(m_InlineComponents, m_InlineComponents + kInlineComponentCount);
    m_Components.clear();
}

void GameObject::AssignComponents(const ComponentPair* entries, size_t count)
{
    // The entries may come from the list itself.
    ComponentPair copy[kInlineComponentCount];
    std::copy(entries, entries + count, copy);
    UseInlineComponents();
    std::copy(copy, copy + count, m_InlineComponents);
    m_Components.resize_uninitialized(count);
}

GameObject::~GameObject()
{
    // The release step has unlinked an object deleted through the registry already (on the main thread:
    // batch deletion runs this destructor on its own thread, while the main thread walks the lists).
    m_ActiveLink.Unlink();
    SetScriptingNameHandle(0);
}

void GameObject::ReleaseBeforeDestroy()
{
    // No longer registered: nothing may reach the object through the active lists, nor activate it again.
    m_BeingDestroyed = true;
    m_ActiveLink.Unlink();
    EditorExtension::ReleaseBeforeDestroy();
}

GameObjectListLink* GameObject::GetActiveTaggedList()
{
    return gActiveTaggedList;
}

GameObjectListLink* GameObject::GetActiveUntaggedList()
{
    return gActiveUntaggedList;
}

void GameObject::InitializeClass()
{
    if (gActiveTaggedList == nullptr)
        gActiveTaggedList = CreateListHead();
    if (gActiveUntaggedList == nullptr)
        gActiveUntaggedList = CreateListHead();
}

void GameObject::CleanupClass()
{
    DestroyListHead(gActiveTaggedList);
    DestroyListHead(gActiveUntaggedList);
    DestroyMessageHandlerTable();
}

void GameObject::Reset()
{
    EditorExtension::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.AssignCString(name, GetMemoryLabel());
    SetScriptingNameHandle(0);
}

void GameObject::SetScriptingNameHandle(ScriptingGCHandle handle)
{
    if (m_ScriptingNameHandle != 0)
        GetScriptingServices().FreeGCHandle(m_ScriptingNameHandle);
    m_ScriptingNameHandle = handle;
}

void GameObject::SetHideFlags(uint32_t flags)
{
    EditorExtension::SetHideFlags(flags);
    for (const ComponentPair& entry : m_Components)
    {
        if (entry.component != nullptr)
            entry.component->SetHideFlags(flags);
    }
}

void GameObject::AwakeAfterLoad(int32_t mode)
{
    UpdateMessageMask();
    if (IsActive())
        RelinkIntoActiveList();
    else
        m_ActiveLink.Unlink();
}

// --- Queries ---

Component* GameObject::FindTransform() const
{
    for (const ComponentPair& entry : m_Components)
    {
        if (IsTransformClassID(entry.classID))
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::FindComponentOfExactClass(ClassIDType classID) const
{
    for (const ComponentPair& entry : m_Components)
    {
        if (entry.classID == classID)
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::FindComponentDerivedFrom(ClassIDType classID) const
{
    for (const ComponentPair& entry : m_Components)
    {
        if (IsDerivedFromClassID(entry.classID, classID))
            return entry.component;
    }
    return nullptr;
}

int32_t GameObject::CountComponentsDerivedFrom(ClassIDType classID) const
{
    int32_t count = 0;
    for (const ComponentPair& entry : m_Components)
        count += IsDerivedFromClassID(entry.classID, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindConflictingComponent(ClassIDType classID) const
{
    const ComponentClassSet& conflicts = GetComponentConflicts(classID);
    if (conflicts.empty())
        return nullptr;
    for (const ComponentPair& entry : m_Components)
    {
        for (ClassIDType conflict : conflicts)
        {
            if (IsDerivedFromClassID(entry.classID, conflict))
                return entry.component;
        }
    }
    return nullptr;
}

int32_t GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (m_Components[i].component == component)
            return int32_t(i);
    }
    return -1;
}

// --- List changes ---

void GameObject::AddComponentInternal(Component* component)
{
    if (component == nullptr)
    {
        ErrorStringObject("AddComponentInternal: null component", GetInstanceID());
        return;
    }
    if (!m_Components.push_back({component->GetDynamicClassID(), component}))
        return;
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    component->AwakeAfterLoad(IsActive() ? kAwakeActivated : 0);
    UpdateMessageMask();
}

void GameObject::AttachTransformEntry(Component* transform)
{
    if (transform == nullptr)
        return;
    if (m_Components.push_back({transform->GetDynamicClassID(), transform}))
        transform->SetGameObjectInternal(this);
}

void GameObject::EraseEntry(int32_t index)
{
    ComponentPair* entries = m_Components.data();
    const size_t count = m_Components.size();
    std::memmove(entries + index, entries + index + 1, (count - size_t(index) - 1) * sizeof(ComponentPair));
    m_Components.pop_back();
}

void GameObject::RemoveComponentAtIndex(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Components.size())
    {
        ErrorStringObject(FormatString("RemoveComponentAtIndex: index %d out of range", index), GetInstanceID());
        return;
    }
    Component* component = m_Components[size_t(index)].component;
    EraseEntry(index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageArgument argument = MessageArgument::FromPointer(component, Component::kClassID);
    SendNativeMessage(kOnDidRemoveComponent, argument);
    UpdateMessageMask();
}

void GameObject::MoveComponentEntry(int32_t from, int32_t to)
{
    const int32_t count = int32_t(m_Components.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    const ComponentPair moved = m_Components[size_t(from)];
    ComponentPair* entries = m_Components.data();
    if (from > to)
        std::memmove(entries + to + 1, entries + to, size_t(from - to) * sizeof(ComponentPair));
    else
        std::memmove(entries + from, entries + from + 1, size_t(to - from) * sizeof(ComponentPair));
    entries[to] = moved;
}

// --- Active state ---

GameObject* GameObject::GetParentGameObject() const
{
    // A transform of another class (a stand-in) counts as a root.
    const Transform* transform = dynamic_cast<const Transform*>(FindTransform());
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

bool GameObject::IsActive() const
{
    if (m_ActiveCached != 255)
        return m_ActiveCached != 0;
    // Up the parent chain without recursion. Each object met whose state is not computed yet first caches
    // its own switch (objects stored in asset files are never active), so a chain that leads back to itself
    // ends; the state found where the walk stops is then the state of every object passed on the way.
    int32_t passed = 0;
    bool state = false;
    for (const GameObject* object = this;;)
    {
        const bool own = object->m_IsActive && !object->IsPersistent();
        object->m_ActiveCached = own ? 1 : 0;
        if (!own)
            break;
        ++passed;
        const GameObject* parent = object->GetParentGameObject();
        if (parent == nullptr || parent->m_ActiveCached != 255)
        {
            state = parent == nullptr || parent->m_ActiveCached != 0;
            break;
        }
        object = parent;
    }
    // The walk back stops at the last object passed: each step up costs a look-up of the transform.
    const GameObject* object = this;
    for (int32_t i = 0; i < passed; ++i)
    {
        object->m_ActiveCached = state ? 1 : 0;
        if (i + 1 < passed)
            object = object->GetParentGameObject();
    }
    return state;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::Activate()
{
    // Destruction deactivated the object and its lists let go of it; a destroy callback may not undo that.
    if (m_BeingDestroyed)
    {
        ErrorStringObject("Cannot activate a GameObject while it is being destroyed.", GetInstanceID());
        return;
    }
    if (IsActive())
        return;
    m_IsActive = true;
    UpdateActivation(0);
}

void GameObject::Deactivate(int32_t mode)
{
    if (!IsActive())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    UpdateActivation(mode);
}

void GameObject::RefreshActivation()
{
    // An object being destroyed is inactive, as is everything below it, and refuses activation: a pass
    // would change nothing. Skipping it keeps detaching a deep subtree for destruction linear, where every
    // transform of the subtree is told its parent changed.
    if (m_ActiveCached != 255 && !m_BeingDestroyed)
        UpdateActivation(0);
}

void GameObject::UpdateActivation(int32_t mode)
{
    // Awaken only after the whole hierarchy was walked, in the queues' class order. An awakening may destroy
    // queued objects; the queues look each one up again by ID before its call.
    LoadedObjectQueues awakeQueues(kMemTempAlloc);
    ActivateAwakeRecursively(mode, awakeQueues);
    awakeQueues.AwakeAll(kAwakeActivated);
}

bool GameObject::BeginActivationStep(ActivationStep& step)
{
    if (m_ActivationRunning)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return false;
    }
    m_ActivationRunning = true;

    step.gameObject = this;
    step.nextChild = 0;
    if (m_ActiveCached == 255)
    {
        step.state = IsActive();
        step.changed = true;
    }
    else
    {
        const uint8_t old = m_ActiveCached;
        m_ActiveCached = 255;
        step.state = IsActive();
        step.changed = old != (step.state ? 1 : 0);
    }
    step.transform = dynamic_cast<const Transform*>(FindTransform());
    return true;
}

void GameObject::FinishActivationStep(const ActivationStep& step, int32_t mode, LoadedObjectQueues& awakeQueues)
{
    if (step.changed)
    {
        if (step.state)
        {
            for (size_t i = 0; i < m_Components.size(); ++i)
            {
                Component* component = m_Components[i].component;
                if (component == nullptr)
                    continue;
                component->SetGameObjectInternal(this);
                awakeQueues.Add(component);
            }
            RelinkIntoActiveList();
        }
        else
        {
            for (size_t i = 0; i < m_Components.size(); ++i)
            {
                if (Component* component = m_Components[i].component)
                    component->Deactivate(mode);
            }
            m_ActiveLink.Unlink();
        }
    }
    m_ActivationRunning = false;
}

void GameObject::ActivateAwakeRecursively(int32_t mode, LoadedObjectQueues& awakeQueues)
{
    // The recursive step with an explicit stack: a game object's step begins when it is reached, its
    // children follow in child order, and its own components are handled when it is left, after the whole
    // subtree below it. The children are read again at every step, as callbacks may change them.
    dynamic_array<ActivationStep> steps(kMemTempAlloc);
    ActivationStep first;
    if (!BeginActivationStep(first))
        return;
    if (!steps.push_back(first))
    {
        FinishActivationStep(first, mode, awakeQueues);
        return;
    }
    while (!steps.empty())
    {
        ActivationStep& top = steps.back();
        if (top.transform != nullptr && top.nextChild < top.transform->GetChildrenCount())
        {
            Transform* child = top.transform->GetChildren()[size_t(top.nextChild++)];
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            // Room first: a step that began must be finished.
            if (childObject == nullptr || (steps.size() == steps.capacity() && !steps.reserve(steps.capacity() * 2)))
                continue;
            ActivationStep step;
            if (childObject->BeginActivationStep(step))
                steps.push_back(step);
            continue;
        }
        const ActivationStep finished = top;
        steps.pop_back();
        finished.gameObject->FinishActivationStep(finished, mode, awakeQueues);
    }
}

void GameObject::RelinkIntoActiveList()
{
    GameObjectListLink* head = m_Tag != 0 ? gActiveTaggedList : gActiveUntaggedList;
    if (head == nullptr)
        return;
    m_ActiveLink.InsertAfter(*head);
}

void GameObject::WillDestroyGameObject()
{
    m_BeingDestroyed = true;
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (Component* component = m_Components[i].component)
            component->OnWillDestroy();
    }
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    MessageArgument argument;
    SendNativeMessage(kOnLayersChanged, argument);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    if (IsActive())
        RelinkIntoActiveList();
    MessageArgument argument;
    SendNativeMessage(kOnLayersChanged, argument);
}

void GameObject::CopyStateFrom(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    m_Name.Assign(source.m_Name);
    SetScriptingNameHandle(0);
    m_ActiveCached = 255;
}

void GameObject::UpdateMessageMask()
{
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_BeingDestroyed)
        return;
    uint32_t mask = 0;
    for (const ComponentPair& entry : m_Components)
    {
        if (entry.component != nullptr)
            mask |= entry.component->GetNotificationMask();
    }
    m_SupportedMessages = mask;
    if (mask == oldMask)
        return;
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (Component* component = m_Components[i].component)
            component->NotificationMaskChanged(mask);
    }
}

// --- Native messages ---

void GameObject::SendNativeMessage(const MessageDescriptor& descriptor, MessageArgument& argument)
{
    const MessageHandlerTable* table = GetMessageHandlerTable();
    if (table == nullptr || descriptor.messageID < 0)
        return;
    // The count is re-read after each call: handlers may add or remove components.
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        const ComponentPair entry = m_Components[i];
        if (entry.component != nullptr && table->HasBit(entry.classID, descriptor.messageID))
            table->HandleMessage(entry.component, entry.classID, descriptor.messageID, &argument);
    }
}

bool GameObject::WillHandleMessage(const MessageDescriptor& descriptor) const
{
    for (const ComponentPair& entry : m_Components)
    {
        if (entry.component != nullptr && ComponentWillHandleMessage(entry.component, entry.classID, descriptor))
            return true;
    }
    return false;
}

// --- Class-level ---

namespace
{
ClassIDType gMaxComponentClassID = -1;
} // namespace

ClassIDType GetMaxComponentClassID()
{
    if (gMaxComponentClassID == -1)
    {
        dynamic_array<ClassIDType> derived(kMemTempAlloc);
        Object::FindDerivedClassIDs(Component::kClassID, derived, false);
        for (ClassIDType id : derived)
            gMaxComponentClassID = id > gMaxComponentClassID ? id : gMaxComponentClassID;
    }
    return gMaxComponentClassID;
}
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::GameObject, GameObject, &Quarn::GameObject::InitializeClass, nullptr,
                     &Quarn::GameObject::CleanupClass)

QUARN_DEFINE_OBJECT_TRANSFERS(Quarn::GameObject)
