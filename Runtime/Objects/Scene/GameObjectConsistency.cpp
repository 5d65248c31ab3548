// GameObject load-time repair: duplicate and missing components, ClassIDs, back references, and one
// transform kept at index 0.
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace Quarn
{
namespace
{
/// Hide flags given to a component that belongs to another game object before it is dropped.
constexpr uint32_t kOrphanedComponentHideFlags = 61;
// An entry with this ClassID whose component is missing is erased in step 2 without an error,
// unlike every other class.
constexpr ClassIDType kSilentlyReleasedClassID = 17;

// Compares exact ClassIDs, so the stored ID has to be current. CheckConsistency therefore
// refreshes the IDs before it counts or merges transforms.
bool IsTransformClass(ClassIDType classID)
{
    return classID == GameObject::kTransformClassID || classID == GameObject::kRectTransformClassID;
}

// Maps a null component to kInstanceIDNone, so null entries can be compared like any others.
InstanceID IDOf(const Component* component)
{
    return component != nullptr ? component->GetInstanceID() : kInstanceIDNone;
}

/// Merges transform `from` into `into`; nothing when either is a transform of another class (a stand-in).
void MergeTransform(Component* from, Component* into, bool copyLocalValues)
{
    Transform* source = dynamic_cast<Transform*>(from);
    Transform* destination = dynamic_cast<Transform*>(into);
    if (source != nullptr && destination != nullptr)
        Transform::MergeInto(*source, *destination, copyLocalValues);
}
} // namespace

// The order of the steps matters. Entries without a usable component go first, then the ClassIDs
// are refreshed, because the transform step picks its entries by ClassID. Each loop advances its
// index only past an entry it keeps, since erasing moves the next entry into the same slot.
void GameObject::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    const InstanceID self = GetInstanceID();

    // 1. Duplicate entries: later entries naming the same component.
    for (int32_t i = 0; i < int32_t(m_Components.size()); ++i)
    {
        const InstanceID id = IDOf(m_Components[size_t(i)].component);
        for (int32_t j = i + 1; j < int32_t(m_Components.size());)
        {
            // Two null entries both yield kInstanceIDNone and count as duplicates, so at most one
            // null entry reaches step 2.
            if (IDOf(m_Components[size_t(j)].component) == id)
            {
                ErrorStringObject(FormatString("Object %s (named '%s') has multiple entries of the same %s component. "
                                               "Removing it!",
                                               Object::GetClassName(this), GetName(),
                                               Object::ClassIDToClassName(m_Components[size_t(j)].classID)),
                                  self);
                EraseEntry(j);
            }
            else
                ++j;
        }
    }

    // 2. Missing components.
    for (int32_t i = 0; i < int32_t(m_Components.size());)
    {
        // A copy, because the ClassID is still needed for the message after EraseEntry has shifted
        // the list.
        const ComponentPair entry = m_Components[size_t(i)];
        const InstanceID id = IDOf(entry.component);
        if (entry.component != nullptr && Object::IsObjectAvailable(id))
        {
            ++i;
            continue;
        }
        EraseEntry(i);
        if (entry.classID == kSilentlyReleasedClassID)
        {
            // A non-null pointer can still name an object that is not available; that object is
            // then deleted by its ID.
            if (id != kInstanceIDNone)
                Object::DeleteObjectWithID(id);
        }
        else
            ErrorStringObject(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                           Object::ClassIDToClassName(entry.classID)),
                              self);
    }

    // 3. ClassIDs from the components' dynamic classes.
    RefreshComponentClassIDs();

    // 4. Back references.
    for (int32_t i = 0; i < int32_t(m_Components.size());)
    {
        const ComponentPair entry = m_Components[size_t(i)];
        Component* component = entry.component;
        // Three outcomes: a component that names this object is kept, one without an owner is
        // adopted, and one owned by another game object is dropped from this list while its owner
        // reference stays as it is.
        if (component != nullptr && component->GetGameObjectPtr() == this)
        {
            ++i;
            continue;
        }
        if (component != nullptr && component->GetGameObjectPtr() == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(FormatString("Component (%s) has a broken GameObject reference. Fixing!",
                                           Object::GetClassName(component)),
                              self);
            ++i;
            continue;
        }
        if (component != nullptr)
        {
            component->SetHideFlags(kOrphanedComponentHideFlags);
            ErrorStringObject(FormatString("Failed to load component (%s)! Removing it!", Object::GetClassName(component)),
                              self);
        }
        else
            ErrorStringObject(FormatString("Failed to load component (%s)! Removing it!",
                                           Object::ClassIDToClassName(entry.classID)),
                              self);
        EraseEntry(i);
    }

    // 5. One transform at index 0.
    int32_t transformCount = 0;
    // Counted before the merge, because EnsureUniqueTransform changes the list and the message
    // below depends on how many there were.
    for (const ComponentPair& entry : m_Components)
        transformCount += (entry.component != nullptr && IsTransformClass(entry.classID)) ? 1 : 0;
    if (!EnsureUniqueTransform(false, false) && transformCount > 1)
    {
        // For a persistent object EnsureUniqueTransform was called with allowPersistentGameObject
        // false and gave up before changing anything, so all its transforms are still listed here.
        if (IsPersistent())
            ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                              self);
        else
            ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", self);
    }
}

