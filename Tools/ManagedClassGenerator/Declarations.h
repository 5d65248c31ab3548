// The declarations of one managed image as the generator reads them: classes, structs, enums, interfaces
// and delegates with their fields, methods and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mcg
{
/// A type as written: a name (qualified or a keyword), type arguments, array ranks, out/ref.
struct TypeRef
{
    std::string name;
    std::vector<TypeRef> arguments;
    int arrayDepth = 0;
    bool byRef = false;
    int line = 0;
};

/// One constant argument of an attribute use: a quoted text, a number, true, false, null or typeof(T).
struct AttributeArg
{
    enum class Kind
    {
        kString,
        kInteger,
        kFloat,
        kBoolean,
        kNull,
        kType,
        kWord, ///< a bare word (the C++ names of `Cpp` and `InternalCall`)
    };
    Kind kind = Kind::kWord;
    std::string text;
    TypeRef type;
};

/// `[Name]`, `[Name("text")]` or `[Name(argument, ...)]`.
struct AttributeUse
{
    std::string name;
    std::string argument; ///< the first argument's text
    std::vector<AttributeArg> arguments;
    int line = 0;
};

/// Modifier words in front of a member or type.
struct Modifiers
{
    bool isPublic = false, isPrivate = false, isProtected = false, isInternal = false;
    bool isStatic = false, isAbstract = false, isVirtual = false, isOverride = false, isSealed = false;
    bool isNew = false, isExtern = false, isReadonly = false, isConst = false;
};

struct Parameter
{
    TypeRef type;
    std::string name;
};

struct FieldDecl
{
    std::vector<AttributeUse> attributes;
    Modifiers modifiers;
    TypeRef type;
    std::string name;
    int line = 0;
};

enum class MethodKind
{
    kMethod,
    kConstructor,
    kStaticConstructor,
};

struct MethodDecl
{
    std::vector<AttributeUse> attributes;
    Modifiers modifiers;
    MethodKind kind = MethodKind::kMethod;
    TypeRef returnType; ///< "void" for constructors
    std::string name;   ///< the managed name (".ctor", ".cctor" for constructors)
    std::vector<Parameter> parameters;
    /// The C++ function behind it: "" for the method's own name in the C++ struct, a plain name for another
    /// member of the struct, a name with "::" for a free function.
    std::string binding;
    /// An open generic method (`Name<T>(...)`).
    bool genericDefinition = false;
    int line = 0;
};

struct EnumValue
{
    std::string name;
    int64_t value = 0;
};

enum class TypeKind
{
    kClass,
    kStruct,
    kInterface,
    kEnum,
    kDelegate,
};

struct TypeDecl
{
    std::vector<AttributeUse> attributes;
    Modifiers modifiers;
    TypeKind kind = TypeKind::kClass;
    std::string nameSpace;
    std::string name;                    ///< without the generic arity
    std::vector<std::string> genericParameters;
    std::vector<TypeRef> bases;          ///< parent first (classes), then interfaces
    std::vector<FieldDecl> fields;
    std::vector<MethodDecl> methods;
    std::vector<EnumValue> enumValues;
    TypeRef enumUnderlying;              ///< "int" unless given
    MethodDecl delegateSignature;        ///< delegates
    std::string outer;                   ///< the enclosing type's name for nested types
    int line = 0;
    int part = -1;                       ///< the source part its registration goes to (-1: the image's own)
};

/// `instantiate Name<Args>;`
struct Instantiation
{
    TypeRef type;
    std::string nameSpace;
    int line = 0;
    int part = -1; ///< as TypeDecl::part
};

struct DeclarationFile
{
    std::string path;
    std::string imageName;                ///< `image "Name.dll";`
    std::string cppNamespace;             ///< `cpp namespace a::b;`
    std::vector<std::string> includes;    ///< `include "path.h";`
    std::vector<std::string> imports;     ///< `import "Other.decl";`
    std::vector<TypeDecl> types;
    std::vector<Instantiation> instantiations;
};
} // namespace mcg
