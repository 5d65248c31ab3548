// Inner records of the runtime's metadata. Only the runtime's own sources read them; every other user goes
// through the query functions of Class.h, Method.h, Field.h, Type.h and Image.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"

namespace tollan
{
/// One custom attribute on a class, field or method: its class and the constructor arguments stored with it.
struct AttributeUse
{
    Class* klass = nullptr;
    std::vector<AttributeArgument> arguments;
};

class Type
{
public:
    Class* klass = nullptr;
    int32_t kind = 0;
    bool byRef = false;
    /// System.Type object, made on first use.
    std::atomic<Object*> typeObject{nullptr};
};

class Field
{
public:
    std::string name;
    Class* klass = nullptr;
    const Type* type = nullptr;
    uint32_t flags = 0;
    int32_t offset = 0;
    std::vector<AttributeUse> attributes;
};

class Method
{
public:
    std::string name;
    Class* klass = nullptr;
    uint32_t flags = 0;
    bool genericDefinition = false;
    std::vector<const Type*> params;
    const Type* returnType = nullptr;
    InvokerFunction invoker = nullptr;
    alignas(16) unsigned char callable[16] = {};
    std::vector<AttributeUse> attributes;
    /// Typed entry `R (*)(Object* self, A...)` of a method bound with MethodBuilder::Bind; null otherwise.
    const void* entry = nullptr;
    /// Virtual slot (virtual methods) or slot in the interface (interface methods), set when sealed; -1 else.
    int32_t slot = -1;
    /// An internal call: bound through the internal-call table when the class is sealed. `internalInvoker` is
    /// the generated call for the function's type; a missing entry leaves `invoker` raising.
    bool internalCall = false;
    InvokerFunction internalInvoker = nullptr;
    /// The full name the declaration gives ("Ns.Class::Name(Ns.Type,System.Int32&)"); built from the signature
    /// when empty.
    std::string internalCallName;
    /// The C++ call site's slot, written once when the class is sealed (null when the name is not registered).
    const void** internalCallSlot = nullptr;
    /// System.Reflection.MethodInfo or ConstructorInfo object, made on first use.
    std::atomic<Object*> methodObject{nullptr};
};

/// Layout facts the collector side needs, worked out when the class is sealed.
struct ClassLayout
{
    /// Offsets of reference slots: inside an instance for reference classes (header counted), inside the
    /// raw value data for value classes; value-type fields are flattened in.
    std::vector<int32_t> referenceOffsets;
    /// The class's override of System.Object.Finalize, when it has one.
    const Method* finalizer = nullptr;
    /// False for classes NewObject refuses (interfaces, abstract, open generic, string, array, void).
    bool instantiable = false;
    /// Whether instances go to scanned memory.
    bool scanned = true;
};

/// The dispatch data comes first: Dispatch.h reads it at the class's address.
class Class : public ClassDispatch
{
public:
    Image* image = nullptr;
    std::string name;
    std::string nameSpace;
    Class* parent = nullptr;
    Class* declaring = nullptr;
    uint32_t flags = 0;
    int32_t instanceSize = kObjectHeaderSize;
    bool instanceSizeSet = false;
    /// Alignment of a value of the class inside a field or an array element.
    int32_t alignment = 8;
    bool valueType = false;
    bool isEnum = false;
    bool genericDefinition = false;
    bool genericInstance = false;
    Class* genericDefinitionClass = nullptr;
    std::vector<Class*> genericArguments;
    /// Array classes: element class and rank. Enumerations: the underlying class in enumUnderlying.
    Class* elementClass = nullptr;
    int32_t rank = 0;
    Class* enumUnderlying = nullptr;
    /// Enumerations: the named values in declaration order.
    std::vector<std::pair<std::string, int64_t>> enumValues;
    std::vector<Class*> interfaces;
    std::vector<AttributeUse> attributes;
    std::vector<Field*> fields;
    std::vector<Method*> methods;
    std::vector<std::unique_ptr<Field>> ownedFields;
    std::vector<std::unique_ptr<Method>> ownedMethods;
    void* staticData = nullptr;
    int32_t staticSize = 0;
    Type type;
    Type byRefType;

    /// Array classes made from this element class, by rank (guarded by the array-class lock).
    std::vector<std::pair<int32_t, Class*>> arrayClasses;

    /// Alignment of the C++ struct given with Layout<T>; 0 when the class has no C++ layout.
    int32_t cppAlignment = 0;
    /// Set once SealClass finished (release); NewObject refuses classes that are not sealed.
    std::atomic<bool> sealed{false};
    bool sealing = false;
    /// Set when a builder refused the class's C++ layout: the class gets no instances.
    bool broken = false;
    ClassLayout layout;

    /// Storage behind the dispatch tables.
    std::vector<MethodSlot> vtableStorage;
    std::vector<std::vector<MethodSlot>> interfaceStorage;
    std::vector<const MethodSlot*> interfaceTableStorage;

    /// The static constructor (".cctor") when the class has one; its run state lives in `initialized`
    /// (0 not run, 1 running, 2 done, 3 failed) with the running thread and the failure kept here.
    const Method* staticConstructor = nullptr;
    std::thread::id initThread;
    uint32_t initError = 0;
};

class Assembly
{
public:
    Image* image = nullptr;
};

class Image
{
public:
    std::string fileName;
    std::string name;
    std::unique_ptr<Assembly> assembly;
    std::vector<std::unique_ptr<Class>> classes;
    std::unordered_map<std::string, Class*> byName;
};

/// Key of a class in its image's name table.
std::string ClassKey(const char* nameSpace, const char* name);

/// Makes a class owned by `image` (listed by name when `listed`), its two types set up; the image may be
/// null for runtime-made classes (arrays), which then live for the process.
Class* CreateClass(Image* image, const char* nameSpace, const char* name, bool listed);

/// True when the pointer is a class the runtime made (any thread).
bool IsKnownClass(const Class* klass);

/// Alignment of a value of the type in a field or an array element (the class must be sealed for values).
int32_t TypeAlignment(const Type* type);
/// Storage bytes of a value of the type in a field or an array element.
int32_t TypeStorageSize(const Type* type);
/// True when a value of the type is a managed reference.
bool IsReferenceType(const Type* type);

/// The layout facts of a sealed class; an empty layout (nothing instantiable) for a class not sealed.
const ClassLayout& GetClassLayout(const Class* klass);
/// True when the class is sealed (acquire).
inline bool IsSealed(const Class* klass)
{
    return klass->sealed.load(std::memory_order_acquire);
}
/// Runs the class's static constructor when due (see EnsureClassInitialized); false with the exception when
/// it raised now or before.
bool TryInitializeClass(Class* klass, Object** exception);
/// The full internal-call name of the method: the declared one, else the one its signature gives.
std::string InternalCallName(const Method* method);
/// The full internal-call name the method's class, name and parameter types give.
std::string BuildInternalCallName(const Method* method);
} // namespace tollan
