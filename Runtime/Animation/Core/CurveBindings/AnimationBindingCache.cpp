/*
 * Resolves curve bindings to something that can be read and written on a game object, and holds
 * the field tables that spare later lookups the type tree walk. BindCurve picks the route: custom
 * binding, script field, animator value, active flag or native field. The two field routes build a
 * table on first use and share BindField for the lookup. GenerateBinding works from text to
 * hashes, and the customType it sets later decides the route. The one global instance is created
 * and destroyed explicitly; an engine event drops its script tables in between, while native
 * tables stay until the destructor.
 */
#include "Runtime/Animation/Core/CurveBindings/AnimationBindingCache.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/CurveSlots/MuscleCurveSlots.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

namespace bindingcache
{
constexpr int32_t kGameObjectClassID = ClassIDOf("GameObject");
constexpr int32_t kScriptClassID = ClassIDOf("MonoBehaviour");
constexpr int32_t kScriptAssetClassID = ClassIDOf("MonoScript");

AnimationBindingCache* gCache = nullptr;

// A plain function without arguments, as the engine's callback list takes it, so it reaches the
// cache through the global.
void ClearCacheScriptTables()
{
    if (gCache != nullptr)
        gCache->ClearScriptTables();
}

/// The script a binding names when it resolves to a script asset, else none.
InstanceID ResolvedScript(const GenericBinding& binding)
{
    const InstanceID id = binding.script.GetInstanceID();
    if (id == kInstanceIDNone)
        return kInstanceIDNone;
    // An ID alone is not enough: it has to resolve, and to an object of the script asset class,
    // before components are compared with it.
    Object* script = ResolvePersistentReference(id);
    if (script == nullptr || !IsDerivedFromClassID(script->GetDynamicClassID(), ClassIDType(kScriptAssetClassID)))
        return kInstanceIDNone;
    return id;
}

/// The script component of the binding's script on the game object, or null.
Object* FindScriptComponent(const Quarn::GameObject& gameObject, const GenericBinding& binding)
{
    const InstanceID script = ResolvedScript(binding);
    ScriptingServices& scripting = GetScriptingServices();
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The class is checked by index first, so only script components are handed to the
        // scripting services. The first component with the wanted script wins.
        if (!IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), ClassIDType(kScriptClassID)))
            continue;
        Object& component = gameObject.GetComponentAtIndex(i);
        if (scripting.GetBehaviourScriptInstanceID(component) == script)
            return &component;
    }
    return nullptr;
}

/// The component a custom or field binding targets: the binding's script component, or the first
/// component of the class or a derived one.
Object* FindTargetComponent(const Quarn::GameObject& gameObject, const GenericBinding& binding)
{
    // All script components share one class ID, so the class cannot tell them apart and the script
    // asset has to.
    if (binding.classID == kScriptClassID)
        return FindScriptComponent(gameObject, binding);
    return gameObject.FindComponentDerivedFrom(ClassIDType(binding.classID));
}

/// The field lookup shared by native and script fields.
int32_t BindField(const AnimatableFieldTable& table, const GenericBinding& binding, Object& target, void* base,
                  BoundProperty& bound)
{
    const AnimatableField* field = table.Find(binding.attribute);
    if (field == nullptr)
    {
        bound.kind = kBoundUnbound;
        return kBoundValueNone;
    }
    bound.target = &target;
    // The base is the component itself for native fields and the managed instance for script
    // fields; the offset in the table is relative to that same start.
    bound.valueAddress = static_cast<uint8_t*>(base) + field->offset;
    bound.kind = field->kind;
    if (binding.isPPtrCurve == 0)
    {
        // A value curve takes only boolean and float fields; on an object reference field it falls
        // through to the reset below.
        if (field->kind == kBoundBoolField)
            return kBoundValueBool;
        if (field->kind == kBoundFloatField)
            return kBoundValueFloat;
    }
    else if (field->kind == kBoundScriptObjectReference)
    {
        // The class the field holds, so that a write never stores an object of another class.
        bound.customData = uint32_t(field->referencedClassID);
        return field->referencedClassID;
    }
    // The kind of curve and the kind of field do not match, for instance a reference curve on a
    // float. The members filled above are wiped, so the caller does not see a target without a
    // type.
    bound = BoundProperty{};
    return kBoundValueNone;
}
} // namespace bindingcache

