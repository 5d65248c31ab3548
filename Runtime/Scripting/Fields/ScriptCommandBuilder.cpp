/*
 * Turns the serializable fields of a managed class into one flat list of commands, with runners
 * taken from the caller's table. BuildScriptCommands handles base classes first, then the class's
 * own fields: ShouldSerializeField decides whether a field takes part, AddFieldCommands or
 * AddArrayFieldCommands picks its value kind through SelectScriptValueKind, and a field of a
 * serializable class recurses one level deeper. Nested commands stand directly behind their header
 * command, whose nestedCount covers them. The list's depthErrorReported flag is passed down and
 * back up, so one build logs the depth limit at most once.
 */
#include "Runtime/Scripting/Fields/ScriptCommandBuilder.h"

#include <cstring>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace
{
// What is known about one field while its commands are built. BuildScriptCommands fills it from
// the runtime, except for metaFlags, which ShouldSerializeField sets; the Add functions then only
// read it.
struct FieldBuildInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    ScriptingTypePtr fieldType = nullptr;
    int32_t typeKind = 0;
    uint32_t attributes = 0;
    const char* name = "";
    ScriptTransferKey key = 0;
    int32_t metaFlags = 0;
    // The level of the class that declares the field; the contents of a nested field are built at
    // depth + 1.
    int32_t depth = 0;
};

// Prefers the class the manager has already resolved and searches the core library when there is
// no manager or its entry is empty.
ScriptingClassPtr MulticastDelegateClass()
{
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        if (ScriptingClassPtr klass = manager->GetCoreScriptingClasses().multicastDelegate)
            return klass;
    return FindScriptingClassInImage(GetCoreLibraryImage(), "System", "MulticastDelegate");
}

bool IsEngineObjectClass(ScriptingClassPtr klass)
{
    ScriptingClassPtr object = GetCommonScriptingClasses().object;
    return object != nullptr && klass != nullptr && IsScriptingClassSubclassOf(klass, object);
}

// Gives "Game::Item" for a class in namespace Game and plain "Item" for one in the global
// namespace.
std::string QualifiedClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = GetScriptingClassNamespace(klass);
    if (nameSpace == nullptr || nameSpace[0] == '\0')
        return GetScriptingClassName(klass);
    return FormatString("%s::%s", nameSpace, GetScriptingClassName(klass));
}

// Logs the depth error once per list. The class named is the one declaring the field that was cut
// off, not the field's own class.
void ReportDepthLimit(ScriptCommandList& list, ScriptingClassPtr klass)
{
    if (list.depthErrorReported)
        return;
    list.depthErrorReported = true;
    InstanceID context = kInstanceIDNone;
    // The script is looked up on the main thread only; elsewhere the message is still logged, but
    // without an object to point to.
    if (IsMainThread())
        if (ScriptingManager* manager = GetScriptingManagerPtr())
            if (MonoScript* script = manager->FindScriptForClass(klass))
                context = script->GetInstanceID();
    ErrorStringObject(FormatString("Serialization depth limit exceeded at '%s'. There may be an object composition "
                                   "cycle in one or more of your serialized classes.",
                                   QualifiedClassName(klass).c_str()),
                      context);
}

