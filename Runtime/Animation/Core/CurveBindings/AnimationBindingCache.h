// AnimationBindingCache: the one process-wide service that turns a curve's GenericBinding and the transform
// its path leads to into a BoundProperty (a field address, a game object's active flag, or a custom binding),
// builds bindings from path and attribute text, and keeps the custom bindings and the field tables. Main
// thread only.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Core/CurveBindings/AnimatableFieldTable.h"
#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Core/Containers/dynamic_array.h"

namespace Quarn
{
class Transform;
class Component;
} // namespace Quarn

class AnimationBindingCache
{
public:
    static constexpr int32_t kCustomBindingCount = 26;
    static constexpr int32_t kNativeTableCount = 327;
    /// The custom-binding number of humanoid curves on the animator, which bind to no object.
    static constexpr uint8_t kHumanoidCustomType = 8;

    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

    /// Appends (classID, number) to the registrations and stores the binding in the number's slot; null
    /// empties the slot and drops the class's registration of that number. Numbers past the slots are refused.
    void RegisterCustomBinding(int32_t classID, int32_t number, IAnimationBinding* binding);
    /// The binding in a number's slot, or null.
    IAnimationBinding* GetCustomBinding(int32_t number) const;

    /// The binding of a curve named by text: the hashed path and attribute, a humanoid curve index on the
    /// animator, or the first registered custom binding of the class (or a base) that accepts the attribute.
    GenericBinding GenerateBinding(const char* path, const char* attribute, int32_t classID, InstanceID script,
                                   bool isPPtrCurve) const;
    /// Binds a float or object-reference curve on the game object of `transform`; the caller has cleared
    /// `bound`. The bound type code; kBoundValueNone leaves `bound` unbound.
    int32_t BindCurve(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound);
    /// The same for object-reference curves; only custom bindings and script fields take them.
    int32_t BindPPtrCurve(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound);

    /// Frees every script field table.
    void ClearScriptTables();

    uint32_t GetIsActiveHash() const { return m_IsActiveHash; }
    /// The native table of a class once a component of it was bound; null before.
    const AnimatableFieldTable* GetNativeTable(int32_t classID) const;
    int32_t GetScriptTableCount() const { return int32_t(m_ScriptTables.size()); }

private:
    struct Registration
    {
        uint32_t classID;
        uint32_t number;
    };

    int32_t BindCustom(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound);
    int32_t BindScriptField(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound);
    int32_t BindNativeField(const GenericBinding& binding, Quarn::Transform& transform, BoundProperty& bound);

    dynamic_array<Registration> m_Registrations{kMemDynamicArray};
    IAnimationBinding* m_CustomBindings[kCustomBindingCount] = {};
    AnimatableFieldTable* m_NativeTables[kNativeTableCount] = {};
    dynamic_array<AnimatableFieldTable*> m_ScriptTables{kMemDynamicArray};
    uint32_t m_IsActiveHash = 0;
};

/// The hash of animation names: CRC-32 of the text's bytes; 0 for null.
uint32_t AnimationNameHash(const char* text);

/// Creates the process-wide cache (label Animation); an existing one is kept.
void CreateAnimationBindingCache();
/// Frees the script tables, the native tables and the cache.
void DestroyAnimationBindingCache();
/// The cache, or null before creation and after destruction.
AnimationBindingCache* GetAnimationBindingCache();

/// Writes a bound value: active flags and booleans by |value| > 0.001, floats as given, custom kinds through
/// their binding. Whether a field changed (never for active flags and custom kinds).
bool SetBoundFloat(const BoundProperty& bound, float value);
float GetBoundFloat(const BoundProperty& bound);
/// Writes an object reference: into a script's field as the object's managed object (none for an ID that
/// resolves to nothing; nothing written for an object of a class the field cannot hold), else through the
/// custom binding. Whether a script's field changed.
bool SetBoundPPtr(const BoundProperty& bound, InstanceID value);
InstanceID GetBoundPPtr(const BoundProperty& bound);