uint32_t AnimationNameHash(const char* text)
{
    if (text == nullptr)
        return 0;
    // A checksum fed in one go equals one fed piece by piece, so a path hashed here matches the
    // hash that AppendTransformPathHash builds name by name.
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

AnimationBindingCache::AnimationBindingCache()
{
    gaitrix::MuscleClipCurveNames::Init();
    // Hashed once, so that BindCurve compares two integers for every game object curve.
    m_IsActiveHash = AnimationNameHash("m_IsActive");
}

AnimationBindingCache::~AnimationBindingCache()
{
    ClearScriptTables();
    for (AnimatableFieldTable*& table : m_NativeTables)
    {
        DestroyAnimatableFieldTable(table);
        table = nullptr;
    }
}

void AnimationBindingCache::RegisterCustomBinding(int32_t classID, int32_t number, IAnimationBinding* binding)
{
    if (number < 0 || number >= kCustomBindingCount)
        return;
    if (binding == nullptr)
    {
        // The slot belongs to the number, not to the class. Other classes registered under the
        // same number keep their registrations, and GenerateBinding passes over them while the
        // slot is null.
        m_CustomBindings[number] = nullptr;
        // Compacts in place: the write position never overtakes the read position, so the
        // remaining registrations keep their order, which GenerateBinding depends on.
        size_t kept = 0;
        for (const Registration& entry : m_Registrations)
            if (!(entry.classID == uint32_t(classID) && entry.number == uint32_t(number)))
                m_Registrations[kept++] = entry;
        m_Registrations.resize_uninitialized(kept);
        return;
    }
    bool registered = false;
    for (const Registration& entry : m_Registrations)
        registered = registered || (entry.classID == uint32_t(classID) && entry.number == uint32_t(number));
    // Registering the same pair again only replaces the binding in the slot; the list gets no
    // duplicate and the pair keeps its place.
    if (!registered)
        m_Registrations.push_back({uint32_t(classID), uint32_t(number)});
    m_CustomBindings[number] = binding;
}

IAnimationBinding* AnimationBindingCache::GetCustomBinding(int32_t number) const
{
    return number >= 0 && number < kCustomBindingCount ? m_CustomBindings[number] : nullptr;
}

GenericBinding AnimationBindingCache::GenerateBinding(const char* path, const char* attribute, int32_t classID,
                                                      InstanceID script, bool isPPtrCurve) const
{
    GenericBinding binding;
    // The plain hashes are filled in first and stand as the result when neither a humanoid curve
    // nor a custom binding claims the attribute below.
    binding.path = AnimationNameHash(path);
    binding.attribute = AnimationNameHash(attribute);
    binding.script.SetInstanceID(script);
    binding.classID = uint16_t(classID);
    binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
    if (classID == kAnimatorBindingClassID && !isPPtrCurve)
    {
        const int32_t slot = gaitrix::FindMuscleCurveSlot(binding.attribute);
        if (slot >= 0)
        {
            // From here on the attribute is a slot index, no longer a hash, and customType 8 is
            // what tells a reader which of the two it is.
            binding.attribute = uint32_t(slot);
            binding.customType = kHumanoidCustomType;
            return binding;
        }
    }
    for (const Registration& entry : m_Registrations)
    {
        const IAnimationBinding* custom = m_CustomBindings[entry.number];
        // A registration also serves derived classes. Registration order decides when several
        // would accept the attribute, as the loop ends at the first that does.
        if (custom == nullptr || !IsDerivedFromClassID(ClassIDType(classID), ClassIDType(entry.classID)))
            continue;
        if (custom->GenerateBinding(attribute != nullptr ? attribute : "", isPPtrCurve, binding))
        {
            // Set only after acceptance. BindCurve reads 0 as no custom binding and then goes by
            // class ID.
            binding.customType = uint8_t(entry.number);
            break;
        }
    }
    return binding;
}

int32_t AnimationBindingCache::BindCurve(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound)
{
    using namespace bindingcache;
    // Tested before the class, because a custom binding can belong to any class, the script and
    // animator classes included.
    if (binding.customType != 0)
        return BindCustom(binding, transform, bound);
    if (binding.classID == kScriptClassID)
        return BindScriptField(binding, transform, bound);
    // The type says float, but the bound property stays without kind and target. A caller
    // therefore has to look at both, as BindGeneric does.
    if (binding.classID == kAnimatorBindingClassID)
        return kBoundValueFloat; // the animator's own parameters and humanoid values
    if (binding.classID == kGameObjectClassID)
    {
        // Curves cannot switch off the animated root's own game object.
        Quarn::GameObject* gameObject = transform.GetGameObjectPtr();
        // The attribute must be the active flag and the path must not be 0, the hash of the root.
        // No address is set, since the flag is reached through its kind and target.
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || gameObject == nullptr)
            return kBoundValueNone;
        bound.kind = kBoundGameObjectActive;
        bound.target = gameObject;
        return kBoundValueBool;
    }
    return BindNativeField(binding, transform, bound);
}

int32_t AnimationBindingCache::BindPPtrCurve(const GenericBinding& binding, Quarn::Transform& transform,
                                             BoundProperty& bound)
{
    // Turns away native fields, animator values and the active flag, which hold no object
    // reference; the remaining two routes are shared with BindCurve.
    if (binding.customType == 0 && binding.classID != bindingcache::kScriptClassID)
        return kBoundValueNone;
    return BindCurve(binding, transform, bound);
}

