/*
 * Assembles a level in memory: game objects, components and script behaviours whose managed fields
 * are written by name. Objects are made inactive, filled with components and values, and switched
 * on together by Finish; after that the writing methods hand them to a serialized file. A field
 * write first resolves its path and checks the declared class, and only then copies bytes. Errors
 * do not stop the build: they are logged and clear m_Valid, which nothing here sets back. Script
 * assets belong to the builder in m_ScriptOwner, which several levels may share.
 */
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/DataBuilder/SceneScripts.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Game objects go first because their behaviours refer to the scripts. A level that uses another
// builder's scripts has an empty m_Scripts and leaves them to that owner, which must outlive it.
LevelBuilder::~LevelBuilder()
{
    DestroyBuilderGameObjects(m_Roots);
    for (MonoScript* script : m_Scripts)
        Object::DeleteObject(script);
}

// The common start of MakeObject and MakeUIObject, which differ in the class of the transform.
// MakeBuilderGameObject is handed m_GameObjects, the list that Finish, Find and the scene writing
// work from. `gameObject` is set even when the result is null.
Quarn::Transform* LevelBuilder::MakeHeld(const char* name, Object* parent, int32_t layer, int32_t transformClassID,
                                          Object*& gameObject)
{
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects, transformClassID);
    gameObject = made.gameObject;
    if (made.gameObject == nullptr || made.transform == nullptr)
    {
        m_Valid = false;
        return nullptr;
    }
    auto* go = static_cast<Quarn::GameObject*>(made.gameObject);
    // Kept inactive until Finish, so that components and field values can be added before the
    // object comes to life.
    go->SetActive(false);
    go->SetLayer(uint32_t(layer));
    // Only objects without a parent are roots; the destructor and StoreAsResource depend on that.
    if (parent == nullptr)
        m_Roots.push_back(go);
    else if (!ParentBuilderGameObject(made.gameObject, parent))
        m_Valid = false;
    return made.transform;
}

Object* LevelBuilder::MakeObject(const char* name, float x, float y, Object* parent, int32_t layer, float z)
{
    Object* gameObject = nullptr;
    // Placed only when there is a transform; a failure has already cleared m_Valid in MakeHeld.
    if (Quarn::Transform* transform = MakeHeld(name, parent, layer, Quarn::Transform::kClassID, gameObject))
        PlaceBuilderTransform(*transform, x, y, z);
    return gameObject;
}

// Gives the object a RectTransform and leaves its placement to the caller.
Object* LevelBuilder::MakeUIObject(const char* name, Object* parent, int32_t layer)
{
    Object* gameObject = nullptr;
    MakeHeld(name, parent, layer, Quarn::UI::RectTransform::kClassID, gameObject);
    return gameObject;
}

void LevelBuilder::Scale(Object* gameObject, float x, float y)
{
    if (gameObject == nullptr)
        return;
    // Depth stays at 1, as the scale is meant for flat objects.
    if (auto* transform = TransformOf(gameObject))
        transform->SetLocalScale({x, y, 1.0f});
}

Object* LevelBuilder::AddComponent(Object* gameObject, int32_t classID)
{
    Object* component = AddBuilderComponent(gameObject, classID);
    // Written so that a success cannot hide an earlier failure.
    m_Valid = m_Valid && component != nullptr;
    return component;
}

AudioSource* LevelBuilder::AddQuietSource(Object* gameObject, AudioClip* clip)
{
    auto* source = static_cast<AudioSource*>(AddComponent(gameObject, AudioSource::kClassID));
    if (source == nullptr)
        return nullptr;
    // Otherwise the source could start playing the moment Finish activates its object.
    source->SetPlayOnAwake(false);
    if (clip != nullptr)
        source->SetClip(clip);
    return source;
}

Object* LevelBuilder::AddCharacterAnimator(Object* gameObject)
{
    auto* animator = static_cast<Animator*>(AddComponent(gameObject, Animator::kClassID));
    // The controller is taken from the script owner, so levels that share scripts share the
    // character's controller too.
    if (animator != nullptr)
        animator->SetRuntimeAnimatorController(m_ScriptOwner->m_CharacterController);
    return animator;
}

