#include "Platform/Tollan/CoreLibrary.h"

#include <mutex>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/AppDomain.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Library/Diagnostics.h"
#include "Platform/Tollan/Library/EnumText.h"
#include "Platform/Tollan/Library/MathLibrary.h"
#include "Platform/Tollan/Library/Random.h"
#include "Platform/Tollan/Library/Stack.h"
#include "Platform/Tollan/Library/StringBuilder.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Internal/Images.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Reflection.h"

namespace tollan
{
namespace
{
CoreClasses gCore{};
/// Set while the building thread fills gCore, so the builders it uses read the classes made so far.
thread_local bool tBuildingCore = false;

/// The C++ face of System.Object's own methods.
struct CoreObject : Object
{
    void Finalize() {}
    String* ToString() { return ObjectToString(this); }
    bool Equals(Object* other) { return this == other; }
    int32_t GetHashCode() { return ObjectIdentityHash(this); }
};

/// The C++ face of System.Exception's own members.
struct CoreException : ExceptionObject
{
    void Construct() {}
    void ConstructWithMessage(String* text) { message = text; }
    void ConstructWithInner(String* text, ExceptionObject* inner)
    {
        message = text;
        innerException = inner;
    }
    String* GetMessage() { return message; }
    String* GetStackTrace() { return stackTrace; }
    ExceptionObject* GetInnerException() { return innerException; }
    String* ToString() { return ExceptionToString(this); }
};

constexpr uint32_t kSerializableSealed = kClassPublic | kClassSerializable | kClassSealed;
constexpr uint32_t kInterface = kClassPublic | kClassInterface | kClassAbstract;
constexpr uint32_t kAbstractMethod = kMethodPublic | kMethodVirtual | kMethodAbstract | kMethodNewSlot;

Class* Primitive(Image* image, const char* name, int32_t kind, int32_t size)
{
    Class* klass = ClassBuilder(image, "System", name).Parent(gCore.valueType).Flags(kSerializableSealed).ValueSize(size);
    klass->type.kind = kind;
    klass->byRefType.kind = kind;
    klass->alignment = size > 0 ? size : 1;
    return klass;
}

Class* Interface(Image* image, const char* nameSpace, const char* name)
{
    return ClassBuilder(image, nameSpace, name).Flags(kInterface);
}

Class* ExceptionClass(Image* image, const char* nameSpace, const char* name, Class* parent)
{
    return ClassBuilder(image, nameSpace, name).Parent(parent).Flags(kClassSerializable);
}

void AbstractMethod(Class* klass, const char* name, Class* result, std::initializer_list<Class*> params = {})
{
    MethodBuilder(klass, name).Flags(kAbstractMethod).Returns(result).Params(params);
}

void BuildCoreLibrary()
{
    tBuildingCore = true;
    Image* image = RegisterImageUnchecked("mscorlib.dll");
    CoreClasses& c = gCore;

    c.object = ClassBuilder(image, "System", "Object").Flags(kClassSerializable);
    c.object->parent = nullptr;
    c.object->type.kind = kTypeObject;
    c.object->byRefType.kind = kTypeObject;
    c.valueType = ClassBuilder(image, "System", "ValueType").Flags(kClassSerializable | kClassAbstract);
    // System.Enum derives from ValueType without being a value class itself.
    c.enumClass = ClassBuilder(image, "System", "Enum").Flags(kClassSerializable | kClassAbstract);
    c.enumClass->parent = c.valueType;

    c.voidClass = Primitive(image, "Void", kTypeVoid, 0);
    c.boolean = Primitive(image, "Boolean", kTypeBoolean, 1);
    c.charClass = Primitive(image, "Char", kTypeChar, 2);
    c.sbyte = Primitive(image, "SByte", kTypeInt8, 1);
    c.byte = Primitive(image, "Byte", kTypeUInt8, 1);
    c.int16 = Primitive(image, "Int16", kTypeInt16, 2);
    c.uint16 = Primitive(image, "UInt16", kTypeUInt16, 2);
    c.int32 = Primitive(image, "Int32", kTypeInt32, 4);
    c.uint32 = Primitive(image, "UInt32", kTypeUInt32, 4);
    c.int64 = Primitive(image, "Int64", kTypeInt64, 8);
    c.uint64 = Primitive(image, "UInt64", kTypeUInt64, 8);
    c.single = Primitive(image, "Single", kTypeSingle, 4);
    c.doubleClass = Primitive(image, "Double", kTypeDouble, 8);
    c.intPtr = Primitive(image, "IntPtr", kTypeIntPtr, 8);
    c.uintPtr = Primitive(image, "UIntPtr", kTypeUIntPtr, 8);

    MethodBuilder(c.object, "Finalize").Bind<&CoreObject::Finalize>().Flags(kMethodVirtual);
    c.objectFinalize = c.object->methods.back();

    c.string = ClassBuilder(image, "System", "String").Flags(kSerializableSealed).InstanceSize(kObjectHeaderSize + 4);
    c.string->type.kind = kTypeString;
    c.string->byRefType.kind = kTypeString;
    c.array = ClassBuilder(image, "System", "Array").Flags(kClassSerializable | kClassAbstract).InstanceSize(32);
    c.type = ClassBuilder(image, "System", "Type").Flags(kClassSerializable).Field("_impl", c.intPtr, 16, kFieldPrivate);
    c.attribute = ClassBuilder(image, "System", "Attribute").Flags(kClassSerializable | kClassAbstract);
    MethodBuilder(c.object, "ToString").Bind<&CoreObject::ToString>().Flags(kMethodVirtual).Returns(c.string);
    c.objectToString = c.object->methods.back();
    MethodBuilder(c.object, "Equals").Bind<&CoreObject::Equals>().Flags(kMethodVirtual).Params({c.object}).Returns(c.boolean);
    c.objectEquals = c.object->methods.back();
    MethodBuilder(c.object, "GetHashCode").Bind<&CoreObject::GetHashCode>().Flags(kMethodVirtual).Returns(c.int32);
    c.objectGetHashCode = c.object->methods.back();
    c.delegate = ClassBuilder(image, "System", "Delegate")
                     .Flags(kClassSerializable | kClassAbstract)
                     .Field("_target", &Delegate::target, c.object, kFieldPrivate)
                     .Field("_method", c.intPtr, 24, kFieldPrivate);
    c.multicastDelegate = ClassBuilder(image, "System", "MulticastDelegate")
                              .Parent(c.delegate)
                              .Flags(kClassSerializable | kClassAbstract)
                              .Layout<Delegate>()
                              .Field("_invocationList", GetArrayClass(c.delegate), 32, kFieldPrivate);
    c.action = ClassBuilder(image, "System", "Action").Parent(c.multicastDelegate).Flags(kSerializableSealed);
    DefineDelegateInvoke(c.action, {}, &c.voidClass->type);
    const char* actionNames[] = {"Action`1", "Action`2", "Action`3", "Action`4"};
    for (int i = 0; i < 4; ++i)
        c.genericActions[i] = ClassBuilder(image, "System", actionNames[i])
                                  .Parent(c.multicastDelegate)
                                  .Flags(kSerializableSealed)
                                  .GenericDefinition();
    const char* funcNames[] = {"Func`1", "Func`2", "Func`3", "Func`4", "Func`5"};
    for (int i = 0; i < 5; ++i)
        c.genericFuncs[i] = ClassBuilder(image, "System", funcNames[i])
                                .Parent(c.multicastDelegate)
                                .Flags(kSerializableSealed)
                                .GenericDefinition();
    RegisterDateTimeClasses(image, &c.dateTimeKind, &c.timeSpan, &c.dateTime);
    RegisterDecimalClass(image);

    c.iDisposable = Interface(image, "System", "IDisposable");
    AbstractMethod(c.iDisposable, "Dispose", c.voidClass);
    c.iEnumerator = Interface(image, "System.Collections", "IEnumerator");
    AbstractMethod(c.iEnumerator, "MoveNext", c.boolean);
    AbstractMethod(c.iEnumerator, "get_Current", c.object);
    AbstractMethod(c.iEnumerator, "Reset", c.voidClass);
    c.iEnumerable = Interface(image, "System.Collections", "IEnumerable");
    AbstractMethod(c.iEnumerable, "GetEnumerator", c.iEnumerator);
    c.iCollection = ClassBuilder(image, "System.Collections", "ICollection").Flags(kInterface).Implements(c.iEnumerable);
    AbstractMethod(c.iCollection, "get_Count", c.int32);
    c.iList = ClassBuilder(image, "System.Collections", "IList").Flags(kInterface).Implements(c.iCollection);
    c.iDictionary =
        ClassBuilder(image, "System.Collections", "IDictionary").Flags(kInterface).Implements(c.iCollection);
    c.arrayList = ClassBuilder(image, "System.Collections", "ArrayList").Flags(kClassSerializable).Implements(c.iList);
    c.hashtable =
        ClassBuilder(image, "System.Collections", "Hashtable").Flags(kClassSerializable).Implements(c.iDictionary);

    Class* objectArray = GetArrayClass(c.object, 1);
    c.genericList = ClassBuilder(image, "System.Collections.Generic", "List`1")
                        .Flags(kClassSerializable)
                        .GenericDefinition()
                        .Implements(c.iList)
                        .StaticField("DefaultCapacity", c.int32, 0, kFieldPrivate | kFieldLiteral)
                        .Field("_items", objectArray, 16, kFieldPrivate)
                        .Field("_size", c.int32, 24, kFieldPrivate)
                        .Field("_version", c.int32, 28, kFieldPrivate);
    c.genericDictionary = ClassBuilder(image, "System.Collections.Generic", "Dictionary`2")
                              .Flags(kClassSerializable)
                              .GenericDefinition()
                              .Implements(c.iDictionary)
                              .Field("_buckets", GetArrayClass(c.int32), 16, kFieldPrivate)
                              .Field("_entries", GetArrayClass(c.object), 24, kFieldPrivate)
                              .Field("_count", c.int32, 32, kFieldPrivate)
                              .Field("_freeList", c.int32, 36, kFieldPrivate)
                              .Field("_freeCount", c.int32, 40, kFieldPrivate)
                              .Field("_version", c.int32, 44, kFieldPrivate);

    c.exception = ClassBuilder(image, "System", "Exception")
                      .Flags(kClassSerializable)
                      .Field("_message", c.string, 16, kFieldPrivate)
                      .Field("_stackTrace", c.string, 24, kFieldPrivate);
    c.exception = ClassBuilder(c.exception).Field("_innerException", c.exception, 32, kFieldPrivate);
    MethodBuilder(c.exception, ".ctor").Bind<&CoreException::Construct>();
    MethodBuilder(c.exception, ".ctor").Bind<&CoreException::ConstructWithMessage>();
    MethodBuilder(c.exception, ".ctor").Bind<&CoreException::ConstructWithInner>().Params({c.string, c.exception});
    MethodBuilder(c.exception, "get_Message").Bind<&CoreException::GetMessage>().Flags(kMethodVirtual);
    MethodBuilder(c.exception, "get_StackTrace").Bind<&CoreException::GetStackTrace>().Flags(kMethodVirtual);
    MethodBuilder(c.exception, "get_InnerException").Bind<&CoreException::GetInnerException>().Returns(c.exception);
    MethodBuilder(c.exception, "ToString").Bind<&CoreException::ToString>().Flags(kMethodVirtual);
    c.systemException = ExceptionClass(image, "System", "SystemException", c.exception);
    c.applicationException = ExceptionClass(image, "System", "ApplicationException", c.exception);
    c.argumentException = ExceptionClass(image, "System", "ArgumentException", c.systemException);
    c.argumentNullException = ExceptionClass(image, "System", "ArgumentNullException", c.argumentException);
    c.argumentOutOfRangeException = ExceptionClass(image, "System", "ArgumentOutOfRangeException", c.argumentException);
    c.arithmeticException = ExceptionClass(image, "System", "ArithmeticException", c.systemException);
    c.divideByZeroException = ExceptionClass(image, "System", "DivideByZeroException", c.arithmeticException);
    c.overflowException = ExceptionClass(image, "System", "OverflowException", c.arithmeticException);
    c.indexOutOfRangeException = ExceptionClass(image, "System", "IndexOutOfRangeException", c.systemException);
    c.invalidCastException = ExceptionClass(image, "System", "InvalidCastException", c.systemException);
    c.invalidOperationException = ExceptionClass(image, "System", "InvalidOperationException", c.systemException);
    c.nullReferenceException = ExceptionClass(image, "System", "NullReferenceException", c.systemException);
    c.notSupportedException = ExceptionClass(image, "System", "NotSupportedException", c.systemException);
    c.notImplementedException = ExceptionClass(image, "System", "NotImplementedException", c.systemException);
    c.outOfMemoryException = ExceptionClass(image, "System", "OutOfMemoryException", c.systemException);
    c.memberAccessException = ExceptionClass(image, "System", "MemberAccessException", c.systemException);
    c.missingMemberException = ExceptionClass(image, "System", "MissingMemberException", c.memberAccessException);
    c.missingMethodException = ExceptionClass(image, "System", "MissingMethodException", c.missingMemberException);
    c.targetParameterCountException =
        ExceptionClass(image, "System.Reflection", "TargetParameterCountException", c.applicationException);
    c.typeInitializationException = ExceptionClass(image, "System", "TypeInitializationException", c.systemException);
    c.keyNotFoundException =
        ExceptionClass(image, "System.Collections.Generic", "KeyNotFoundException", c.systemException);
    c.formatException = ExceptionClass(image, "System", "FormatException", c.systemException);

    RegisterStringBuilderClass(image, &c.stringBuilder);
    RegisterTypeNameMethods(c.type);
    RegisterReflectionClasses(image);
    RegisterDiagnosticsClasses(image, &c.methodBase, &c.stackFrame, &c.stackTrace);
    c.methodInfo = FindClass(image, "System.Reflection", "MethodInfo");
    c.stack = RegisterStackClass(image);
    RegisterEnumText(image);
    RegisterRandomClass(image, &c.random);
    RegisterAppDomainClasses(image, &c.eventArgs, &c.unhandledExceptionEventArgs, &c.unhandledExceptionEventHandler,
                             &c.appDomain);
    RegisterStringMethods(image);
    RegisterMathClass(image);
    RegisterConvertClass(image);
    c.math = FindClass(image, "System", "Math");
    SealImage(image);

    tBuildingCore = false;
    FillMathConstants(c.math);
}
} // namespace

const CoreClasses& GetCoreClasses()
{
    if (tBuildingCore)
        return gCore;
    static std::once_flag once;
    std::call_once(once, &BuildCoreLibrary);
    return gCore;
}
} // namespace tollan