int32_t AnimationBindingCache::BindCustom(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound)
{
    Quarn::GameObject* gameObject = transform.GetGameObjectPtr();
    const IAnimationBinding* custom = GetCustomBinding(binding.customType);
    Object* target = gameObject != nullptr ? bindingcache::FindTargetComponent(*gameObject, binding) : nullptr;
    if (target == nullptr || custom == nullptr)
        return kBoundValueNone;
    // The property is filled before BindValue is called, so whatever the custom binding writes
    // into it stands. When it refuses, the whole property is wiped again.
    bound.valueAddress = nullptr;
    bound.kind = binding.customType;
    bound.customBinding = custom;
    bound.target = target;
    const int32_t type = custom->BindValue(*target, binding, bound);
    if (type == kBoundValueNone)
        bound = BoundProperty{};
    return type;
}

int32_t AnimationBindingCache::BindScriptField(const GenericBinding& binding, Quarn::Transform& transform,
                                               BoundProperty& bound)
{
    Quarn::GameObject* gameObject = transform.GetGameObjectPtr();
    Object* behaviour = gameObject != nullptr ? bindingcache::FindScriptComponent(*gameObject, binding) : nullptr;
    const void* instance = nullptr;
    int32_t instanceSize = 0;
    ScriptingServices& scripting = GetScriptingServices();
    // Without a component of that script, or without a managed instance behind it, there is no
    // memory to point at.
    if (behaviour == nullptr || !scripting.GetBehaviourScriptInstanceRange(*behaviour, instance, instanceSize))
    {
        bound.kind = kBoundUnbound;
        return kBoundValueNone;
    }
    const ScriptingClassPtr klass = scripting.GetBehaviourScriptClass(*behaviour);
    const AnimatableFieldTable* table = nullptr;
    // Script tables are searched by managed class, since the shared class ID of scripts cannot
    // index an array. A class has at most one table, because one is built only after this search
    // fails.
    for (const AnimatableFieldTable* candidate : m_ScriptTables)
        if (candidate->managedClass == klass)
            table = candidate;
    if (table == nullptr)
    {
        AnimatableFieldTable* built = BuildAnimatableFieldTable(*behaviour, true, klass);
        // A failed build is not remembered, so the next bind of this class tries again.
        if (built == nullptr)
            return kBoundValueNone;
        m_ScriptTables.push_back(built);
        table = built;
    }
    // The table serves every behaviour of the class, while the address formed from it belongs to
    // this one instance.
    return bindingcache::BindField(*table, binding, *behaviour, const_cast<void*>(instance), bound);
}

int32_t AnimationBindingCache::BindNativeField(const GenericBinding& binding, Quarn::Transform& transform,
                                               BoundProperty& bound)
{
    Quarn::GameObject* gameObject = transform.GetGameObjectPtr();
    Object* component = gameObject != nullptr ? gameObject->FindComponentDerivedFrom(ClassIDType(binding.classID)) : nullptr;
    if (component == nullptr)
        return kBoundValueNone;
    // Tables are kept per bound class: components of one class share the table the first of them built.
    const int32_t classID = binding.classID;
    // The class ID indexes a fixed array, so IDs from 327 up cannot be bound to fields and have to
    // go through a custom binding.
    if (classID < 0 || classID >= kNativeTableCount)
        return kBoundValueNone;
    if (m_NativeTables[classID] == nullptr)
        m_NativeTables[classID] = BuildAnimatableFieldTable(*component, false, nullptr);
    // Still null when the allocation failed; the slot stays empty and a later bind repeats the
    // build.
    if (m_NativeTables[classID] == nullptr)
        return kBoundValueNone;
    return bindingcache::BindField(*m_NativeTables[classID], binding, *component, component, bound);
}

// Properties bound earlier do not refer to these tables: BindField copies offset, kind and class
// out of the entry. The next bind of a script class builds its table anew.
void AnimationBindingCache::ClearScriptTables()
{
    for (AnimatableFieldTable* table : m_ScriptTables)
        DestroyAnimatableFieldTable(table);
    m_ScriptTables.clear();
}

const AnimatableFieldTable* AnimationBindingCache::GetNativeTable(int32_t classID) const
{
    return classID >= 0 && classID < kNativeTableCount ? m_NativeTables[classID] : nullptr;
}

void CreateAnimationBindingCache()
{
    using namespace bindingcache;
    if (gCache != nullptr)
        return;
    gCache = QUARN_NEW(AnimationBindingCache, kMemAnimation)();
    // Registered only once the cache exists; the early return above keeps a second call from
    // registering the callback twice.
    GetEngineEventCallbacks().list1.Register(&ClearCacheScriptTables);
}

void DestroyAnimationBindingCache()
{
    using namespace bindingcache;
    if (gCache == nullptr)
        return;
    // Taken off the list before the cache is freed, so that no event can call into an object under
    // destruction.
    GetEngineEventCallbacks().list1.Unregister(&ClearCacheScriptTables);
    QuarnDelete(gCache, kMemAnimation);
    gCache = nullptr;
}

AnimationBindingCache* GetAnimationBindingCache()
{
    return bindingcache::gCache;
}