// Returns the one script asset of a class, making it on first use. Its position in m_Scripts
// decides its path ID in AddScripts and ReferToScripts, so entries are only ever appended.
MonoScript* LevelBuilder::ScriptFor(const char* className, const char* assembly, const char* nameSpace)
{
    // Passed on whole: the new script, and a cleared m_Valid if the class is missing, belong to
    // the owner and not to this level.
    if (m_ScriptOwner != this)
        return m_ScriptOwner->ScriptFor(className, assembly, nameSpace);
    for (MonoScript* script : m_Scripts)
        if (std::string_view(script->GetScriptClassName().c_str()) == className &&
            std::string_view(script->GetNameSpace().c_str()) == nameSpace)
            return script;
    auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->Init(std::string_view(), className, nameSpace, assembly, false);
    script->SetName(className);
    // A script whose class is not found is still kept. The next request finds it in the list, so
    // the error is logged once for each class.
    if (ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className))
        script->SetClass(klass);
    else
    {
        ErrorString(std::string("Data builder: the game has no class ") + className);
        m_Valid = false;
    }
    m_Scripts.push_back(script);
    return script;
}

// Adds a behaviour of the game's own assembly, without a namespace. When the script owner has a
// class set in m_StandIn, that class is added in place of the requested one and the behaviour is
// noted in m_StandIns. Field writes and calls test for this and pass over it without an error,
// because its class need not have the requested one's fields.
MonoBehaviour* LevelBuilder::AddBehaviour(Object* gameObject, const char* className)
{
    const StandIn& standIn = m_ScriptOwner->m_StandIn;
    if (standIn.className.empty())
        return AddBehaviour(gameObject, className, kGameAssembly, "");
    MonoBehaviour* behaviour =
        AddBehaviour(gameObject, standIn.className.c_str(), standIn.assembly.c_str(), standIn.nameSpace.c_str());
    if (behaviour != nullptr)
        m_StandIns.push_back(behaviour);
    return behaviour;
}

MonoBehaviour* LevelBuilder::AddBehaviour(Object* gameObject, const char* className, const char* assembly,
                                          const char* nameSpace)
{
    MonoScript* script = ScriptFor(className, assembly, nameSpace);
    auto* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // All three are tested together so that one message covers them; a behaviour already produced
    // has no owner yet and is deleted here.
    if (gameObject == nullptr || script == nullptr || behaviour == nullptr)
    {
        ErrorString(std::string("Data builder: cannot add the behaviour ") + className);
        if (behaviour != nullptr)
            Object::DeleteObject(behaviour);
        m_Valid = false;
        return nullptr;
    }
    behaviour->Reset();
    // The script is set before the behaviour joins the object. The field methods below read the
    // managed instance, whose class comes from this script.
    behaviour->SetScript(PPtr<MonoScript>(script));
    static_cast<Quarn::GameObject*>(gameObject)->AddComponentInternal(behaviour);
    return behaviour;
}

namespace
{
/// The class's full name ("System.Single", "QuarnEngine.Transform", "System.Boolean[]").
std::string ClassText(const tollan::Class* klass)
{
    if (klass == nullptr)
        return "nothing";
    // The name is allocated by the runtime and has to be given back with FreeText, so it is copied
    // into `text` first.
    char* name = tollan::GetTypeName(tollan::GetClassType(klass));
    std::string text = name != nullptr ? name : tollan::GetClassName(klass);
    tollan::FreeText(name);
    return text;
}

/// Whether a value of class `written` may be stored where `declared` is: the same class for values, the class or
/// one derived from it for references.
bool Fits(const tollan::Class* declared, const tollan::Class* written)
{
    if (declared == nullptr || written == nullptr)
        return false;
    if (tollan::IsClassValueType(declared))
    {
        // An enumeration's field takes a value of its underlying integer class.
        if (tollan::IsClassEnum(declared))
            return tollan::GetTypeClass(tollan::GetEnumUnderlyingType(declared)) == written;
        return declared == written;
    }
    // The order matters: `written` has to derive from `declared`, not the other way round.
    return tollan::IsClassSubclassOf(written, declared);
}

/// The element slot `index` of a list object and the list's element class; null outside its entries.
struct ListRecord
{
    void* address = nullptr;
    tollan::Class* type = nullptr;
};

// Reads the list's private fields directly, without calling into managed code. An object whose
// class lacks "_items" or "_size" gives an empty record. `index` must not be negative;
// FindDeclared only passes 0 and up.
ListRecord ListElement(tollan::Object* list, int64_t index)
{
    tollan::Class* klass = list != nullptr ? tollan::GetObjectClass(list) : nullptr;
    tollan::Field* items = klass != nullptr ? tollan::FindField(klass, "_items") : nullptr;
    tollan::Field* size = klass != nullptr ? tollan::FindField(klass, "_size") : nullptr;
    if (items == nullptr || size == nullptr)
        return {};
    auto* array = *reinterpret_cast<tollan::Array**>(reinterpret_cast<char*>(list) + tollan::GetFieldOffset(items));
    int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<char*>(list) + tollan::GetFieldOffset(size), sizeof count);
    // The array is often longer than the list's count, as lists grow ahead of need, so the count
    // is the real limit. The array's length is tested as well before the slot's address is taken.
    if (array == nullptr || index >= count || index >= tollan::GetArrayLength(array))
        return {};
    // The declared type of "_items" is an array T[], so its element class is the T of the list.
    return {tollan::GetArrayElementAddress(array, index),
            tollan::GetClassElementClass(tollan::GetTypeClass(tollan::GetFieldType(items)))};
}

