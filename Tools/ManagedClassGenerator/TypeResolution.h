// The generator's model of the managed types: the core library's and the declared ones by name, each type's
// base, interfaces and C++ names resolved, and the C++ texts of types, parameters and member names.
#pragma once

#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Tools/ManagedClassGenerator/Declarations.h"
#include "Tools/ManagedClassGenerator/Emitter.h"

namespace mcg::emit
{
struct EmitError : std::runtime_error
{
    EmitError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
    int line;
};

/// A constructed class's type arguments by the name of its definition's parameter.
using Substitution = std::map<std::string, TypeRef>;

/// What the generator knows of a managed type, declared here, imported or of the core library.
struct TypeInfo
{
    const TypeDecl* decl = nullptr;
    bool local = false;     ///< declared in the file being emitted
    bool external = false;  ///< its C++ struct exists already ([Cpp] or a core struct)
    TypeKind kind = TypeKind::kClass;
    bool value = false;
    std::string nameSpace, name, managedName; ///< managedName carries the generic arity ("Box`1")
    /// The C++ struct's own name: the managed name, with the arity appended to a generic definition that
    /// shares its name with another type of its namespace ("EventAction1" beside "EventAction").
    std::string cppIdent;
    std::string cppName;    ///< qualified C++ name of its struct (or the C++ type for primitives)
    std::string classExpr;  ///< C++ expression of its tollan::Class*
    std::string variable;   ///< the generated pointer variable (local types)
    TypeInfo* parent = nullptr;
    std::vector<TypeInfo*> interfaces;
    int size = 0, align = 1, dataSize = 0; ///< C++ layout: sizeof, alignof, end of the last member
    bool pod = true;        ///< no base class (its tail padding is not reused by derived structs)
    std::vector<std::pair<std::string, const MethodDecl*>> vtable; ///< signature, method
    std::vector<std::string> interfaceSlots;                       ///< signatures of an interface's methods
    bool laidOut = false;
    bool laying = false;
};

inline std::string Identifier(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

inline bool HasAttribute(const std::vector<AttributeUse>& attributes, const char* name, std::string* argument = nullptr)
{
    for (const AttributeUse& use : attributes)
        if (use.name == name)
        {
            if (argument != nullptr)
                *argument = use.argument;
            return true;
        }
    return false;
}

inline int RoundUp(int value, int alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

class TypeResolution
{
public:
    explicit TypeResolution(const EmitInput& input) : m_Input(input), m_File(*input.file) {}

protected:
    void AddCoreTypes();

    void CountNames(const DeclarationFile& file);

    void AddTypes(const DeclarationFile& file, bool local);

    static std::string FullName(const TypeInfo& info);

    /// The type a written type stands for: a generic definition of as many parameters when it has arguments.
    TypeInfo* FindRef(const TypeRef& type, const TypeInfo* context);

    /// The type a name stands for, seen from inside `context` (may be null).
    TypeInfo* Find(const std::string& name, const TypeInfo* context, int line, bool attribute = false);

    bool IsGenericParameter(const TypeRef& type, const TypeInfo* context) const;

    void Resolve(TypeInfo& info);

    /// The C++ type of a field: a bool field is its stored byte (tollan::BoolField), as data may hold any byte;
    /// a reference to a declared class a checked reference.
    std::string FieldCppType(const TypeRef& type, const TypeInfo* context);

    /// The C++ type of a field, parameter or result: a reference to a declared class, a delegate or a generic
    /// instance is a checked reference (tollan::Ref, one pointer), so member access through null raises
    /// System.NullReferenceException; other types as CppType gives them.
    std::string CheckedCppType(const TypeRef& type, const TypeInfo* context);

    /// The C++ type of a field, parameter or result.
    std::string CppType(const TypeRef& type, const TypeInfo* context);

    std::string GenericInstanceCpp(const TypeRef& type, const TypeInfo* context);

    /// The C++ expression of a type's class (by value; by-reference forms take GetClassByRefType).
    std::string ClassExpr(const TypeRef& type, const TypeInfo* context);

    bool MentionsGenericParameter(const TypeRef& type, const TypeInfo* context) const;

    std::string TypeExpr(const TypeRef& type, const TypeInfo* context);

    /// A type as internal-call names write it: "System.Int32", "QuarnEngine.Outer/Inner", "[]" and "&" added.
    std::string ManagedTypeText(const TypeRef& type, const TypeInfo* context);

    /// "Ns.Class::Member(Ns.Type,System.Int32&)": the name an internal call binds under.
    std::string InternalCallText(const MethodDecl& method, const TypeInfo& info);

    static bool IsInternalCall(const MethodDecl& method);

    /// The C++ slot variable of an internal call, a static member of its struct: "s_InternalCall_get_root", with
    /// the parameter types added for an overloaded name.
    std::string InternalCallSlot(const MethodDecl& method, const TypeInfo& info);

    /// The internal call a managed method forwards to (`= INTERNAL_get_x` naming an extern member); null else.
    const MethodDecl* ForwardTarget(const MethodDecl& method, const TypeInfo& info, int* index = nullptr) const;

    std::string CppParameters(const MethodDecl& method, const TypeInfo* context);

    /// The C++ member behind a method with a body: its binding, else its managed name ("Construct" and
    /// "StaticConstructor" for constructors), overloaded in C++ as in managed code. Overloads whose C++
    /// parameters coincide (arrays, interfaces) are told apart by their parameter types ("Sum_SingleArray").
    std::string CppMethodName(const MethodDecl& method, const TypeInfo& info);

    /// The C++ parameter types of a method, joined.
    std::string CppParameterTypes(const MethodDecl& method, const TypeInfo* context);

    /// "_Int32_Vector3Ref": the managed parameter types of a method as an identifier's tail ("_Empty" for none),
    /// "_Generic" added for a generic method.
    std::string OverloadSuffix(const MethodDecl& method, const TypeInfo& info);

    /// A type as one word: "Single", "Vector3Array", "ListOfInt32", "TRef".
    std::string TypeWord(const TypeRef& type, const TypeInfo* context);

    /// Whether more than one C++ function of the struct takes the name, so that taking its address needs the
    /// function's type.
    bool CppNameOverloaded(const std::string& name, const TypeInfo& info);

    /// `&Struct::Name`, with the function's type when the name is overloaded.
    std::string MemberAddress(const MethodDecl& method, const TypeInfo& info, const std::string& cppLayout,
                              const std::string& name, const Substitution* subst);

    static bool HasBody(const MethodDecl& method, const TypeInfo& info);

    static std::string ForwarderName(const MethodDecl& method);

    /// A stand-in context for names written in a namespace outside any type.
    const TypeInfo* NamespaceContext(const std::string& nameSpace);

    /// A type with the type arguments of a constructed class put in for its definition's parameters.
    static TypeRef Substitute(const TypeRef& type, const Substitution* subst);

    TypeInfo* InstantiatedDefinition(const Instantiation& instantiation);

    const EmitInput& m_Input;
    const DeclarationFile& m_File;
    std::string m_Ident;
    std::map<std::string, std::shared_ptr<TypeInfo>> m_Types;
    std::vector<TypeInfo*> m_Local;
    TypeInfo* m_Object = nullptr;
    std::map<std::string, std::string> m_InstanceVariables;
    std::map<std::string, std::shared_ptr<TypeInfo>> m_NamespaceContexts;
    std::map<std::string, int> m_NameCounts; ///< declarations per "Namespace.Name", any arity
};
} // namespace mcg::emit