// Decides whether a field gets commands. The exclusions come before the access checks, so neither
// being public nor carrying an attribute brings an excluded field back.
bool ShouldSerializeField(ScriptCommandList& list, ScriptingClassPtr declaringClass, FieldBuildInfo& info)
{
    info.metaFlags = kScriptFieldMetaFlags;
    if ((info.attributes & (tollan::kFieldStatic | tollan::kFieldInitOnly | tollan::kFieldNotSerialized)) != 0)
        return false;
    if (info.typeKind == tollan::kTypeClass)
    {
        ScriptingClassPtr multicast = MulticastDelegateClass();
        if (multicast != nullptr && IsScriptingClassSubclassOf(info.fieldClass, multicast))
            return false;
        // A class with a field of its own type would recurse without end: "Node next" inside Node
        // gets no command. Engine objects are exempt because they are stored as references and not
        // expanded.
        if (info.fieldClass == declaringClass && !IsEngineObjectClass(info.fieldClass))
            return false;
    }
    // Stops the cycles the check above cannot see, such as a List of Node inside Node, or two
    // classes that hold each other. Numbers, strings and structs still pass at the limit, since a
    // struct cannot contain itself; class fields inside such a struct are tested in their turn.
    if (info.depth >= kMaxScriptFieldDepth && (info.typeKind == tollan::kTypeClass || IsArrayOrList(info.fieldClass)))
    {
        ReportDepthLimit(list, declaringClass);
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if ((info.attributes & tollan::kFieldAccessMask) == tollan::kFieldPublic)
        return true;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The attribute is looked for on the class that declares the field, so each class of a
    // hierarchy is asked for its own private fields.
    if (common.serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(declaringClass, common.serializePrivateVariables))
        return true;
    return common.serializeField != nullptr && ScriptingFieldHasAttribute(info.field, common.serializeField);
}

// Adds an empty command and returns it. The reference holds only until the next append, which may
// move the storage.
ScriptFieldCommand& AppendCommand(ScriptCommandList& list)
{
    // The capacity doubles when full (0, 1, 2, 4, 8), so a long list is not moved on each append.
    if (list.commands.size() == list.commands.capacity())
        list.commands.reserve(list.commands.capacity() == 0 ? 1 : list.commands.capacity() * 2);
    list.commands.push_back(ScriptFieldCommand{});
    return list.commands.back();
}

// Copies the nested commands in order. The two lists must be different ones, because appending can
// move the storage being read.
void AppendList(ScriptCommandList& list, const ScriptCommandList& nested)
{
    for (const ScriptFieldCommand& command : nested.commands)
        AppendCommand(list) = command;
}

// Fills in what all field commands share. The value class and kind start as the field's own; for
// arrays and lists the caller replaces them with those of the element.
void InitScriptFieldHeader(ScriptFieldCommand& command, const FieldBuildInfo& info)
{
    command = ScriptFieldCommand{};
    command.field = info.field;
    command.name = info.name;
    command.fieldClass = info.fieldClass;
    command.typeName = GetScriptingClassName(info.fieldClass);
    command.typeKind = info.typeKind;
    command.offset = GetScriptingFieldOffset(info.field);
    command.metaFlags = info.metaFlags;
    command.valueClass = info.fieldClass;
    command.valueTypeKind = info.typeKind;
}

int32_t ClassTypeKind(ScriptingClassPtr klass)
{
    return GetScriptingTypeKind(GetScriptingClassType(klass));
}

// Bool shares the UInt8 value kind with byte, and char shares UInt16 with ushort, so an extra flag
// keeps each pair apart in the metadata.
int32_t MetaFlagsOf(ScriptValueKind kind, int32_t typeKind)
{
    int32_t flags = kScriptFieldMetaFlags;
    if (kind == ScriptValueKind::kUInt8 && typeKind == tollan::kTypeBoolean)
        flags |= kScriptBoolMetaFlag;
    if (kind == ScriptValueKind::kUInt16 && typeKind == tollan::kTypeChar)
        flags |= kScriptCharMetaFlag;
    return flags;
}

// Adds the commands of an array or List field: one command for simple elements, or a header
// followed by the element class's commands. A field whose elements cannot be stored adds nothing.
void AddArrayFieldCommands(const ScriptKindTable& table, ScriptCommandList& list, const FieldBuildInfo& info)
{
    ScriptingFieldPtr itemsField = nullptr;
    ScriptingTypePtr arrayType = info.fieldType;
    // A List is handled through its inner items array: the element type comes from that field,
    // which is also kept in the command so that the runner can reach the array.
    if (IsScriptingGenericList(info.fieldClass))
    {
        itemsField = GetScriptingListItemsField(info.fieldClass);
        if (itemsField == nullptr)
            return;
        arrayType = GetScriptingFieldType(itemsField);
    }
    ScriptingClassPtr element = GetScriptingClassOrElementClass(arrayType);
    // Arrays of arrays and lists of lists, such as int[][], are left out.
    if (element == nullptr || IsArrayOrList(element))
        return;
    const int32_t elementKind = ClassTypeKind(element);

    ScriptFieldCommand command;
    InitScriptFieldHeader(command, info);
    command.run = table.arrayRunner;
    command.valueClass = element;
    command.valueTypeKind = elementKind;
    command.listItemsField = itemsField;
    command.elementSize = GetScriptingArrayElementSize(element);
    if (command.elementSize <= 0)
        return;

    bool holdsReferences = false;
    const ScriptValueKind kind = SelectScriptValueKind(element, elementKind, info.field, holdsReferences);
    if (kind != ScriptValueKind::kNone)
    {
        // A references-only build drops elements that can hold no reference, such as ints, and
        // keeps object references and GUI styles.
        if (IsReferencesOnly(info.key) && !holdsReferences)
            return;
        command.valueKind = kind;
        // Only the extra bool or char bit is taken from the element; the base flags are the
        // field's own.
        command.metaFlags = info.metaFlags | (MetaFlagsOf(kind, elementKind) & ~kScriptFieldMetaFlags);
        command.elementRun = table.element[int(kind)];
        // A table without a runner for this kind leaves the field out.
        if (command.elementRun != nullptr)
            AppendCommand(list) = command;
        return;
    }
    if ((elementKind != tollan::kTypeValueType && elementKind != tollan::kTypeClass) || !IsSerializableClass(element))
        return;
    ScriptCommandList nested;
    // The nested list starts with the flag already set if an error was logged, and hands it back
    // afterwards; otherwise each nested class could log the limit again.
    nested.depthErrorReported = list.depthErrorReported;
    BuildScriptCommands(table, element, nested, info.depth + 1, info.key, true);
    list.depthErrorReported = nested.depthErrorReported;
    if (IsReferencesOnly(info.key) && nested.commands.empty())
        return;
    command.elementRun = table.nestedArrayRunner;
    // Counts the commands at all deeper levels, not just the direct fields. An element class with
    // an int and a struct of two floats gives 1 + 1 + 2 = 4.
    command.nestedCount = int32_t(nested.commands.size());
    command.elementClassName = GetScriptingClassName(element);
    AppendCommand(list) = command;
    AppendList(list, nested);
}

// Adds the commands of one field: arrays and lists go to AddArrayFieldCommands, a known value kind
// becomes a single command, and a serializable class or struct becomes a header with its contents
// behind it. Other fields add nothing.
void AddFieldCommands(const ScriptKindTable& table, ScriptCommandList& list, const FieldBuildInfo& info)
{
    if (IsArrayOrList(info.fieldClass))
    {
        AddArrayFieldCommands(table, list, info);
        return;
    }
    ScriptFieldCommand command;
    InitScriptFieldHeader(command, info);
    bool holdsReferences = false;
    const ScriptValueKind kind = SelectScriptValueKind(info.fieldClass, info.typeKind, info.field, holdsReferences);
    if (kind != ScriptValueKind::kNone)
    {
        command.valueKind = kind;
        command.metaFlags = MetaFlagsOf(kind, info.typeKind);
        command.run = table.value[int(kind)];
        if (command.run != nullptr && !(IsReferencesOnly(info.key) && !holdsReferences))
            AppendCommand(list) = command;
        return;
    }
    if ((info.typeKind != tollan::kTypeValueType && info.typeKind != tollan::kTypeClass) ||
        !IsSerializableClass(info.fieldClass))
        return;
    // The contents are built into a list of their own first, because the header must precede them
    // and needs their number.
    ScriptCommandList nested;
    nested.depthErrorReported = list.depthErrorReported;
    BuildScriptCommands(table, info.fieldClass, nested, info.depth + 1, info.key, true);
    list.depthErrorReported = nested.depthErrorReported;
    // Without this a references-only list would keep headers of classes that have nothing to
    // visit.
    if (IsReferencesOnly(info.key) && nested.commands.empty())
        return;
    command.run = table.nestedRunner;
    command.nestedCount = int32_t(nested.commands.size());
    AppendCommand(list) = command;
    AppendList(list, nested);
}

// Adds the command that calls OnBeforeSerialize or OnAfterDeserialize on the object. Tables
// without a callback runner get none.
void AddSerializationCallbackCommand(const ScriptKindTable& table, ScriptingClassPtr klass, ScriptCommandList& list,
                                     bool before)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingMethodPtr method = before ? common.iSerializationCallbackReceiverOnBeforeSerialize
                                       : common.iSerializationCallbackReceiverOnAfterDeserialize;
    if (method == nullptr || table.callbackRunner == nullptr)
        return;
    // The interface method has to be resolved to the class's implementation, and that look-up
    // takes an object, so an instance is created just for it.
    ScriptingObjectPtr probe = NewScriptingObject(klass);
    ScriptingMethodPtr resolved = probe != nullptr ? GetScriptingVirtualMethod(probe, method) : nullptr;
    if (resolved == nullptr)
        return;
    ScriptFieldCommand& command = AppendCommand(list);
    command = ScriptFieldCommand{};
    command.run = table.callbackRunner;
    command.name = GetScriptingMethodName(resolved);
    command.callbackMethod = resolved;
    command.isBefore = before ? 1 : 0;
    command.isAfter = before ? 0 : 1;
}