// Accepts a null address, which is how a refused field arrives: the Set methods can pass
// FieldAddress's result straight in, and nothing is written.
template <class T>
void WriteLevelField(void* address, const T& value)
{
    if (address != nullptr)
        std::memcpy(address, &value, sizeof(T));
}
} // namespace

// Names a behaviour for error messages, as its class and then its object in quotes; it copes with
// a null behaviour or one without an instance.
std::string LevelBuilder::Describe(MonoBehaviour* behaviour)
{
    tollan::Object* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    std::string text = instance != nullptr ? tollan::GetClassName(tollan::GetObjectClass(instance)) : "a behaviour without an instance";
    const Object* owner = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    return text + " on \"" + (owner != nullptr ? owner->GetName() : "") + "\"";
}

// Follows a field path step by step and returns the address and declared class of its end. Take
// "waves[2].delay": the dot is at 8, so the first name is "waves[2]"; the bracket at 5 gives index
// 2 and cuts the name to "waves". The record's object becomes the new instance, and the search
// goes on at 9 with "delay". An unknown name or record logs, clears m_Valid and gives an empty
// result.
LevelBuilder::DeclaredField LevelBuilder::FindDeclared(MonoBehaviour* behaviour, const char* field)
{
    // An empty result with m_Valid untouched: callers drop the write quietly.
    if (IsStandIn(behaviour))
        return {};
    tollan::Object* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    // "a.b" names the field b of the object the reference field a holds; "a[i]" the i-th record of the list
    // field a.
    const std::string_view path(field);
    size_t start = 0;
    for (;;)
    {
        const size_t dot = path.find('.', start);
        std::string name(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        int64_t index = -1;
        if (const size_t open = name.find('['); open != std::string::npos && name.back() == ']')
        {
            // Parsing stops at the closing bracket, so the digits need no copy of their own.
            index = std::strtoll(name.c_str() + open + 1, nullptr, 10);
            name.resize(open);
        }
        tollan::Field* found = nullptr;
        // Starts at the object's own class and climbs to its parents, so inherited fields are
        // found and the most derived one wins when a name occurs twice.
        for (tollan::Class* at = instance != nullptr ? tollan::GetObjectClass(instance) : nullptr; at != nullptr && found == nullptr;
             at = tollan::GetClassParent(at))
            found = tollan::FindField(at, name.c_str());
        tollan::Class* type = found != nullptr ? tollan::GetTypeClass(tollan::GetFieldType(found)) : nullptr;
        if (type == nullptr)
        {
            ErrorString("Data builder: " + Describe(behaviour) + " has no field " + field);
            m_Valid = false;
            return {};
        }
        char* address = reinterpret_cast<char*>(instance) + tollan::GetFieldOffset(found);
        if (index >= 0)
        {
            // `address` is where the list reference is stored, so it is read once to reach the
            // list object.
            const ListRecord record = ListElement(*reinterpret_cast<tollan::Object**>(address), index);
            if (record.address == nullptr)
            {
                ErrorString("Data builder: " + Describe(behaviour) + " has no record " + field);
                m_Valid = false;
                return {};
            }
            address = static_cast<char*>(record.address);
            type = record.type;
        }
        if (dot == std::string_view::npos)
            return {address, type};
        // Only a reference field holding an object leads further.
        instance = !tollan::IsClassValueType(type) ? *reinterpret_cast<tollan::Object**>(address) : nullptr;
        start = dot + 1;
    }
}

// Reports a class mismatch. Callers return right after it without writing, so the field keeps its
// old value.
void LevelBuilder::Refuse(MonoBehaviour* behaviour, const char* field, const tollan::Class* declared, const std::string& written)
{
    ErrorString("Data builder: " + Describe(behaviour) + ": the field " + field + " is declared " + ClassText(declared) +
                ", not " + written);
    m_Valid = false;
}

// Gives the field's address only when a value of class `written` may be stored there. With
// `reference` set the field must hold a reference, otherwise a value; a mix of the two is refused.
// Writing an int32 to a float field logs that it is declared System.Single, not System.Int32.
void* LevelBuilder::FieldAddress(MonoBehaviour* behaviour, const char* field, const tollan::Class* written, bool reference)
{
    const DeclaredField declared = FindDeclared(behaviour, field);
    if (declared.address == nullptr)
        return nullptr;
    const bool referenceField = !tollan::IsClassValueType(declared.type);
    // A null reference fits any reference field.
    const bool fits = reference ? referenceField && (written == nullptr || Fits(declared.type, written))
                                : !referenceField && Fits(declared.type, written);
    if (!fits)
    {
        Refuse(behaviour, field, declared.type, written != nullptr ? ClassText(written) : std::string("a reference"));
        return nullptr;
    }
    return declared.address;
}

// The array counterpart of FieldAddress. The address is that of the field holding the array, not
// of its elements, so callers build a new array and store it there. A null `element` stands for an
// array of references.
void* LevelBuilder::ArrayAddress(MonoBehaviour* behaviour, const char* field, const tollan::Class* element, tollan::Class** declaredElement)
{
    const DeclaredField declared = FindDeclared(behaviour, field);
    if (declared.address == nullptr)
        return nullptr;
    tollan::Class* fieldElement = tollan::IsClassArray(declared.type) ? tollan::GetClassElementClass(declared.type) : nullptr;
    // An array of references takes any reference class here: its elements are checked one by one.
    const bool fits = fieldElement != nullptr && (element == nullptr ? !tollan::IsClassValueType(fieldElement) : Fits(fieldElement, element));
    if (!fits)
    {
        Refuse(behaviour, field, declared.type, (element != nullptr ? ClassText(element) : std::string("reference")) + "[]");
        return nullptr;
    }
    // Tells SetReferences which class its new array must have.
    if (declaredElement != nullptr)
        *declaredElement = fieldElement;
    return declared.address;
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, float value)
{
    // The pattern of the Set methods: the C++ type picks the managed class to check, and a refused
    // field yields null, which WriteLevelField skips. The value must have the same layout as that
    // class, because it is copied byte for byte.
    WriteLevelField(FieldAddress(behaviour, field, tollan::GetCoreClasses().single, false), value);
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, int32_t value)
{
    // Also the way to set enumeration fields whose underlying class is int32.
    WriteLevelField(FieldAddress(behaviour, field, tollan::GetCoreClasses().int32, false), value);
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, bool value)
{
    WriteLevelField(FieldAddress(behaviour, field, tollan::GetCoreClasses().boolean, false), value);
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, Vector2f value)
{
    WriteLevelField(FieldAddress(behaviour, field, GetCommonScriptingClasses().vector2, false), value);
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, Vector3f value)
{
    WriteLevelField(FieldAddress(behaviour, field, GetCommonScriptingClasses().vector3, false), value);
}

void LevelBuilder::Set(MonoBehaviour* behaviour, const char* field, ColorRGBA value)
{
    WriteLevelField(FieldAddress(behaviour, field, GetCommonScriptingClasses().color, false), value);
}

void LevelBuilder::SetLayers(MonoBehaviour* behaviour, const char* field, uint32_t mask)
{
    // The mask's four bytes are written as the whole LayerMask value. The field must be declared
    // LayerMask; a plain integer field is refused.
    WriteLevelField(FieldAddress(behaviour, field, GetCommonScriptingClasses().layerMask, false), mask);
}

// Stores the managed wrapper of `object`, creating it if needed. A null object clears the field,
// while an object whose wrapper cannot be made is an error and leaves the field alone.
void LevelBuilder::SetReference(MonoBehaviour* behaviour, const char* field, Object* object)
{
    tollan::Object* wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
    if (object != nullptr && wrapper == nullptr)
    {
        ErrorString(std::string("Data builder: no managed form of the object for the field ") + field);
        m_Valid = false;
        return;
    }
    // The wrapper's actual class is what gets checked, so a field of a base class accepts an
    // object of a derived one.
    WriteLevelField(FieldAddress(behaviour, field, wrapper != nullptr ? tollan::GetObjectClass(wrapper) : nullptr, true), wrapper);
}

// Replaces the array in the field with one of the given objects in the same order. Null objects
// stay as null entries, so positions are kept.
void LevelBuilder::SetReferences(MonoBehaviour* behaviour, const char* field, const std::vector<Object*>& objects)
{
    tollan::Class* element = nullptr;
    void* address = ArrayAddress(behaviour, field, nullptr, &element);
    if (address == nullptr)
        return;
    std::vector<tollan::Object*> wrappers;
    for (Object* object : objects)
    {
        tollan::Object* wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
        // The whole list is checked before the array is made, so one unsuitable object leaves the
        // field as it was.
        if (wrapper != nullptr && !Fits(element, tollan::GetObjectClass(wrapper)))
        {
            Refuse(behaviour, field, tollan::GetArrayClass(element), ClassText(tollan::GetObjectClass(wrapper)) + " in the array");
            return;
        }
        wrappers.push_back(wrapper);
    }
    // Made with the field's declared element class, not that of the objects, which also settles
    // the class when the list is empty.
    tollan::Array* array = tollan::NewArray(element, int64_t(wrappers.size()));
    for (size_t i = 0; array != nullptr && i < wrappers.size(); ++i)
        std::memcpy(tollan::GetArrayElementAddress(array, int64_t(i)), &wrappers[i], sizeof wrappers[i]);
    WriteLevelField(address, array);
}

void LevelBuilder::SetText(MonoBehaviour* behaviour, const char* field, const char* text)
{
    void* address = FieldAddress(behaviour, field, tollan::GetCoreClasses().string, true);
    // Tested here already, so that no managed string is created for a refused field.
    if (address != nullptr)
        WriteLevelField(address, tollan::NewString(text));
}

void LevelBuilder::SetTexts(MonoBehaviour* behaviour, const char* field, const std::vector<std::string>& texts)
{
    void* address = ArrayAddress(behaviour, field, tollan::GetCoreClasses().string, nullptr);
    if (address == nullptr)
        return;
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().string, int64_t(texts.size()));
    for (size_t i = 0; array != nullptr && i < texts.size(); ++i)
    {
        // The array holds references, so it is the string's pointer that is copied into the slot.
        tollan::String* text = tollan::NewString(texts[i].c_str());
        std::memcpy(tollan::GetArrayElementAddress(array, int64_t(i)), &text, sizeof text);
    }
    WriteLevelField(address, array);
}

