// LevelFields: the level API's typed field writes. LEVEL_FIELD(Class, field) names the field `field` of the
// game's class `Class` with the C++ type of its generated member, so a misspelt field or class does not compile,
// and SetField takes only a value of the field's own kind (a float for a float field, a bool for a flag, a
// Vector2f for a 2D vector, a layer mask's bits as uint32_t, a C string for a string, an engine object for a
// reference: an int into a float field does not compile either). An array field takes what its elements are: engine
// objects for references, texts for strings, a count of one flag for bools. The builder checks each write against
// the declared type when it runs as well (for references, the object's class and each element's).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Game/Game.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

/// A field of the game's class `Class` whose generated member has the type `Member`.
template <class Class, class Member>
struct LevelField
{
    const char* name = nullptr;
};

#define LEVEL_FIELD(Class, field) (LevelField<::Game::Class, decltype(::Game::Class::field)>{#field})

namespace levelfields
{
/// The builder's value type for a member type (void: not written through this API).
template <class Member>
struct ValueOf
{
    using Type = void;
};
template <>
struct ValueOf<float>
{
    using Type = float;
};
template <>
struct ValueOf<int32_t>
{
    using Type = int32_t;
};
template <>
struct ValueOf<bool>
{
    using Type = bool;
};
template <>
struct ValueOf<tollan::BoolField>
{
    using Type = bool;
};
template <>
struct ValueOf<::QuarnEngine::Vector2>
{
    using Type = Vector2f;
};
template <>
struct ValueOf<::QuarnEngine::Vector3>
{
    using Type = Vector3f;
};
template <>
struct ValueOf<::QuarnEngine::Color>
{
    using Type = ColorRGBA;
};
template <> struct ValueOf<::QuarnEngine::LayerMask>
{
    using Type = uint32_t;
};
template <> struct ValueOf<tollan::String*>
{
    using Type = const char*;
};
/// Arrays are written whole through their own SetField forms below.
template <class Element> struct ValueOf<tollan::ArrayRef<Element>>
{
    using Type = void;
};
template <class Target>
struct ValueOf<tollan::Ref<Target>>
{
    using Type = Object*;
};
template <class Target>
struct ValueOf<Target*>
{
    using Type = Object*;
};
} // namespace levelfields

/// Writes `value` into the field: the value must be of the field's kind exactly (an engine object, or a class
/// derived from one, for a reference, whose class the caller must include; null clears it).
template <class Class, class Member, class Value>
    requires(std::is_same_v<typename levelfields::ValueOf<Member>::Type, Value> ||
             (std::is_same_v<typename levelfields::ValueOf<Member>::Type, Object*> &&
              std::is_convertible_v<Value, Object*> && std::is_pointer_v<Value>) ||
             (std::is_same_v<typename levelfields::ValueOf<Member>::Type, Object*> && std::is_null_pointer_v<Value>))
void SetField(LevelBuilder& level, MonoBehaviour* behaviour, LevelField<Class, Member> field, Value value)
{
    using Kind = typename levelfields::ValueOf<Member>::Type;
    if constexpr (std::is_same_v<Kind, Object*>)
        level.SetReference(behaviour, field.name, static_cast<Object*>(value));
    else if constexpr (std::is_same_v<Kind, uint32_t>)
        level.SetLayers(behaviour, field.name, value);
    else if constexpr (std::is_same_v<Kind, const char*>)
        level.SetText(behaviour, field.name, value);
    else
        level.Set(behaviour, field.name, value);
}

/// Writes the objects into an array of references (each of the element class or derived from it, or null).
template <class Class, class Element>
    requires(std::is_class_v<Element> && !std::is_same_v<Element, tollan::String>)
void SetField(LevelBuilder& level, MonoBehaviour* behaviour, LevelField<Class, tollan::ArrayRef<Element*>> field,
              const std::vector<Object*>& objects)
{
    level.SetReferences(behaviour, field.name, objects);
}

/// Writes the texts into an array of strings.
template <class Class>
void SetField(LevelBuilder& level, MonoBehaviour* behaviour, LevelField<Class, tollan::ArrayRef<tollan::String*>> field,
              const std::vector<std::string>& texts)
{
    level.SetTexts(behaviour, field.name, texts);
}

/// `count` flags, each `value`.
struct LevelFlags
{
    int32_t count = 0;
    bool value = false;
};

/// Writes the flags into an array of bools.
template <class Class>
void SetField(LevelBuilder& level, MonoBehaviour* behaviour, LevelField<Class, tollan::ArrayRef<bool>> field, LevelFlags flags)
{
    level.SetFlags(behaviour, field.name, flags.count, flags.value);
}