bool ImplementsCallbacks(ScriptingClassPtr klass)
{
    ScriptingClassPtr receiver = GetCommonScriptingClasses().iSerializationCallbackReceiver;
    return receiver != nullptr && IsScriptingClassSubclassOf(klass, receiver);
}
} // namespace

// The GUI style class belongs to the IMGUI module; without the module it is null, and no field is
// then taken for a style.
ScriptingClassPtr GetGUIStyleScriptingClass()
{
    IIMGUI* module = GetIIMGUI();
    return module != nullptr ? module->GetGUIStyleScriptingClass() : nullptr;
}

bool IsArrayOrList(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    // The kind matches single-dimension arrays only; a field of type int[,] is not treated as an
    // array here.
    return ClassTypeKind(klass) == tollan::kTypeSZArray || IsScriptingGenericList(klass);
}

// Tells whether a class may be expanded field by field: marked serializable, concrete, not an open
// generic definition, and from an assembly that scripts are loaded from. Core library types are
// refused even when they are marked serializable.
bool IsSerializableClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const uint32_t flags = GetScriptingClassFlags(klass);
    if ((flags & tollan::kClassSerializable) == 0 || (flags & (tollan::kClassAbstract | tollan::kClassInterface)) != 0)
        return false;
    if (IsScriptingClassGenericDefinition(klass))
        return false;
    ScriptingImagePtr image = GetScriptingClassImage(klass);
    if (image == nullptr || image == GetCoreLibraryImage())
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    // With a manager the image must be one of its assemblies; without one any image outside the
    // core library is accepted.
    return manager == nullptr || manager->GetAssemblyIndex(image) >= 0;
}