// Calls a managed method by name and parameter count; two overloads with the same count are not
// told apart. `arguments` holds a pointer to each value, and the values need to live only until
// the call returns.
void LevelBuilder::Invoke(MonoBehaviour* behaviour, const char* method, int32_t parameters, void* const* arguments)
{
    if (IsStandIn(behaviour))
        return;
    tollan::Object* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    tollan::Class* klass = instance != nullptr ? tollan::GetObjectClass(instance) : nullptr;
    tollan::Method* found = nullptr;
    // Climbs to the parent classes, so a method the behaviour inherits can be called too.
    for (tollan::Class* at = klass; at != nullptr && found == nullptr; at = tollan::GetClassParent(at))
        found = tollan::FindMethod(at, method, parameters);
    tollan::Object* exception = nullptr;
    // A managed exception comes back through `exception` and does not pass through this code. It
    // counts as a build error, but whatever the method changed before throwing stays changed.
    if (found != nullptr)
        tollan::Invoke(found, instance, arguments, &exception);
    if (found == nullptr || exception != nullptr)
    {
        ErrorString(std::string("Data builder: ") + (found == nullptr ? "no method " : "an exception in ") + method +
                    " of the behaviour " + (klass != nullptr ? tollan::GetClassName(klass) : "without an instance"));
        m_Valid = false;
    }
}

