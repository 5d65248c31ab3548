// Cloning: full copies of objects. A game object, or any of its components, is copied with all its
// components and its whole transform hierarchy below it; any other object is copied alone. Fields travel by
// an in-memory write and read of each source object, references inside the copied set are then redirected
// to the copies, and the copies are awakened like freshly loaded objects.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Serialize/Transfer/References/GenerateIDFunctor.h"

class Object;

namespace Quarn
{
class Component;
class GameObject;

/// One source and its copy.
struct CloneRemapPair
{
    InstanceID source;
    InstanceID clone;
};

/// The sources of one clone operation paired with their copies. Filled in collection order, then sorted by
/// ascending source ID so that sources are found by binary search.
class CloneRemapTable
{
public:
    static constexpr size_t kInitialReserve = 64;

    /// Empty; its growth comes from the temporary allocator.
    CloneRemapTable();

    void Reserve(size_t count) { m_Pairs.reserve(count); }
    bool Add(InstanceID source, InstanceID clone) { return m_Pairs.push_back({source, clone}); }
    /// Orders the pairs by ascending source ID.
    void Sort();
    /// The clone of a source (binary search over the sorted pairs); 0 when the ID is no source.
    InstanceID FindClone(InstanceID source) const;

    size_t size() const { return m_Pairs.size(); }
    const CloneRemapPair* begin() const { return m_Pairs.begin(); }
    const CloneRemapPair* end() const { return m_Pairs.end(); }

private:
    dynamic_array<CloneRemapPair> m_Pairs;
};

/// The ID functor of the remapping pass: a source of the table becomes its clone, any other ID stays.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(&table) {}
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override;

private:
    const CloneRemapTable* m_Table;
};

/// A copy of `source`, named "<name>(Clone)" and awakened; null for a null source.
Object* CloneObject(Object* source);
/// CloneObject, with the copy's transform (if any) placed at a world position and rotation before it is
/// awakened.
Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation);
/// The steps of InstantiateObject before the awake pass, recording the copies in the caller's table; the
/// caller runs AwakeClonedObjects on it.
Object* InstantiateObjectWithRemap(Object* source, const Vector3f& position, const Quaternionf& rotation,
                                   CloneRemapTable& table);
/// Collection, production and field copying: the unnamed, not yet awakened copy of `source`.
Object* CloneObjectImpl(Object* source, CloneRemapTable& table);
/// Clears the hide flags of every copy in the table and awakens them all (mode 4) in the loaded-object
/// class order; behaviours join their update managers here.
void AwakeClonedObjects(const CloneRemapTable& table);

/// The object when its class derives from GameObject, else null.
GameObject* DynamicCastToGameObject(Object* object);
/// The object when its class derives from Component, else null.
Component* DynamicCastToComponent(Object* object);
} // namespace Quarn