// Maps a type to the way its value is stored; kNone means it has no direct form, and callers then
// try to expand it as a class. holdsReferences is set on every path, and is true only for GUI
// styles and object references.
ScriptValueKind SelectScriptValueKind(ScriptingClassPtr klass, int32_t typeKind, ScriptingFieldPtr field,
                                      bool& holdsReferences)
{
    holdsReferences = false;
    // Enumerations first: the runtime may report an enumeration's type by its underlying kind.
    if (klass != nullptr && IsScriptingClassEnum(klass))
    {
        // Only enumerations over int and byte are stored; one over short, for example, logs an
        // error and gives kNone.
        const int32_t underlying = GetScriptingTypeKind(GetScriptingEnumUnderlyingType(klass));
        if (underlying == tollan::kTypeInt32)
            return ScriptValueKind::kSInt32;
        if (underlying == tollan::kTypeUInt8)
            return ScriptValueKind::kUInt8;
        ErrorString(UnsupportedEnumTypeMessage(field));
        return ScriptValueKind::kNone;
    }
    switch (typeKind)
    {
    case tollan::kTypeBoolean: return ScriptValueKind::kUInt8;
    case tollan::kTypeChar: return ScriptValueKind::kUInt16;
    case tollan::kTypeInt8: return ScriptValueKind::kSInt8;
    case tollan::kTypeUInt8: return ScriptValueKind::kUInt8;
    case tollan::kTypeInt16: return ScriptValueKind::kSInt16;
    case tollan::kTypeUInt16: return ScriptValueKind::kUInt16;
    case tollan::kTypeInt32: return ScriptValueKind::kSInt32;
    case tollan::kTypeUInt32: return ScriptValueKind::kUInt32;
    case tollan::kTypeInt64: return ScriptValueKind::kSInt64;
    case tollan::kTypeUInt64: return ScriptValueKind::kUInt64;
    case tollan::kTypeSingle: return ScriptValueKind::kSingle;
    case tollan::kTypeDouble: return ScriptValueKind::kDouble;
    case tollan::kTypeString: return ScriptValueKind::kString;
    default: break;
    }
    if (klass == nullptr)
        return ScriptValueKind::kNone;
    const CommonScriptingClasses& c = GetCommonScriptingClasses();
    const struct
    {
        ScriptingClassPtr klass;
        ScriptValueKind kind;
    } engineStructs[] = {
        {c.vector3, ScriptValueKind::kVector3},       {c.vector2, ScriptValueKind::kVector2},
        {c.vector4, ScriptValueKind::kVector4},       {c.rect, ScriptValueKind::kRect},
        {c.quaternion, ScriptValueKind::kQuaternion}, {c.matrix4x4, ScriptValueKind::kMatrix4x4},
        {c.bounds, ScriptValueKind::kBounds},         {c.color, ScriptValueKind::kColor},
        {c.color32, ScriptValueKind::kColor32},       {c.layerMask, ScriptValueKind::kLayerMask},
    };
    // These structs are matched by exact class, before a caller could expand them as ordinary
    // serializable structs.
    for (const auto& entry : engineStructs)
        if (entry.klass != nullptr && klass == entry.klass)
            return entry.kind;
    if (c.animationCurve != nullptr && klass == c.animationCurve)
        return ScriptValueKind::kAnimationCurve;
    if (c.gradient != nullptr && klass == c.gradient)
        return ScriptValueKind::kGradient;
    if (c.rectOffset != nullptr && klass == c.rectOffset)
        return ScriptValueKind::kRectOffset;
    if (ScriptingClassPtr style = GetGUIStyleScriptingClass(); style != nullptr && klass == style)
    {
        holdsReferences = true;
        return ScriptValueKind::kGUIStyle;
    }
    // Any class derived from the engine's Object is stored as a reference, so its own fields are
    // not visited from here.
    if (typeKind == tollan::kTypeClass && IsEngineObjectClass(klass))
    {
        holdsReferences = true;
        return ScriptValueKind::kObjectReference;
    }
    return ScriptValueKind::kNone;
}