void LevelBuilder::Call(MonoBehaviour* behaviour, const char* method)
{
    Invoke(behaviour, method, 0, nullptr);
}

void LevelBuilder::Call(MonoBehaviour* behaviour, const char* method, Vector2f point)
{
    // The address of the local copy is enough, as Invoke finishes before it goes out of scope.
    void* arguments[] = {&point};
    Invoke(behaviour, method, 1, arguments);
}

void LevelBuilder::Call(MonoBehaviour* behaviour, const char* method, int32_t number)
{
    void* arguments[] = {&number};
    Invoke(behaviour, method, 1, arguments);
}

// Fills a list field with `count` new records, each built by its default constructor. It has to
// come before any write to a path such as "waves[2].delay", which needs the record to exist;
// calling it again replaces the list and its records. A count of 0 gives an empty list, not a null
// one.
void LevelBuilder::AddRecords(MonoBehaviour* behaviour, const char* field, int32_t count)
{
    const DeclaredField declared = FindDeclared(behaviour, field);
    if (declared.address == nullptr)
        return;
    // A class counts as a list here when it has both "_items" and "_size"; each later lookup
    // depends on the one before, so a miss ends in a null `element`.
    tollan::Field* items = !tollan::IsClassValueType(declared.type) ? tollan::FindField(declared.type, "_items") : nullptr;
    tollan::Field* size = items != nullptr ? tollan::FindField(declared.type, "_size") : nullptr;
    tollan::Class* element =
        size != nullptr ? tollan::GetClassElementClass(tollan::GetTypeClass(tollan::GetFieldType(items))) : nullptr;
    // Records must be objects: FindDeclared follows a record by reading a reference out of its
    // slot.
    if (element == nullptr || tollan::IsClassValueType(element) || count < 0)
    {
        Refuse(behaviour, field, declared.type, "a list of records");
        return;
    }
    // Only allocated, with no constructor run, which is why both the items and the count have to
    // be set below.
    tollan::Object* list = tollan::NewObject(declared.type);
    // The list's fields are set here: its items, then its count.
    tollan::Array* array = list != nullptr ? tollan::NewArray(element, count) : nullptr;
    for (int32_t i = 0; array != nullptr && i < count; ++i)
    {
        tollan::Object* record = tollan::NewObject(element);
        // Returning here leaves the field untouched, because the new list is stored only at the
        // very end.
        if (record == nullptr || !tollan::RunDefaultConstructor(record))
        {
            Refuse(behaviour, field, declared.type, "records without a constructor");
            return;
        }
        std::memcpy(tollan::GetArrayElementAddress(array, i), &record, sizeof record);
    }
    if (array == nullptr)
    {
        Refuse(behaviour, field, declared.type, "a list that could not be made");
        return;
    }
    // The array's length equals the count, so the list starts out full, with no spare slots.
    std::memcpy(reinterpret_cast<char*>(list) + tollan::GetFieldOffset(items), &array, sizeof array);
    std::memcpy(reinterpret_cast<char*>(list) + tollan::GetFieldOffset(size), &count, sizeof count);
    WriteLevelField(declared.address, list);
}