void GameObject::RefreshComponentClassIDs()
{
    for (ComponentPair& entry : m_Components)
    {
        // An entry whose component is not available keeps its stored ClassID, since there is no
        // object to ask.
        if (entry.component != nullptr && Object::IsObjectAvailable(IDOf(entry.component)))
            entry.classID = entry.component->GetDynamicClassID();
    }
}

// Walks the list once, holding one survivor and folding each later transform into it. With
// preferPlainTransform false and the ClassIDs [4, 224], the entry at 0 is merged into the one at 1
// and erased, which leaves [224] with survivorIndex 0 and t still 1. With [224, 4] the first entry
// survives and takes over the local values of the second.
bool GameObject::EnsureUniqueTransform(bool preferPlainTransform, bool allowPersistentGameObject)
{
    int32_t survivorIndex = -1;
    int32_t found = 0;
    bool mergedDifferentClasses = false;

    for (int32_t t = 0; t < int32_t(m_Components.size());)
    {
        const ComponentPair entry = m_Components[size_t(t)];
        if (entry.component == nullptr || !IsTransformClass(entry.classID))
        {
            ++t;
            continue;
        }
        ++found;
        if (survivorIndex < 0)
        {
            survivorIndex = t;
            ++t;
            continue;
        }
        // Reached at the second transform, before any merge, so a refused persistent object keeps
        // its list unchanged, including the order.
        if (!allowPersistentGameObject && IsPersistent())
            return false;

        // Read again for each surplus entry, because an earlier round may have replaced the
        // survivor.
        Component* survivor = m_Components[size_t(survivorIndex)].component;
        const ClassIDType survivorClass = m_Components[size_t(survivorIndex)].classID;
        Component* other = entry.component;
        // Local values are copied at most once, when the two classes first meet. With [4, 224, 4]
        // the 224 entry receives the values of the first, and the last one is merged without
        // overwriting them.
        if (entry.classID == survivorClass || mergedDifferentClasses)
        {
            MergeTransform(other, survivor, false);
            // The entry and the owner reference are cleared before the deletion, so the list does
            // not hold a pointer to a destroyed component.
            EraseEntry(t);
            other->SetGameObjectInternal(nullptr);
            Object::DeleteObject(other);
        }
        else if (survivorClass == kRectTransformClassID && !preferPlainTransform)
        {
            mergedDifferentClasses = true;
            MergeTransform(other, survivor, true);
            EraseEntry(t);
            other->SetGameObjectInternal(nullptr);
            Object::DeleteObject(other);
        }
        else
        {
            mergedDifferentClasses = true;
            MergeTransform(survivor, other, true);
            EraseEntry(survivorIndex);
            survivor->SetGameObjectInternal(nullptr);
            Object::DeleteObject(survivor);
            // The survivor's removal moved the new survivor down by one; t now names the next entry.
            survivorIndex = t - 1;
        }
    }

    if (survivorIndex > 0)
        MoveComponentEntry(survivorIndex, 0);

    if (survivorIndex < 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        Object* created = Object::Produce(kTransformClassID, 0, GetMemoryLabel(), kCreateObjectDefault);
        Component* transform = dynamic_cast<Component*>(created);
        if (transform == nullptr)
        {
            // An object that was produced but is not a Component is deleted here, as nothing else
            // would own it.
            if (created != nullptr)
                Object::DeleteObject(created);
            ErrorStringObject("Could not create a Transform component", GetInstanceID());
        }
        else
        {
            // AddComponentInternal appends at the end, so the new transform has to be moved to the
            // front afterwards.
            AddComponentInternal(transform);
            MoveComponentEntry(GetComponentIndex(transform), 0);
        }
    }
    // Counts what was found, not what was added: a list that had no transform also returns true.
    return found <= 1;
}
} // namespace Quarn