// Appends the commands of a class to the list. For B derived from A derived from MonoBehaviour the
// order is B's before callback, A's fields, B's fields, B's after callback.
void BuildScriptCommands(const ScriptKindTable& table, ScriptingClassPtr klass, ScriptCommandList& list,
                         int32_t depth, ScriptTransferKey key, bool topLevel)
{
    if (klass == nullptr)
        return;
    // The recursion into a base class passes false, so an object gets one pair of callbacks around
    // all its fields, and not one pair per class. Nested classes pass true and get their own pair.
    const bool callbacks = topLevel && ImplementsCallbacks(klass);
    if (callbacks)
        AddSerializationCallbackCommand(table, klass, list, true);

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    ScriptingClassPtr parent = GetScriptingParentClass(klass);
    // The walk ends at the engine's base classes and at the core library, whose fields are not
    // script data. Depth stays the same, since inherited fields belong to the same object.
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject &&
        parent != common.object && GetScriptingClassImage(parent) != GetCoreLibraryImage())
        BuildScriptCommands(table, parent, list, depth, key, false);

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    GetScriptingClassFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        FieldBuildInfo info;
        info.field = field;
        info.fieldType = GetScriptingFieldType(field);
        info.fieldClass = GetScriptingClassFromType(info.fieldType);
        info.typeKind = GetScriptingTypeKind(info.fieldType);
        info.attributes = GetScriptingFieldFlags(field);
        info.name = GetScriptingFieldName(field);
        info.key = key;
        info.depth = depth;
        // The class passed is the one being walked, so the self-type and attribute checks apply to
        // the field's declaring class even when a derived class started the build.
        if (ShouldSerializeField(list, klass, info))
            AddFieldCommands(table, list, info);
    }
    // This has to come after all fields, so that the after callback sees an object whose fields
    // have already been handled.
    if (callbacks)
        AddSerializationCallbackCommand(table, klass, list, false);
}