// Stores a new array of `count` booleans, all equal to `value`.
void LevelBuilder::SetFlags(MonoBehaviour* behaviour, const char* field, int32_t count, bool value)
{
    void* address = ArrayAddress(behaviour, field, tollan::GetCoreClasses().boolean, nullptr);
    if (address == nullptr)
        return;
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().boolean, count);
    for (int32_t i = 0; array != nullptr && i < count; ++i)
        std::memcpy(tollan::GetArrayElementAddress(array, i), &value, sizeof value);
    WriteLevelField(address, array);
}

void LevelBuilder::KeepInactive(Object* gameObject)
{
    // Only noted here; Finish reads the list, so this must be called before it.
    m_Inactive.push_back(gameObject);
}

// Activates the objects once the level is complete. Calling it earlier would wake behaviours whose
// fields and references are not yet written.
void LevelBuilder::Finish()
{
    for (Object* go : m_GameObjects)
        if (std::find(m_Inactive.begin(), m_Inactive.end(), go) == m_Inactive.end())
            static_cast<Quarn::GameObject*>(go)->SetActive(true);
}

Object* LevelBuilder::Find(const char* name) const
{
    return FindBuilderGameObject(m_GameObjects, name);
}

// Null for a null object. Static in use: it reads nothing of the level, so it works for objects of
// other builders as well.
Quarn::Transform* LevelBuilder::TransformOf(Object* gameObject)
{
    return gameObject != nullptr ? static_cast<Quarn::Transform*>(static_cast<Quarn::GameObject*>(gameObject)->FindTransform())
                                 : nullptr;
}

