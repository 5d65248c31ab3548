// Queries on managed classes and their images: lookup in an image, names, the base chain, layout, kinds,
// attributes, members, generic lists and the conversions between a class, its type and its System.Type
// object.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// The class of that namespace and name in the image; null when absent.
ScriptingClassPtr FindScriptingClassInImage(ScriptingImagePtr image, const char* nameSpace, const char* name);
/// The class's name without namespace; "" for null.
const char* GetScriptingClassName(ScriptingClassPtr klass);
/// The class's namespace, "" for the global namespace and for null.
const char* GetScriptingClassNamespace(ScriptingClassPtr klass);
/// Base class; null at the root and for null.
ScriptingClassPtr GetScriptingParentClass(ScriptingClassPtr klass);
/// Enclosing class of a nested class; null otherwise.
ScriptingClassPtr GetScriptingDeclaringClass(ScriptingClassPtr klass);
ScriptingImagePtr GetScriptingClassImage(ScriptingClassPtr klass);
/// File name of the class's image ("QuarnEngine.dll"); "" for null.
const char* GetScriptingClassImageName(ScriptingClassPtr klass);
/// Assembly name of the class's image: its file name without the extension ("QuarnEngine"); "" for null.
const char* GetScriptingClassAssemblyName(ScriptingClassPtr klass);
/// The core library image "mscorlib.dll".
ScriptingImagePtr GetCoreLibraryImage();
/// File name of an image; "" for null.
const char* GetScriptingImageName(ScriptingImagePtr image);

/// The type of a class, and the class of a type (null for null).
ScriptingTypePtr GetScriptingClassType(ScriptingClassPtr klass);
ScriptingClassPtr GetScriptingClassFromType(ScriptingTypePtr type);
/// The class of a type, or of its elements for an array type.
ScriptingClassPtr GetScriptingClassOrElementClass(ScriptingTypePtr type);
/// The class a managed System.Type object describes; null for null.
ScriptingClassPtr GetScriptingClassFromSystemType(ScriptingObjectPtr typeObject);
/// The System.Type object of a type; null for null.
ScriptingObjectPtr GetScriptingSystemTypeObject(ScriptingTypePtr type);
/// The System.Type object of a class's type; null for null.
ScriptingObjectPtr GetScriptingTypeObject(ScriptingClassPtr klass);

/// Type attribute bits (0x20 interface, 0x80 abstract, 0x2000 serializable); 0 for null.
uint32_t GetScriptingClassFlags(ScriptingClassPtr klass);
/// Bytes of an instance, header included; 0 for null.
int32_t GetScriptingClassInstanceSize(ScriptingClassPtr klass);
/// The element size the runtime stores for a class; for an array class, the size of one element.
int32_t GetScriptingClassElementSize(ScriptingClassPtr klass);
bool IsScriptingClassValueType(ScriptingClassPtr klass);
bool IsScriptingClassEnum(ScriptingClassPtr klass);
bool IsScriptingClassAbstract(ScriptingClassPtr klass);
bool IsScriptingClassInterface(ScriptingClassPtr klass);
/// An open generic definition.
bool IsScriptingClassGenericDefinition(ScriptingClassPtr klass);
/// A constructed generic class.
bool IsScriptingClassGenericInstance(ScriptingClassPtr klass);
/// True when `parent` is the class itself or a base on its chain (interfaces not counted).
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr parent);
/// True when `klass` is `base`, derives from it or implements it; false when either is null.
bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
/// True when the class carries a custom attribute of `attributeClass` (or of a class derived from it).
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
/// Underlying type of an enumeration; null for other classes.
ScriptingTypePtr GetScriptingEnumUnderlyingType(ScriptingClassPtr klass);

/// Append the class's own methods or fields (not inherited ones) in declaration order.
void GetScriptingClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& methods);
void GetScriptingClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& fields);
/// The class's own field of that name; null when absent.
ScriptingFieldPtr GetScriptingClassField(ScriptingClassPtr klass, const char* name);

/// True when the class lives in the core library image and is the generic list class (or a list of it).
bool IsScriptingGenericList(ScriptingClassPtr klass);
/// The element array field of a generic list class (its first instance field of array type); null for other
/// classes.
ScriptingFieldPtr GetScriptingListItemsField(ScriptingClassPtr klass);