// Registers the scripts this builder owns. For a level that borrows its scripts the list is empty,
// and the owner has to be registered instead.
void LevelBuilder::AddToScriptManager(MonoManager& manager) const
{
    for (MonoScript* script : m_Scripts)
        manager.RegisterScript(script);
    if (!m_Scripts.empty())
        NameScriptAssembly(manager, kGameAssembly);
}

// Numbers the scripts in list order, so the third gets kFirstGameScriptPathID + 2. Run it on the
// script owner after each sharing level has its behaviours; a script made later would not be in
// the file.
void LevelBuilder::AddScripts(SerializedFileWriter& assets) const
{
    int64_t pathID = kFirstGameScriptPathID;
    for (MonoScript* script : m_Scripts)
        assets.AddObject(pathID++, *script);
}

// Lets a scene refer to the owner's scripts in their own file. The path IDs are counted the same
// way as in AddScripts, and the two must stay in step or behaviours would point at the wrong
// script.
void LevelBuilder::ReferToScripts(SerializedFileWriter& scene, int32_t& externals, int32_t scriptsFileID) const
{
    const std::vector<MonoScript*>& scripts = m_ScriptOwner->m_Scripts;
    if (scripts.empty())
        return;
    // Zero or less means the scene does not list the scripts' file yet. It is added, and the
    // raised count is its file ID: with 2 externals before, the scripts get 3. The caller's count
    // is updated through the reference.
    if (scriptsFileID <= 0)
    {
        scene.AddExternal(SceneScriptObjects::kScriptsFile);
        scriptsFileID = ++externals;
    }
    const int32_t fileID = scriptsFileID;
    int64_t pathID = kFirstGameScriptPathID;
    for (MonoScript* script : scripts)
        scene.MapInstanceID(script->GetInstanceID(), fileID, pathID++);
}

// Marks a root, and with it everything below it, to be left out of the scene by AddSceneObjects. A
// child is refused because membership is decided by an object's topmost parent. Marking the same
// root twice has no further effect.
void LevelBuilder::StoreAsResource(Object* gameObject)
{
    if (gameObject == nullptr)
        return;
    if (std::find(m_Roots.begin(), m_Roots.end(), gameObject) == m_Roots.end())
    {
        ErrorString("Data builder: only a root game object is stored as a resource");
        m_Valid = false;
        return;
    }
    if (std::find(m_Stored.begin(), m_Stored.end(), gameObject) == m_Stored.end())
        m_Stored.push_back(gameObject);
}

// Collects the objects under one given root, or under all stored roots when `root` is null. The
// result keeps the order of m_GameObjects and includes the roots themselves. With nothing stored
// it is empty, whatever root is asked for.
std::vector<Object*> LevelBuilder::GetStoredObjects(const Object* root) const
{
    std::vector<Object*> stored;
    if (m_Stored.empty())
        return stored;
    for (Object* object : m_GameObjects)
    {
        // The root at the top of the object's parent chain.
        const auto* transform = TransformOf(object);
        while (transform != nullptr && transform->GetParent() != nullptr)
            transform = transform->GetParent();
        // An object without a transform has no parent chain and counts as its own top.
        const Object* top = transform != nullptr ? transform->GetGameObjectPtr() : object;
        if (root != nullptr ? top == root : std::find(m_Stored.begin(), m_Stored.end(), top) != m_Stored.end())
            stored.push_back(object);
    }
    return stored;
}

// Writes the level's objects except those stored as resources. The filter keeps their order, so
// path IDs follow the order of m_GameObjects with the stored ones closed up.
int64_t LevelBuilder::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    // With nothing stored the filter would keep every object, so the list is passed on as it is.
    if (m_Stored.empty())
        return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
    const std::vector<Object*> stored = GetStoredObjects();
    std::vector<Object*> inScene;
    for (Object* object : m_GameObjects)
        if (std::find(stored.begin(), stored.end(), object) == stored.end())
            inScene.push_back(object);
    return AddBuilderGameObjects(scene, inScene, firstPathID);
}
