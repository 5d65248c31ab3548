#include "Tools/ManagedClassGenerator/Emitter.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace mcg
{
namespace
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

struct Primitive
{
    const char* names[2];
    const char* cpp;
    const char* classExpr;
    int size;
};

const Primitive kPrimitives[] = {
    {{"void", "System.Void"}, "void", "core.voidClass", 0},
    {{"bool", "System.Boolean"}, "bool", "core.boolean", 1},
    {{"char", "System.Char"}, "char16_t", "core.charClass", 2},
    {{"sbyte", "System.SByte"}, "int8_t", "core.sbyte", 1},
    {{"byte", "System.Byte"}, "uint8_t", "core.byte", 1},
    {{"short", "System.Int16"}, "int16_t", "core.int16", 2},
    {{"ushort", "System.UInt16"}, "uint16_t", "core.uint16", 2},
    {{"int", "System.Int32"}, "int32_t", "core.int32", 4},
    {{"uint", "System.UInt32"}, "uint32_t", "core.uint32", 4},
    {{"long", "System.Int64"}, "int64_t", "core.int64", 8},
    {{"ulong", "System.UInt64"}, "uint64_t", "core.uint64", 8},
    {{"float", "System.Single"}, "float", "core.single", 4},
    {{"double", "System.Double"}, "double", "core.doubleClass", 8},
    {{"IntPtr", "System.IntPtr"}, "void*", "core.intPtr", 8},
    {{"UIntPtr", "System.UIntPtr"}, "void*", "core.uintPtr", 8},
    {{"DateTime", "System.DateTime"}, "tollan::DateTimeValue", "core.dateTime", 8},
    {{"TimeSpan", "System.TimeSpan"}, "tollan::TimeSpanValue", "core.timeSpan", 8},
};

/// Core reference classes a declaration may name: C++ struct, class expression, C++ data size.
struct CoreClass
{
    const char* name;
    const char* cpp;
    const char* classExpr;
    int dataSize;
    bool interface;
    std::vector<const char*> interfaceMethods;
};

const CoreClass kCoreClasses[] = {
    {"System.Object", "tollan::Object", "core.object", 16, false, {}},
    {"System.String", "tollan::String", "core.string", 20, false, {}},
    {"System.ValueType", "tollan::Object", "core.valueType", 16, false, {}},
    {"System.Enum", "tollan::Object", "core.enumClass", 16, false, {}},
    {"System.Array", "tollan::Array", "core.array", 32, false, {}},
    {"System.Type", "tollan::Object", "core.type", 24, false, {}},
    {"System.Attribute", "tollan::Object", "core.attribute", 16, false, {}},
    {"System.Exception", "tollan::ExceptionObject", "core.exception", 40, false, {}},
    {"System.Delegate", "tollan::Delegate", "core.delegate", 40, false, {}},
    {"System.MulticastDelegate", "tollan::Delegate", "core.multicastDelegate", 40, false, {}},
    {"System.IDisposable", "tollan::Object", "core.iDisposable", 16, true, {"Dispose()"}},
    {"System.Collections.IEnumerator", "tollan::Object", "core.iEnumerator", 16, true,
     {"MoveNext()", "get_Current()", "Reset()"}},
    {"System.Collections.IEnumerable", "tollan::Object", "core.iEnumerable", 16, true, {"GetEnumerator()"}},
    {"System.Collections.IDictionary", "tollan::Object", "core.iDictionary", 16, true, {}},
    {"System.Text.StringBuilder", "tollan::StringBuilder", "core.stringBuilder", 28, false, {}},
    {"System.Diagnostics.StackTrace", "tollan::StackTraceObject", "core.stackTrace", 24, false, {}},
    {"System.Diagnostics.StackFrame", "tollan::StackFrameObject", "core.stackFrame", 36, false, {}},
    {"System.Random", "tollan::RandomObject", "core.random", 32, false, {}},
    {"System.AppDomain", "tollan::AppDomainObject", "core.appDomain", 24, false, {}},
    {"System.EventArgs", "tollan::Object", "core.eventArgs", 16, false, {}},
    {"System.UnhandledExceptionEventArgs", "tollan::UnhandledExceptionEventArgsObject", "core.unhandledExceptionEventArgs", 25,
     false, {}},
    {"System.Collections.Stack", "tollan::StackObject", "core.stack", 28, false, {}},
    {"System.Reflection.MethodInfo", "tollan::Object", "core.methodInfo", 24, false, {}},
};

std::string Identifier(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return out;
}

bool HasAttribute(const std::vector<AttributeUse>& attributes, const char* name, std::string* argument = nullptr)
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

int RoundUp(int value, int alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

class Emitter
{
public:
    explicit Emitter(const EmitInput& input) : m_Input(input), m_File(*input.file) {}

    void Run(std::string& header, std::string& source, std::vector<std::string>& parts)
    {
        if (m_File.imageName.empty())
            throw EmitError(1, "the file names no image (image \"Name.dll\";)");
        m_Ident = Identifier(m_File.imageName.substr(0, m_File.imageName.rfind('.')));
        AddCoreTypes();
        for (const DeclarationFile* file : m_Input.imports)
            CountNames(*file);
        CountNames(m_File);
        for (size_t i = 0; i < m_Input.imports.size(); ++i)
            AddTypes(*m_Input.imports[i], false);
        AddTypes(m_File, true);
        for (auto& [key, info] : m_Types)
            Resolve(*info);
        for (auto& [key, info] : m_Types)
            LayOut(*info);
        for (auto& [key, info] : m_Types)
            BuildSlots(*info);
        header = Header();
        source = Source(parts);
    }

private:
    // ----- the model -----

    void AddCoreTypes()
    {
        for (const Primitive& p : kPrimitives)
        {
            auto info = std::make_shared<TypeInfo>();
            info->kind = TypeKind::kStruct;
            info->value = true;
            info->external = true;
            info->cppName = p.cpp;
            info->classExpr = p.classExpr;
            info->size = info->dataSize = p.size;
            info->align = std::max(p.size, 1);
            info->laidOut = true;
            info->name = p.names[1] + 7;
            info->nameSpace = "System";
            info->managedName = info->name;
            m_Types[p.names[0]] = info;
            m_Types[p.names[1]] = info;
        }
        for (const CoreClass& c : kCoreClasses)
        {
            auto info = std::make_shared<TypeInfo>();
            info->kind = c.interface ? TypeKind::kInterface : TypeKind::kClass;
            info->external = true;
            info->cppName = c.cpp;
            info->classExpr = c.classExpr;
            info->dataSize = c.dataSize;
            info->size = RoundUp(c.dataSize, 8);
            info->align = 8;
            info->pod = std::string(c.name) == "System.Object";
            info->laidOut = true;
            const std::string full = c.name;
            info->nameSpace = full.substr(0, full.rfind('.'));
            info->name = info->managedName = full.substr(full.rfind('.') + 1);
            if (!c.interface)
                info->vtable = {{"Finalize()", nullptr}, {"ToString()", nullptr}, {"Equals(System.Object)", nullptr}, {"GetHashCode()", nullptr}};
            for (const char* method : c.interfaceMethods)
                info->interfaceSlots.push_back(method);
            m_Types[full] = info;
        }
        m_Types["object"] = m_Types["System.Object"];
        m_Types["string"] = m_Types["System.String"];
        m_Object = m_Types["System.Object"].get();
    }

    void CountNames(const DeclarationFile& file)
    {
        for (const TypeDecl& decl : file.types)
            ++m_NameCounts[decl.nameSpace + "." + decl.name];
    }

    void AddTypes(const DeclarationFile& file, bool local)
    {
        const std::string prefix = file.cppNamespace.empty() ? "" : "::" + file.cppNamespace + "::";
        const std::string ident = Identifier(file.imageName.substr(0, file.imageName.rfind('.')));
        for (const TypeDecl& decl : file.types)
        {
            auto info = std::make_shared<TypeInfo>();
            info->decl = &decl;
            info->local = local;
            info->kind = decl.kind;
            info->value = decl.kind == TypeKind::kStruct || decl.kind == TypeKind::kEnum;
            info->nameSpace = decl.nameSpace;
            info->name = decl.name;
            info->managedName =
                decl.genericParameters.empty() ? decl.name : decl.name + "`" + std::to_string(decl.genericParameters.size());
            info->cppIdent = decl.name;
            if (!decl.genericParameters.empty() && m_NameCounts[decl.nameSpace + "." + decl.name] > 1)
                info->cppIdent += std::to_string(decl.genericParameters.size());
            std::string cpp;
            info->external = HasAttribute(decl.attributes, "Cpp", &cpp);
            info->cppName = info->external ? cpp : prefix + info->cppIdent;
            info->variable = "generated_" + ident + "::" + Identifier(FullName(*info));
            info->classExpr = prefix + info->variable;
            const std::string key = FullName(*info);
            // A declared class may take the name of a core class (another image's "System.String"): the
            // keywords keep naming the core's.
            auto existing = m_Types.find(key);
            if (existing != m_Types.end() && existing->second->decl != nullptr)
                throw EmitError(decl.line, "the type " + key + " is declared twice");
            m_Types[key] = info;
            if (local)
                m_Local.push_back(info.get());
        }
    }

    static std::string FullName(const TypeInfo& info)
    {
        return info.nameSpace.empty() ? info.managedName : info.nameSpace + "." + info.managedName;
    }

    /// The type a written type stands for: a generic definition of as many parameters when it has arguments.
    TypeInfo* FindRef(const TypeRef& type, const TypeInfo* context)
    {
        if (type.arguments.empty())
            return Find(type.name, context, type.line);
        return Find(type.name + "`" + std::to_string(type.arguments.size()), context, type.line);
    }

    /// The type a name stands for, seen from inside `context` (may be null).
    TypeInfo* Find(const std::string& name, const TypeInfo* context, int line, bool attribute = false)
    {
        std::vector<std::string> candidates;
        if (attribute)
            candidates.push_back(name + "Attribute");
        candidates.push_back(name);
        for (const std::string& candidate : candidates)
        {
            auto found = m_Types.find(candidate);
            if (found != m_Types.end())
                return found->second.get();
            for (std::string ns = context != nullptr ? context->nameSpace : ""; !ns.empty();)
            {
                found = m_Types.find(ns + "." + candidate);
                if (found != m_Types.end())
                    return found->second.get();
                const size_t dot = ns.rfind('.');
                ns = dot == std::string::npos ? "" : ns.substr(0, dot);
            }
            found = m_Types.find("System." + candidate);
            if (found != m_Types.end())
                return found->second.get();
        }
        throw EmitError(line, "unknown type " + name);
    }

    bool IsGenericParameter(const TypeRef& type, const TypeInfo* context) const
    {
        if (context == nullptr || context->decl == nullptr || !type.arguments.empty())
            return false;
        const auto& params = context->decl->genericParameters;
        return std::find(params.begin(), params.end(), type.name) != params.end();
    }

    void Resolve(TypeInfo& info)
    {
        if (info.decl == nullptr)
            return;
        const TypeDecl& decl = *info.decl;
        for (size_t i = 0; i < decl.bases.size(); ++i)
        {
            TypeInfo* base = FindRef(decl.bases[i], &info);
            if (base->kind == TypeKind::kInterface)
                info.interfaces.push_back(base);
            else if (i == 0 && decl.kind == TypeKind::kClass)
                info.parent = base;
            else
                throw EmitError(decl.bases[i].line, decl.bases[i].name + " is not an interface");
        }
        if (decl.kind == TypeKind::kClass && info.parent == nullptr)
            info.parent = m_Object;
        if (decl.kind == TypeKind::kDelegate)
            info.parent = m_Types["System.MulticastDelegate"].get();
    }

    /// C++ size and alignment of a value of the type in a field.
    std::pair<int, int> StorageOf(const TypeRef& type, const TypeInfo* context)
    {
        if (type.byRef || type.arrayDepth > 0 || IsGenericParameter(type, context))
            return {8, 8};
        // The base library's generic collections are classes: a field holds a reference.
        if (!type.arguments.empty() && (type.name == "List" || type.name == "System.Collections.Generic.List" ||
                                        type.name == "Dictionary" || type.name == "System.Collections.Generic.Dictionary"))
            return {8, 8};
        TypeInfo* info = FindRef(type, context);
        if (!info->value)
            return {8, 8};
        LayOut(*info);
        return {info->size, info->align};
    }

    void LayOut(TypeInfo& info)
    {
        if (info.laidOut || info.decl == nullptr)
            return;
        if (info.laying)
            throw EmitError(info.decl->line, FullName(info) + " holds itself by value");
        info.laying = true;
        const TypeDecl& decl = *info.decl;
        if (decl.kind == TypeKind::kEnum)
        {
            TypeInfo* underlying = Find(decl.enumUnderlying.name, &info, decl.line);
            info.size = info.dataSize = underlying->size;
            info.align = underlying->align;
        }
        else if (decl.kind == TypeKind::kInterface)
        {
            info.size = info.dataSize = 16;
            info.align = 8;
        }
        else
        {
            int offset = 0;
            int align = 1;
            if (!info.value)
            {
                LayOut(*info.parent);
                offset = info.parent->pod ? info.parent->size : info.parent->dataSize;
                align = std::max(8, info.parent->align);
                info.pod = false;
            }
            for (const FieldDecl& field : decl.fields)
            {
                if (field.modifiers.isStatic || field.modifiers.isConst)
                    continue;
                const auto [size, alignment] = StorageOf(field.type, &info);
                offset = RoundUp(offset, alignment) + size;
                align = std::max(align, alignment);
            }
            info.dataSize = offset;
            info.align = align;
            info.size = RoundUp(std::max(offset, 1), align);
        }
        info.laidOut = true;
        info.laying = false;
    }

    std::string Signature(const MethodDecl& method, const TypeInfo* context)
    {
        std::string text = method.name + "(";
        for (size_t i = 0; i < method.parameters.size(); ++i)
        {
            const TypeRef& type = method.parameters[i].type;
            if (i != 0)
                text += ",";
            text += IsGenericParameter(type, context) ? type.name : FullName(*FindRef(type, context));
            for (int d = 0; d < type.arrayDepth; ++d)
                text += "[]";
            if (type.byRef)
                text += "&";
        }
        return text + ")";
    }

    void BuildSlots(TypeInfo& info)
    {
        if (info.decl == nullptr || !info.vtable.empty() || !info.interfaceSlots.empty())
            return;
        const TypeDecl& decl = *info.decl;
        if (decl.kind == TypeKind::kInterface)
        {
            for (const MethodDecl& method : decl.methods)
                if (!method.modifiers.isStatic)
                    info.interfaceSlots.push_back(Signature(method, &info));
            return;
        }
        if (info.parent != nullptr)
        {
            BuildSlots(*info.parent);
            info.vtable = info.parent->vtable;
        }
        else if (info.value)
            info.vtable = m_Object->vtable;
        for (const MethodDecl& method : decl.methods)
        {
            const Modifiers& m = method.modifiers;
            if (m.isStatic || !(m.isVirtual || m.isOverride || m.isAbstract))
                continue;
            const std::string signature = Signature(method, &info);
            int slot = -1;
            if (!m.isNew && !m.isVirtual)
                for (int i = static_cast<int>(info.vtable.size()) - 1; i >= 0 && slot < 0; --i)
                    if (info.vtable[size_t(i)].first == signature)
                        slot = i;
            if (m.isOverride && slot < 0)
                throw EmitError(method.line, method.name + " overrides nothing in the bases of " + info.name);
            if (slot < 0)
            {
                slot = static_cast<int>(info.vtable.size());
                info.vtable.emplace_back(signature, &method);
            }
            else
                info.vtable[size_t(slot)].second = &method;
        }
    }

    // ----- C++ texts of types -----

    /// The C++ type of a field: a bool field is its stored byte (tollan::BoolField), as data may hold any byte;
    /// a reference to a declared class a checked reference.
    std::string FieldCppType(const TypeRef& type, const TypeInfo* context)
    {
        const std::string cpp = CheckedCppType(type, context);
        return cpp == "bool" ? "tollan::BoolField" : cpp;
    }

    /// The C++ type of a field, parameter or result: a reference to a declared class, a delegate or a generic
    /// instance is a checked reference (tollan::Ref, one pointer), so member access through null raises
    /// System.NullReferenceException; other types as CppType gives them.
    std::string CheckedCppType(const TypeRef& type, const TypeInfo* context)
    {
        if (type.byRef || type.arrayDepth > 0 || IsGenericParameter(type, context))
            return CppType(type, context);
        if (!type.arguments.empty())
            return "tollan::Ref<" + GenericInstanceCpp(type, context) + ">";
        const TypeInfo* info = Find(type.name, context, type.line);
        if (info->decl == nullptr || info->value || (info->kind != TypeKind::kClass && info->kind != TypeKind::kDelegate))
            return CppType(type, context);
        return "tollan::Ref<" + info->cppName + ">";
    }

    /// The C++ type of a field, parameter or result.
    std::string CppType(const TypeRef& type, const TypeInfo* context)
    {
        std::string base;
        if (type.arrayDepth > 0)
            base = "tollan::Array*";
        else if (IsGenericParameter(type, context))
            base = type.name;
        else if (!type.arguments.empty())
            base = GenericInstanceCpp(type, context) + "*";
        else
        {
            TypeInfo* info = Find(type.name, context, type.line);
            if (info->kind == TypeKind::kInterface)
                base = "tollan::Object*";
            else
                base = info->value ? info->cppName : info->cppName + "*";
        }
        return type.byRef ? base + "*" : base;
    }

    std::string GenericInstanceCpp(const TypeRef& type, const TypeInfo* context)
    {
        std::string name;
        if (type.name == "List" || type.name == "System.Collections.Generic.List")
            name = "tollan::List";
        else if (type.name == "Dictionary" || type.name == "System.Collections.Generic.Dictionary")
            name = "tollan::Dictionary";
        else
            name = FindRef(type, context)->cppName;
        name += "<";
        for (size_t i = 0; i < type.arguments.size(); ++i)
            name += (i != 0 ? ", " : "") + CppType(type.arguments[i], context);
        return name + ">";
    }

    /// The C++ expression of a type's class (by value; by-reference forms take GetClassByRefType).
    std::string ClassExpr(const TypeRef& type, const TypeInfo* context)
    {
        TypeRef element = type;
        element.arrayDepth = 0;
        element.byRef = false;
        std::string expr;
        if (IsGenericParameter(element, context))
            expr = "core.object"; // a definition's parameter, laid out as an object reference
        else if (!element.arguments.empty() && MentionsGenericParameter(element, context))
            expr = FindRef(element, context)->classExpr; // an open form inside a generic definition
        else if (!element.arguments.empty())
        {
            const std::string cpp = GenericInstanceCpp(element, context);
            auto found = m_InstanceVariables.find(cpp);
            expr = found != m_InstanceVariables.end() ? found->second : cpp + "::ManagedClass()";
        }
        else
            expr = Find(element.name, context, element.line)->classExpr;
        for (int d = 0; d < type.arrayDepth; ++d)
            expr = "tollan::GetArrayClass(" + expr + ")";
        return expr;
    }

    bool MentionsGenericParameter(const TypeRef& type, const TypeInfo* context) const
    {
        if (context == nullptr || context->decl == nullptr)
            return false;
        const auto& params = context->decl->genericParameters;
        if (type.arguments.empty())
            return std::find(params.begin(), params.end(), type.name) != params.end();
        for (const TypeRef& argument : type.arguments)
            if (MentionsGenericParameter(argument, context))
                return true;
        return false;
    }

    std::string TypeExpr(const TypeRef& type, const TypeInfo* context)
    {
        return std::string(type.byRef ? "tollan::GetClassByRefType(" : "tollan::GetClassType(") + ClassExpr(type, context) + ")";
    }

    /// A type as internal-call names write it: "System.Int32", "QuarnEngine.Outer/Inner", "[]" and "&" added.
    std::string ManagedTypeText(const TypeRef& type, const TypeInfo* context)
    {
        if (IsGenericParameter(type, context) || !type.arguments.empty())
            throw EmitError(type.line, "an internal call takes " + type.name +
                                           " as System.Object: generic types do not cross internal calls");
        const TypeInfo* info = Find(type.name, context, type.line);
        std::string text = info->nameSpace.empty() ? "" : info->nameSpace + ".";
        if (info->decl != nullptr && !info->decl->outer.empty())
            text += info->decl->outer + "/";
        text += info->managedName;
        for (int d = 0; d < type.arrayDepth; ++d)
            text += "[]";
        return type.byRef ? text + "&" : text;
    }

    /// "Ns.Class::Member(Ns.Type,System.Int32&)": the name an internal call binds under.
    std::string InternalCallText(const MethodDecl& method, const TypeInfo& info)
    {
        std::string text = info.nameSpace.empty() ? "" : info.nameSpace + ".";
        if (!info.decl->outer.empty())
            text += info.decl->outer + "/";
        text += info.managedName + "::" + method.name + "(";
        for (size_t i = 0; i < method.parameters.size(); ++i)
            text += (i != 0 ? "," : "") + ManagedTypeText(method.parameters[i].type, &info);
        return text + ")";
    }

    static bool IsInternalCall(const MethodDecl& method)
    {
        return method.modifiers.isExtern || HasAttribute(method.attributes, "InternalCall");
    }

    /// The C++ slot variable of an internal call, a static member of its struct: "s_InternalCall_get_root", with
    /// the parameter types added for an overloaded name.
    std::string InternalCallSlot(const MethodDecl& method, const TypeInfo& info)
    {
        int named = 0;
        for (const MethodDecl& other : info.decl->methods)
            named += IsInternalCall(other) && other.name == method.name ? 1 : 0;
        return "s_InternalCall_" + Identifier(method.name) + (named > 1 ? OverloadSuffix(method, info) : "");
    }

    /// The internal call a managed method forwards to (`= INTERNAL_get_x` naming an extern member); null else.
    const MethodDecl* ForwardTarget(const MethodDecl& method, const TypeInfo& info, int* index = nullptr) const
    {
        if (method.binding.empty() || method.binding.find("::") != std::string::npos || IsInternalCall(method))
            return nullptr;
        int i = 0;
        for (const MethodDecl& other : info.decl->methods)
        {
            if (other.name == method.binding && IsInternalCall(other))
            {
                if (index != nullptr)
                    *index = i;
                return &other;
            }
            ++i;
        }
        return nullptr;
    }

    std::string CppParameters(const MethodDecl& method, const TypeInfo* context)
    {
        std::string text;
        for (size_t i = 0; i < method.parameters.size(); ++i)
            text += (i != 0 ? ", " : "") + CheckedCppType(method.parameters[i].type, context) + " " + method.parameters[i].name;
        return text;
    }

    /// The C++ member behind a method with a body: its binding, else its managed name ("Construct" and
    /// "StaticConstructor" for constructors), overloaded in C++ as in managed code. Overloads whose C++
    /// parameters coincide (arrays, interfaces) are told apart by their parameter types ("Sum_SingleArray").
    std::string CppMethodName(const MethodDecl& method, const TypeInfo& info)
    {
        if (!method.binding.empty())
            return method.binding;
        if (method.kind == MethodKind::kConstructor)
            return "Construct";
        if (method.kind == MethodKind::kStaticConstructor)
            return "StaticConstructor";
        for (const MethodDecl& other : info.decl->methods)
            if (&other != &method && other.name == method.name && other.binding.empty() && HasBody(other, info) &&
                CppParameterTypes(other, &info) == CppParameterTypes(method, &info))
                return method.name + OverloadSuffix(method, info);
        return method.name;
    }

    /// The C++ parameter types of a method, joined.
    std::string CppParameterTypes(const MethodDecl& method, const TypeInfo* context)
    {
        std::string text;
        for (size_t i = 0; i < method.parameters.size(); ++i)
            text += (i != 0 ? ", " : "") + CheckedCppType(method.parameters[i].type, context);
        return text;
    }

    /// "_Int32_Vector3Ref": the managed parameter types of a method as an identifier's tail ("_Empty" for none),
    /// "_Generic" added for a generic method.
    std::string OverloadSuffix(const MethodDecl& method, const TypeInfo& info)
    {
        std::string text = method.parameters.empty() ? "_Empty" : "";
        for (const Parameter& parameter : method.parameters)
            text += "_" + TypeWord(parameter.type, &info);
        return method.genericDefinition ? text + "_Generic" : text;
    }

    /// A type as one word: "Single", "Vector3Array", "ListOfInt32", "TRef".
    std::string TypeWord(const TypeRef& type, const TypeInfo* context)
    {
        std::string word;
        if (IsGenericParameter(type, context))
            word = type.name;
        else if (!type.arguments.empty())
        {
            const size_t dot = type.name.rfind('.');
            word = dot == std::string::npos ? type.name : type.name.substr(dot + 1);
            for (size_t i = 0; i < type.arguments.size(); ++i)
                word += (i == 0 ? "Of" : "And") + TypeWord(type.arguments[i], context);
        }
        else
            word = Find(type.name, context, type.line)->name;
        for (int d = 0; d < type.arrayDepth; ++d)
            word += "Array";
        return Identifier(type.byRef ? word + "Ref" : word);
    }

    /// Whether more than one C++ function of the struct takes the name, so that taking its address needs the
    /// function's type.
    bool CppNameOverloaded(const std::string& name, const TypeInfo& info)
    {
        int count = 0;
        std::set<std::string> seen;
        for (const MethodDecl& method : info.decl->methods)
        {
            if (IsInternalCall(method) && method.name == name)
                count += method.modifiers.isStatic ? 1 : 2; // the call and its member form
            else if (ForwardTarget(method, info) != nullptr && ForwarderName(method) == name)
                ++count;
            else if (HasBody(method, info) && CppMethodName(method, info) == name &&
                     seen.insert(CppParameterTypes(method, &info)).second)
                ++count;
        }
        return count > 1;
    }

    /// `&Struct::Name`, with the function's type when the name is overloaded.
    std::string MemberAddress(const MethodDecl& method, const TypeInfo& info, const std::string& cppLayout,
                              const std::string& name, const Substitution* subst)
    {
        const std::string address = "&" + cppLayout + "::" + name;
        if (!CppNameOverloaded(name, info))
            return address;
        // A type argument stands for itself (raw); the struct's own types are as the struct declares them.
        auto typeOf = [&](const TypeRef& type) {
            if (IsGenericParameter(type, &info))
                return CppType(Substitute(type, subst), &info);
            return CheckedCppType(MentionsGenericParameter(type, &info) ? Substitute(type, subst) : type, &info);
        };
        std::string parameters;
        for (size_t i = 0; i < method.parameters.size(); ++i)
            parameters += (i != 0 ? ", " : "") + typeOf(method.parameters[i].type);
        const bool isStatic = method.modifiers.isStatic || method.kind == MethodKind::kStaticConstructor;
        return "static_cast<" + typeOf(method.returnType) + " (" +
               (isStatic ? "" : cppLayout + "::") + "*)(" + parameters + ")>(" + address + ")";
    }

    static bool HasBody(const MethodDecl& method, const TypeInfo& info)
    {
        return !method.modifiers.isAbstract && !method.modifiers.isExtern && info.kind != TypeKind::kInterface &&
               !HasAttribute(method.attributes, "InternalCall");
    }

    // ----- the header -----

    /// The declaration file as the generated texts name it.
    const std::string& SourcePath() const { return m_Input.sourcePath.empty() ? m_File.path : m_Input.sourcePath; }

    std::string Header()
    {
        std::ostringstream out;
        out << "// Generated from " << SourcePath() << " by the managed class generator; edit the declarations instead.\n";
        out << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n";
        for (const char* include : {"Platform/Tollan/Array.h", "Platform/Tollan/Class.h", "Platform/Tollan/Delegate.h", "Platform/Tollan/Dispatch.h",
                                    "Platform/Tollan/Exception.h", "Platform/Tollan/InternalCalls.h", "Platform/Tollan/Library/AppDomain.h",
                                    "Platform/Tollan/Library/Collections.h", "Platform/Tollan/Library/DateTime.h",
                                    "Platform/Tollan/Library/Diagnostics.h", "Platform/Tollan/Library/Random.h",
                                    "Platform/Tollan/Library/Stack.h", "Platform/Tollan/Library/StringBuilder.h",
                                    "Platform/Tollan/Object.h", "Platform/Tollan/Ref.h", "Platform/Tollan/String.h", "Platform/Tollan/BoolField.h"})
            out << "#include \"" << include << "\"\n";
        for (const std::string& include : m_Input.importHeaders)
            out << "#include \"" << include << "\"\n";
        for (const std::string& include : m_File.includes)
            out << "#include \"" << include << "\"\n";
        out << "\nnamespace tollan\n{\nclass Class;\nclass Image;\n} // namespace tollan\n\n";
        OpenNamespace(out);
        out << "namespace generated_" << m_Ident << "\n{\n";
        for (TypeInfo* info : m_Local)
            out << "inline tollan::Class* " << Identifier(FullName(*info)) << " = nullptr;\n";
        for (const Instantiation& instantiation : m_File.instantiations)
            out << "inline tollan::Class* " << InstanceIdent(instantiation.type) << " = nullptr;\n";
        out << "} // namespace generated_" << m_Ident << "\n\n";

        // Forward declarations, enumerations, then the structs with bases and value fields first.
        for (TypeInfo* info : m_Local)
            if (!info->external && info->kind != TypeKind::kEnum)
                out << Template(*info) << "struct " << info->cppIdent << ";\n";
        out << "\n";
        for (TypeInfo* info : m_Local)
            if (!info->external && info->kind == TypeKind::kEnum)
                EmitEnum(out, *info);
        std::set<const TypeInfo*> done;
        for (TypeInfo* info : m_Local)
            EmitStructOrdered(out, *info, done);
        for (const Instantiation& instantiation : m_File.instantiations)
            out << "template <>\ntollan::Class* " << GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace))
                << "::ManagedClass();\n";
        EmitStaticChecks(out);

        out << "/// The classes of \"" << m_File.imageName << "\".\nstruct " << m_Ident << "Classes\n{\n";
        out << "    tollan::Image* image;\n";
        for (TypeInfo* info : m_Local)
            out << "    tollan::Class* " << Identifier(info->decl->outer.empty() ? info->cppIdent : info->decl->outer + "_" + info->name)
                << ";\n";
        for (const Instantiation& instantiation : m_File.instantiations)
            out << "    tollan::Class* " << InstanceIdent(instantiation.type) << ";\n";
        out << "};\n\n";
        out << "/// Declares, fills and seals \"" << m_File.imageName
            << "\" on the first call (and the images it imports); later calls give the same image.\n";
        out << "tollan::Image* " << RegisterFunctionName(m_File.imageName) << "();\n";
        out << "/// The classes, registering the image on the first call.\n";
        out << "const " << m_Ident << "Classes& Get" << m_Ident << "Classes();\n";
        CloseNamespace(out);
        return out.str();
    }

    std::string InstanceIdent(const TypeRef& type) const
    {
        std::string text = type.name;
        for (const TypeRef& argument : type.arguments)
            text += "_" + argument.name;
        return Identifier(text);
    }

    std::string Template(const TypeInfo& info) const
    {
        if (info.decl == nullptr || info.decl->genericParameters.empty())
            return "";
        std::string text = "template <";
        for (size_t i = 0; i < info.decl->genericParameters.size(); ++i)
            text += (i != 0 ? ", class " : "class ") + info.decl->genericParameters[i];
        return text + ">\n";
    }

    void OpenNamespace(std::ostream& out) const
    {
        if (!m_File.cppNamespace.empty())
            out << "namespace " << m_File.cppNamespace << "\n{\n";
    }
    void CloseNamespace(std::ostream& out) const
    {
        if (!m_File.cppNamespace.empty())
            out << "} // namespace " << m_File.cppNamespace << "\n";
    }

    void EmitEnum(std::ostream& out, const TypeInfo& info)
    {
        const TypeInfo* underlying = Find(info.decl->enumUnderlying.name, &info, info.decl->line);
        out << "enum class " << info.name << " : " << underlying->cppName << "\n{\n";
        for (const EnumValue& value : info.decl->enumValues)
            out << "    " << value.name << " = " << value.value << ",\n";
        out << "};\n\n";
    }

    /// Emits the structs a struct needs first (its base and the value types of its fields).
    void EmitStructOrdered(std::ostream& out, const TypeInfo& info, std::set<const TypeInfo*>& done)
    {
        if (!info.local || done.count(&info) != 0)
            return;
        done.insert(&info);
        if (info.parent != nullptr)
            EmitStructOrdered(out, *info.parent, done);
        for (const FieldDecl& field : info.decl->fields)
            if (!field.type.byRef && field.type.arrayDepth == 0 && !IsGenericParameter(field.type, &info) &&
                field.type.arguments.empty())
            {
                const TypeInfo* type = Find(field.type.name, &info, field.line);
                if (type->value)
                    EmitStructOrdered(out, *type, done);
            }
        if (!info.external && info.kind != TypeKind::kEnum)
            EmitStruct(out, info);
    }

    void EmitStruct(std::ostream& out, const TypeInfo& info)
    {
        const TypeDecl& decl = *info.decl;
        out << "/// " << FullName(info) << (info.value ? " (value type)" : "") << "\n";
        out << Template(info) << "struct " << info.cppIdent;
        if (info.kind == TypeKind::kDelegate)
            out << " : tollan::Delegate";
        else if (!info.value && info.kind != TypeKind::kInterface && !decl.bases.empty() && !decl.bases[0].arguments.empty())
            out << " : " << GenericInstanceCpp(decl.bases[0], &info);
        else if (!info.value && info.kind != TypeKind::kInterface && info.parent != nullptr)
            out << " : " << info.parent->cppName;
        out << "\n{\n";
        for (const FieldDecl& field : decl.fields)
            if (!field.modifiers.isStatic && !field.modifiers.isConst)
                out << "    " << FieldCppType(field.type, &info) << " " << field.name << ";\n";
        bool hasStatics = false;
        for (const FieldDecl& field : decl.fields)
            hasStatics = hasStatics || field.modifiers.isStatic;
        if (hasStatics)
        {
            out << "\n    /// The static fields.\n    struct StaticFields\n    {\n";
            for (const FieldDecl& field : decl.fields)
                if (field.modifiers.isStatic)
                    out << "        " << FieldCppType(field.type, &info) << " " << field.name << ";\n";
            out << "    };\n    /// The static fields, after the static constructor ran.\n";
            out << "    static StaticFields* Statics() { return static_cast<StaticFields*>(tollan::GetClassStaticData(ManagedClass())); }\n";
        }
        out << "\n    static tollan::Class* ManagedClass()";
        if (decl.genericParameters.empty())
            out << " { return " << info.variable << "; }\n";
        else
            out << ";\n";
        // Methods with bodies in the C++ struct (two methods bound to one function declare it once).
        std::set<std::string> declared;
        for (const MethodDecl& method : decl.methods)
        {
            if (!HasBody(method, info) || method.binding.find("::") != std::string::npos || ForwardTarget(method, info) != nullptr)
                continue;
            std::ostringstream line;
            line << "    " << (method.modifiers.isStatic || method.kind == MethodKind::kStaticConstructor ? "static " : "")
                 << CheckedCppType(method.returnType, &info) << " " << CppMethodName(method, info) << "(" << CppParameters(method, &info)
                 << ");\n";
            std::string key = CppMethodName(method, info) + "(";
            for (const Parameter& parameter : method.parameters)
                key += CheckedCppType(parameter.type, &info) + ",";
            if (declared.insert(key).second)
                out << line.str();
        }
        EmitInternalCalls(out, info);
        EmitSlots(out, info);
        if (info.kind == TypeKind::kDelegate)
            EmitDelegateCall(out, info);
        out << "};\n\n";
    }

    /// Each internal call gets a slot that sealing fills and a static C++ call through it (the object first for
    /// instance members); a slot left null raises System.MissingMethodException instead of calling through
    /// null. An instance call is called as a member of its object, as managed members are
    /// (`transform->get_root()`); the static form, `Transform::get_root(transform)`, is for an object that may
    /// be null or destroyed, which the engine refuses with its own exception. A managed method bound to an
    /// internal call forwards to it: value-type arguments by the address of a copy, a value-type result through
    /// a zero-initialised local the engine writes.
    void EmitInternalCalls(std::ostream& out, const TypeInfo& info)
    {
        const TypeDecl& decl = *info.decl;
        for (const MethodDecl& method : decl.methods)
        {
            if (!IsInternalCall(method))
                continue;
            if (!decl.genericParameters.empty())
                throw EmitError(method.line, "a generic definition cannot declare the internal call " + method.name);
            const bool isStatic = method.modifiers.isStatic;
            const std::string slot = InternalCallSlot(method, info);
            std::string params = isStatic ? "" : info.cppIdent + "* self";
            std::string types = isStatic ? "" : info.cppIdent + "*";
            std::string args = isStatic ? "" : "self";
            for (size_t i = 0; i < method.parameters.size(); ++i)
            {
                const std::string cpp = CppType(method.parameters[i].type, &info);
                params += (params.empty() ? "" : ", ") + cpp + " " + method.parameters[i].name;
                types += (types.empty() ? "" : ", ") + cpp;
                args += (args.empty() ? "" : ", ") + method.parameters[i].name;
            }
            const std::string raw = CppType(method.returnType, &info);
            const std::string result = CheckedCppType(method.returnType, &info);
            const std::string text = InternalCallText(method, info);
            out << "\n    /// " << text << "\n";
            out << "    static inline const void* " << slot << " = nullptr;\n";
            out << "    static " << result << " " << method.name << "(" << params << ")\n    {\n";
            out << "        const void* function = " << slot << ";\n";
            out << "        if (function == nullptr) [[unlikely]]\n";
            out << "            tollan::RaiseMissingInternalCall(\"" << text << "\");\n";
            // Object pointers become function pointers only without their qualifiers (some compilers refuse
            // the cast otherwise).
            out << "        return reinterpret_cast<" << raw << " (*)(" << types
                << ")>(const_cast<void*>(function))(" << args << ");\n";
            out << "    }\n";
            if (isStatic)
                continue;
            std::string memberArgs = "this";
            for (const Parameter& parameter : method.parameters)
                memberArgs += ", " + parameter.name;
            out << "    " << result << " " << method.name << "(" << CppParameters(method, &info) << ") { return "
                << method.name << "(" << memberArgs << "); }\n";
        }
        for (const MethodDecl& method : decl.methods)
        {
            const MethodDecl* target = ForwardTarget(method, info);
            if (target == nullptr)
                continue;
            EmitForwarder(out, info, method, *target);
        }
    }

    static std::string ForwarderName(const MethodDecl& method)
    {
        return method.name;
    }

    void EmitForwarder(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const MethodDecl& target)
    {
        const bool isStatic = method.modifiers.isStatic;
        const bool targetStatic = target.modifiers.isStatic;
        std::vector<std::string> args;
        std::string prologue;
        // The object goes first: to an instance call as itself, to a static INTERNAL_CALL_ form as its first
        // parameter.
        size_t next = 0;
        if (!isStatic && targetStatic)
        {
            args.push_back("this");
            next = 1;
        }
        for (size_t i = 0; i < method.parameters.size(); ++i, ++next)
        {
            if (next >= target.parameters.size())
                throw EmitError(method.line, method.name + " passes more arguments than " + target.name + " takes");
            const Parameter& p = method.parameters[i];
            const TypeRef& wanted = target.parameters[next].type;
            if (wanted.byRef && !p.type.byRef)
            {
                prologue += "        " + CppType(p.type, &info) + " copy" + std::to_string(i) + " = " + p.name + ";\n";
                args.push_back("&copy" + std::to_string(i));
            }
            else
                args.push_back(p.name);
        }
        const bool voidResult = method.returnType.name == "void" && method.returnType.arrayDepth == 0;
        bool resultByRef = false;
        if (!voidResult && next + 1 == target.parameters.size() && target.parameters[next].type.byRef)
        {
            resultByRef = true;
            args.push_back("&result");
        }
        else if (next != target.parameters.size())
            throw EmitError(method.line, method.name + " passes fewer arguments than " + target.name + " takes");
        const std::string result = CheckedCppType(method.returnType, &info);
        out << "    " << (isStatic ? "static " : "") << result << " " << ForwarderName(method) << "("
            << CppParameters(method, &info) << ")\n    {\n" << prologue;
        std::string call = target.name + "(";
        for (size_t i = 0; i < args.size(); ++i)
            call += (i != 0 ? ", " : "") + args[i];
        call += ")";
        if (resultByRef)
            out << "        " << CppType(method.returnType, &info) << " result{};\n        " << call << ";\n        return result;\n";
        else if (voidResult)
            out << "        " << call << ";\n";
        else
            out << "        return " << call << ";\n";
        out << "    }\n";
    }

    void EmitSlots(std::ostream& out, const TypeInfo& info)
    {
        const TypeDecl& decl = *info.decl;
        if (info.kind == TypeKind::kInterface)
        {
            if (info.interfaceSlots.empty())
                return;
            out << "\n    /// Slots of the interface's methods.\n    struct Slots\n    {\n";
            int slot = 0;
            for (const MethodDecl& method : decl.methods)
                if (!method.modifiers.isStatic)
                    out << "        static constexpr int32_t " << method.name << " = " << slot++ << ";\n";
            out << "    };\n";
            slot = 0;
            for (const MethodDecl& method : decl.methods)
            {
                if (method.modifiers.isStatic)
                    continue;
                const std::string params = CppParameters(method, &info);
                out << "    /// Calls the implementation `self` runs.\n";
                out << "    static " << CheckedCppType(method.returnType, &info) << " " << method.name << "(tollan::Object* self"
                    << (params.empty() ? "" : ", " + params) << ")\n    {\n        return tollan::CallInterface<"
                    << CheckedCppType(method.returnType, &info) << ">(self, ManagedClass(), " << slot++;
                for (const Parameter& parameter : method.parameters)
                    out << ", " << parameter.name;
                out << ");\n    }\n";
            }
            return;
        }
        if (info.vtable.empty() || info.kind == TypeKind::kDelegate)
            return;
        out << "\n    /// Virtual slots (the newest slot of each name).\n    struct Slots\n    {\n";
        std::map<std::string, int> named;
        for (size_t i = 0; i < info.vtable.size(); ++i)
            named[info.vtable[i].first.substr(0, info.vtable[i].first.find('('))] = static_cast<int>(i);
        for (const auto& [name, slot] : named)
            out << "        static constexpr int32_t " << Identifier(name) << " = " << slot << ";\n";
        out << "    };\n";
        // Calls through the slots this struct introduces.
        for (const MethodDecl& method : decl.methods)
        {
            const Modifiers& m = method.modifiers;
            if (m.isStatic || m.isOverride || !(m.isVirtual || m.isAbstract))
                continue;
            const std::string params = CppParameters(method, &info);
            out << "    /// Calls the override the object runs.\n";
            out << "    " << CheckedCppType(method.returnType, &info) << " Virtual" << method.name << "(" << params
                << ")\n    {\n        return tollan::CallVirtual<" << CheckedCppType(method.returnType, &info) << ">(this, Slots::"
                << Identifier(method.name);
            for (const Parameter& parameter : method.parameters)
                out << ", " << parameter.name;
            out << ");\n    }\n";
        }
    }

    void EmitDelegateCall(std::ostream& out, const TypeInfo& info)
    {
        const MethodDecl& signature = info.decl->delegateSignature;
        const std::string result = CppType(signature.returnType, &info);
        out << "    /// Calls every method of the delegate; an exception is raised on.\n";
        out << "    " << CheckedCppType(signature.returnType, &info) << " Call(" << CppParameters(signature, &info) << ")\n    {\n";
        out << "        void* arguments[] = {";
        for (const Parameter& parameter : signature.parameters)
            out << "tollan::dispatch_detail::ArgumentPointer(" << parameter.name << "), ";
        out << "nullptr};\n";
        out << "        [[maybe_unused]] tollan::Object* result = tollan::InvokeDelegate(this, arguments, nullptr);\n";
        if (result != "void")
        {
            if (result.back() == '*')
                out << "        return static_cast<" << result << ">(static_cast<void*>(result));\n";
            else
                out << "        return *static_cast<" << result << "*>(tollan::dispatch_detail::UnboxResult(result));\n";
        }
        out << "    }\n";
    }

    /// static_assert checks of every non-generic struct's offsets and sizes against the declared layout.
    void EmitStaticChecks(std::ostream& out)
    {
        std::ostringstream checks;
        for (TypeInfo* info : m_Local)
        {
            if (!info->decl->genericParameters.empty() || info->kind == TypeKind::kInterface ||
                info->kind == TypeKind::kDelegate)
                continue;
            const std::string& cpp = info->cppName;
            if (info->kind == TypeKind::kEnum)
            {
                checks << "static_assert(sizeof(" << cpp << ") == " << info->size << ", \"" << info->name << " size\");\n";
                continue;
            }
            int offset = 0;
            if (!info->value)
                offset = info->parent->pod ? info->parent->size : info->parent->dataSize;
            for (const FieldDecl& field : info->decl->fields)
            {
                if (field.modifiers.isStatic || field.modifiers.isConst)
                    continue;
                const auto [size, alignment] = StorageOf(field.type, info);
                offset = RoundUp(offset, alignment);
                checks << "static_assert(offsetof(" << cpp << ", " << CppMember(field) << ") == " << offset << ", \""
                       << info->name << "." << field.name << " lies where the managed layout puts it\");\n";
                offset += size;
            }
            checks << "static_assert(sizeof(" << cpp << ") == " << info->size << ", \"" << info->name
                   << " has the size of its managed layout\");\n";
        }
        out << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Winvalid-offsetof\"\n"
            << checks.str() << "#pragma GCC diagnostic pop\n\n";
    }

    static std::string CppMember(const FieldDecl& field)
    {
        std::string name;
        return HasAttribute(field.attributes, "Cpp", &name) ? name : field.name;
    }

    // ----- the source -----

    static void EmitSourceIncludes(std::ostream& out)
    {
        out << "#include <cstdint>\n#include <utility>\n#include <vector>\n\n";
        for (const char* include : {"Platform/Tollan/Class.h", "Platform/Tollan/ClassBuilder.h", "Platform/Tollan/CoreLibrary.h",
                                    "Platform/Tollan/Dispatch.h", "Platform/Tollan/Image.h", "Platform/Tollan/Log.h",
                                    "Platform/Tollan/Method.h", "Platform/Tollan/MethodBuilder.h", "Platform/Tollan/Type.h"})
            out << "#include \"" << include << "\"\n";
        out << "\n";
    }

    /// The signature of a part's fill function: the core classes in and the slot checks out.
    static std::string FillSignature(const std::string& name)
    {
        return "void " + name + "(const tollan::CoreClasses& core, SlotChecks& slots)";
    }

    /// The registration of one class or constructed class: a fill function of its own, defined in the image's
    /// own source or in its family's part.
    struct RegistrationRun
    {
        int part = -1;
        std::string function;
        std::ostringstream text;
    };

    /// One fill function per item, named by `nameOf`, its text written by `emit`.
    template <class Item, class Name, class Emit>
    std::vector<std::unique_ptr<RegistrationRun>> Runs(const std::vector<Item>& items, int (*partOf)(const Item&), Name nameOf,
                                                       Emit emit)
    {
        std::vector<std::unique_ptr<RegistrationRun>> runs;
        for (const Item& item : items)
        {
            runs.push_back(std::make_unique<RegistrationRun>());
            const int part = partOf(item);
            runs.back()->part = part >= 0 && part < static_cast<int>(m_Input.partNames.size()) ? part : -1;
            runs.back()->function = nameOf(item);
            emit(runs.back()->text, item);
        }
        return runs;
    }

    /// Writes a call of each run's function into `out` and the function into its part's text (or `local`).
    void PlaceRuns(std::ostream& out, const std::vector<std::unique_ptr<RegistrationRun>>& runs, std::vector<std::ostringstream>& partBodies,
                   std::ostream& local)
    {
        for (const std::unique_ptr<RegistrationRun>& run : runs)
        {
            out << "    generated_" << m_Ident << "::" << run->function << "(core, slots);\n";
            std::ostream& body = run->part < 0 ? local : partBodies[run->part];
            body << FillSignature(run->function) << "\n{\n    (void)core;\n    (void)slots;\n" << run->text.str() << "}\n\n";
        }
    }

    static int TypePart(TypeInfo* const& info) { return info->decl->part; }
    static int InstancePart(const Instantiation& instantiation) { return instantiation.part; }

    std::string Source(std::vector<std::string>& parts)
    {
        std::ostringstream out;
        out << "// Generated from " << SourcePath() << " by the managed class generator; edit the declarations instead.\n";
        out << "#include \"" << m_Input.headerInclude << "\"\n\n";
        EmitSourceIncludes(out);
        // The registrations of the image's types, in declaration order, each a function of its own.
        // A class deriving from a constructed class of this image is filled once that class is made (making it
        // copies its filled definition), the others before.
        std::set<std::string> localInstances;
        for (const Instantiation& instantiation : m_File.instantiations)
            localInstances.insert(GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace)));
        std::vector<TypeInfo*> early, late;
        for (TypeInfo* info : m_Local)
        {
            const TypeDecl& decl = *info->decl;
            const bool onInstance = decl.kind == TypeKind::kClass && !decl.bases.empty() && !decl.bases[0].arguments.empty() &&
                                    localInstances.count(GenericInstanceCpp(decl.bases[0], info)) != 0;
            (onInstance ? late : early).push_back(info);
        }
        auto typeName = [](TypeInfo* info) { return "Fill_" + Identifier(FullName(*info)); };
        auto fillType = [this](std::ostream& text, TypeInfo* info) { EmitFill(text, *info); };
        auto typeRuns = Runs(early, &TypePart, typeName, fillType);
        // Constructed classes are made before any is filled: one may derive from or hold another.
        std::ostringstream declarations;
        for (const Instantiation& instantiation : m_File.instantiations)
            DeclareInstantiation(declarations, instantiation);
        auto lateRuns = Runs(late, &TypePart, typeName, fillType);
        auto instanceRuns = Runs(
            m_File.instantiations, &InstancePart,
            [this](const Instantiation& instantiation) { return "FillInstance_" + InstanceIdent(instantiation.type); },
            [this](std::ostream& text, const Instantiation& instantiation) { EmitInstantiation(text, instantiation); });

        // Build() calls each fill function in order; those of the image's own source are defined before it.
        std::ostringstream build, local;
        std::vector<std::ostringstream> partBodies(m_Input.partNames.size());
        PlaceRuns(build, typeRuns, partBodies, local);
        build << declarations.str();
        PlaceRuns(build, lateRuns, partBodies, local);
        PlaceRuns(build, instanceRuns, partBodies, local);

        OpenNamespace(out);
        out << "namespace generated_" << m_Ident << "\n{\n";
        out << "using SlotChecks = std::vector<std::pair<tollan::Method*, int32_t>>;\n";
        for (const auto* runs : {&typeRuns, &lateRuns, &instanceRuns})
            for (const std::unique_ptr<RegistrationRun>& run : *runs)
                if (run->part >= 0)
                    out << FillSignature(run->function) << ";\n";
        out << "\n" << local.str();
        out << "} // namespace generated_" << m_Ident << "\n\n";
        out << "namespace\n{\n";
        out << "void CheckSlot(tollan::Method* method, int32_t slot)\n{\n";
        out << "    if (method != nullptr && tollan::GetMethodSlot(method) != slot)\n";
        out << "        tollan::LogError(\"%s.%s: sealed into slot %d, declared in slot %d\", "
               "tollan::GetClassName(tollan::GetMethodClass(method)), tollan::GetMethodName(method), "
               "tollan::GetMethodSlot(method), slot);\n}\n\n";
        out << m_Ident << "Classes gClasses{};\n\n";
        out << "tollan::Image* Build()\n{\n";
        out << "    const tollan::CoreClasses& core = tollan::GetCoreClasses();\n";
        for (const DeclarationFile* import : m_Input.imports)
            out << "    " << (import->cppNamespace.empty() ? "" : "::" + import->cppNamespace + "::")
                << RegisterFunctionName(import->imageName) << "();\n";
        out << "    tollan::Image* image = tollan::RegisterImage(\"" << m_File.imageName << "\");\n";
        out << "    if (image == nullptr)\n        return nullptr;\n";
        out << "    gClasses.image = image;\n    (void)core;\n";
        out << "    // The declared slot of each method, checked once sealed.\n";
        out << "    generated_" << m_Ident << "::SlotChecks slots;\n\n";
        out << "    // Every class first, so that order and cycles between them do not matter.\n";
        for (TypeInfo* info : m_Local)
            out << "    " << info->variable << " = tollan::DeclareClass(image, \"" << info->nameSpace << "\", \""
                << info->managedName << "\");\n";
        out << "\n" << build.str() << "\n";
        out << "    const bool sealed = tollan::SealImage(image);\n";
        out << "    if (!sealed)\n        tollan::LogError(\"" << m_File.imageName << ": sealing reported errors\");\n";
        out << "    for (const auto& [method, slot] : slots)\n        CheckSlot(method, slot);\n";
        out << "    return image;\n}\n} // namespace\n\n";
        for (const Instantiation& instantiation : m_File.instantiations)
            out << "template <>\ntollan::Class* " << GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace))
                << "::ManagedClass()\n{\n    return generated_" << m_Ident << "::" << InstanceIdent(instantiation.type)
                << ";\n}\n\n";
        out << "tollan::Image* " << RegisterFunctionName(m_File.imageName) << "()\n{\n";
        out << "    static tollan::Image* const image = Build();\n    return image;\n}\n\n";
        out << "const " << m_Ident << "Classes& Get" << m_Ident << "Classes()\n{\n";
        out << "    " << RegisterFunctionName(m_File.imageName) << "();\n";
        for (TypeInfo* info : m_Local)
            out << "    gClasses." << Identifier(info->decl->outer.empty() ? info->cppIdent : info->decl->outer + "_" + info->name)
                << " = " << info->variable << ";\n";
        for (const Instantiation& instantiation : m_File.instantiations)
            out << "    gClasses." << InstanceIdent(instantiation.type) << " = generated_" << m_Ident
                << "::" << InstanceIdent(instantiation.type) << ";\n";
        out << "    return gClasses;\n}\n";
        CloseNamespace(out);

        // Each part: the fill functions of its runs, over the same header.
        parts.clear();
        for (size_t i = 0; i < partBodies.size(); ++i)
        {
            std::ostringstream part;
            part << "// Generated from " << SourcePath() << " (its part " << m_Input.partNames[i]
                 << ") by the managed class generator; edit the declarations instead.\n";
            const std::string body = partBodies[i].str();
            if (!body.empty())
            {
                part << "#include \"" << m_Input.headerInclude << "\"\n\n";
                EmitSourceIncludes(part);
                OpenNamespace(part);
                part << "namespace generated_" << m_Ident << "\n{\n";
                part << "using SlotChecks = std::vector<std::pair<tollan::Method*, int32_t>>;\n\n" << body;
                part << "} // namespace generated_" << m_Ident << "\n";
                CloseNamespace(part);
            }
            parts.push_back(part.str());
        }
        return out.str();
    }

    std::string ClassFlags(const TypeInfo& info)
    {
        const TypeDecl& decl = *info.decl;
        std::vector<std::string> flags;
        if (decl.modifiers.isAbstract || decl.modifiers.isStatic)
            flags.push_back("tollan::kClassAbstract");
        if (decl.modifiers.isSealed || decl.modifiers.isStatic || info.kind == TypeKind::kDelegate ||
            (info.value && info.kind == TypeKind::kStruct))
            flags.push_back("tollan::kClassSealed");
        if (HasAttribute(decl.attributes, "Serializable"))
            flags.push_back("tollan::kClassSerializable");
        if (info.kind == TypeKind::kInterface)
            flags.push_back("tollan::kClassInterface");
        std::string text;
        for (const std::string& flag : flags)
            text += (text.empty() ? "" : " | ") + flag;
        return text;
    }

    /// The stored constructor arguments of an attribute use: "" for none, else ", {…}" to follow the class.
    std::string AttributeArguments(const AttributeUse& use, const TypeInfo* context)
    {
        if (use.arguments.empty())
            return "";
        std::string text;
        for (const AttributeArg& argument : use.arguments)
        {
            std::string value;
            switch (argument.kind)
            {
            case AttributeArg::Kind::kString:
            {
                std::string escaped;
                for (char c : argument.text)
                    escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
                value = "tollan::AttributeArgument::String(\"" + escaped + "\")";
                break;
            }
            case AttributeArg::Kind::kInteger: value = "tollan::AttributeArgument::Int32(" + argument.text + ")"; break;
            case AttributeArg::Kind::kFloat: value = "tollan::AttributeArgument::Single(" + argument.text + "f)"; break;
            case AttributeArg::Kind::kBoolean: value = "tollan::AttributeArgument::Boolean(" + argument.text + ")"; break;
            case AttributeArg::Kind::kNull: value = "tollan::AttributeArgument::Null()"; break;
            case AttributeArg::Kind::kType:
                value = "tollan::AttributeArgument::TypeOf(" + ClassExpr(argument.type, context) + ")";
                break;
            case AttributeArg::Kind::kWord:
                throw EmitError(use.line, "attribute " + use.name + ": '" + argument.text +
                                              "' is no constant (write typeof(" + argument.text + ") for a type)");
            }
            text += (text.empty() ? "" : ", ") + value;
        }
        return ", {" + text + "}";
    }

    std::string AttributeList(const std::vector<AttributeUse>& attributes, const TypeInfo* context)
    {
        std::string text;
        for (const AttributeUse& use : attributes)
        {
            if (use.name == "Serializable" || use.name == "Cpp" || use.name == "InternalCall" || use.name == "NonSerialized" ||
                !use.arguments.empty())
                continue;
            text += (text.empty() ? "" : ", ") + Find(use.name, context, use.line, true)->classExpr;
        }
        return text;
    }

    void EmitFill(std::ostream& out, const TypeInfo& info)
    {
        const TypeDecl& decl = *info.decl;
        const std::string& var = info.variable;
        // A generic definition is laid out with object references in place of its type parameters.
        const std::string cppLayout =
            decl.genericParameters.empty() ? info.cppName : info.cppName + "<" + GenericPlaceholders(decl) + ">";
        out << "    // " << FullName(info) << "\n";
        out << "    tollan::ClassBuilder(" << var << ")";
        if (info.kind == TypeKind::kEnum)
        {
            out << "\n        .EnumUnderlying(" << Find(decl.enumUnderlying.name, &info, decl.line)->classExpr << ")";
            for (const EnumValue& value : decl.enumValues)
                out << "\n        .EnumValue(\"" << value.name << "\", " << value.value << ")";
        }
        else if (info.value)
            out << "\n        .Parent(core.valueType)";
        else if (info.kind == TypeKind::kDelegate)
            out << "\n        .Parent(core.multicastDelegate)";
        else if (!decl.bases.empty() && !decl.bases[0].arguments.empty())
            out << "\n        .Parent(" << ClassExpr(decl.bases[0], &info) << ")"; // a constructed base
        else if (info.parent != nullptr && info.parent != m_Object)
            out << "\n        .Parent(" << info.parent->classExpr << ")";
        const std::string flags = ClassFlags(info);
        if (!flags.empty())
            out << "\n        .Flags(" << flags << ")";
        if (!decl.genericParameters.empty())
            out << "\n        .GenericDefinition()";
        if (!decl.outer.empty())
            out << "\n        .DeclaringClass(" << Find(decl.outer, &info, decl.line)->classExpr << ")";
        for (const TypeInfo* interfaceClass : info.interfaces)
            out << "\n        .Implements(" << interfaceClass->classExpr << ")";
        for (const AttributeUse& use : decl.attributes)
            if (use.name != "Serializable" && use.name != "Cpp")
                out << "\n        .Attribute(" << Find(use.name, &info, use.line, true)->classExpr
                    << AttributeArguments(use, &info) << ")";
        if (info.kind != TypeKind::kEnum && info.kind != TypeKind::kInterface)
            out << "\n        .Layout<" << cppLayout << ">()";
        EmitFields(out, info, cppLayout);
        out << ";\n";
        if (info.kind == TypeKind::kDelegate)
        {
            const MethodDecl& signature = decl.delegateSignature;
            out << "    tollan::DefineDelegateInvoke(" << var << ", {";
            for (size_t i = 0; i < signature.parameters.size(); ++i)
                out << (i != 0 ? ", " : "") << TypeExpr(signature.parameters[i].type, &info);
            out << "}, " << TypeExpr(signature.returnType, &info) << ");\n";
        }
        for (const MethodDecl& method : decl.methods)
            EmitMethod(out, info, method, cppLayout);
        out << "\n";
    }

    std::string GenericPlaceholders(const TypeDecl& decl) const
    {
        std::string text;
        for (size_t i = 0; i < decl.genericParameters.size(); ++i)
            text += (i != 0 ? ", " : "") + std::string("tollan::Object*");
        return text;
    }

    void EmitFields(std::ostream& out, const TypeInfo& info, const std::string& cppLayout)
    {
        bool hasStatics = false;
        for (const FieldDecl& field : info.decl->fields)
            hasStatics = hasStatics || field.modifiers.isStatic;
        if (hasStatics)
            out << "\n        .Statics<" << cppLayout << "::StaticFields>()";
        for (const FieldDecl& field : info.decl->fields)
        {
            if (field.modifiers.isConst)
                continue;
            const std::string member = field.modifiers.isStatic ? "&" + cppLayout + "::StaticFields::" + field.name
                                                                : "&" + cppLayout + "::" + CppMember(field);
            EmitField(out, info, field, member, nullptr);
        }
    }

    /// The field flags a declaration gives: its access, readonly and [NonSerialized].
    static std::string FieldFlags(const FieldDecl& field)
    {
        const Modifiers& m = field.modifiers;
        std::string flags = m.isPublic      ? "tollan::kFieldPublic"
                            : m.isProtected ? "tollan::kFieldProtected"
                            : m.isInternal  ? "tollan::kFieldInternal"
                                            : "tollan::kFieldPrivate";
        if (m.isReadonly)
            flags += " | tollan::kFieldInitOnly";
        if (HasAttribute(field.attributes, "NonSerialized"))
            flags += " | tollan::kFieldNotSerialized";
        return flags;
    }

    /// One field of a class or of a constructed class (`subst` given): its type with the arguments put in,
    /// its flags, and its attributes, those with arguments as field attributes.
    void EmitField(std::ostream& out, const TypeInfo& info, const FieldDecl& field, const std::string& member,
                   const Substitution* subst)
    {
        out << "\n        ." << (field.modifiers.isStatic ? "StaticField" : "Field") << "(\"" << field.name << "\", " << member
            << ", " << ClassExpr(Substitute(field.type, subst), &info) << ", " << FieldFlags(field);
        const std::string attributes = AttributeList(field.attributes, &info);
        if (!attributes.empty())
            out << ", {" << attributes << "}";
        out << ")";
        for (const AttributeUse& use : field.attributes)
            if (!use.arguments.empty() && use.name != "Cpp" && use.name != "InternalCall")
                out << "\n        .FieldAttribute(\"" << field.name << "\", " << Find(use.name, &info, use.line, true)->classExpr
                    << AttributeArguments(use, &info) << ")";
    }

    /// One method. A generic definition's methods have no implementation (it makes no instances); a
    /// constructed class's (`subst` given, `classVar` its class) bind to the C++ struct of its arguments.
    void EmitMethod(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const std::string& cppLayout,
                    const Substitution* subst = nullptr, const std::string& classVar = "")
    {
        const Modifiers& m = method.modifiers;
        const bool openGeneric = subst == nullptr && !info.decl->genericParameters.empty();
        auto sub = [&](const TypeRef& type) { return Substitute(type, subst); };
        const bool isStatic = m.isStatic || method.kind == MethodKind::kStaticConstructor;
        const bool internalCall = m.isExtern || HasAttribute(method.attributes, "InternalCall");
        std::vector<std::string> flags;
        if (isStatic)
            flags.push_back("tollan::kMethodStatic");
        if (m.isVirtual || m.isOverride || m.isAbstract || info.kind == TypeKind::kInterface)
            flags.push_back("tollan::kMethodVirtual");
        if ((m.isVirtual || (m.isAbstract && !m.isOverride) || m.isNew) && !m.isOverride && !isStatic)
            flags.push_back("tollan::kMethodNewSlot");
        if (m.isAbstract || info.kind == TypeKind::kInterface)
            flags.push_back("tollan::kMethodAbstract");
        if (m.isSealed)
            flags.push_back("tollan::kMethodFinal");
        const std::string var = MethodVariable(method, info);
        out << "    tollan::Method* " << var << " = tollan::MethodBuilder(" << (classVar.empty() ? info.variable : classVar) << ", \""
            << method.name << "\")";
        if (internalCall)
        {
            std::string signature = CppType(method.returnType, &info) + " (*)(";
            if (!isStatic)
                signature += cppLayout + "*" + std::string(method.parameters.empty() ? "" : ", ");
            for (size_t i = 0; i < method.parameters.size(); ++i)
                signature += (i != 0 ? ", " : "") + CppType(method.parameters[i].type, &info);
            out << "\n        ." << (isStatic ? "InternalCall<" : "InstanceInternalCall<") << signature << ")>()";
            const std::string text = InternalCallText(method, info);
            std::string declared;
            if (HasAttribute(method.attributes, "InternalCall", &declared) && !declared.empty() && declared != text)
                throw EmitError(method.line, "the internal call is declared as \"" + declared + "\" but its signature gives \"" +
                                                 text + "\"");
            out << "\n        .InternalCallName(\"" << text << "\")";
            if (!info.external)
                out << "\n        .InternalCallSlot(&" << cppLayout << "::" << InternalCallSlot(method, info) << ")";
        }
        else if (openGeneric)
            ;
        else if (ForwardTarget(method, info) != nullptr)
            out << "\n        .Bind<" << MemberAddress(method, info, cppLayout, ForwarderName(method), subst) << ">()";
        else if (HasBody(method, info))
        {
            const std::string name = CppMethodName(method, info);
            out << "\n        .Bind<" << (name.find("::") != std::string::npos ? "&" + name : MemberAddress(method, info, cppLayout, name, subst))
                << ">()";
        }
        if (!method.parameters.empty())
        {
            out << "\n        .Params({";
            for (size_t i = 0; i < method.parameters.size(); ++i)
                out << (i != 0 ? ", " : "") << TypeExpr(sub(method.parameters[i].type), &info);
            out << "})";
        }
        out << "\n        .Returns(" << ClassExpr(sub(method.returnType), &info) << ")";
        if (!flags.empty())
        {
            std::string text;
            for (const std::string& flag : flags)
                text += (text.empty() ? "" : " | ") + flag;
            out << "\n        .Flags(" << text << ")";
        }
        // Methods are public unless declared otherwise.
        if (m.isPrivate || m.isProtected || m.isInternal)
            out << "\n        .Access(" << (m.isPrivate ? "tollan::kMethodPrivate" : m.isProtected ? "tollan::kMethodProtected" : "tollan::kMethodInternal") << ")";
        for (const AttributeUse& use : method.attributes)
            if (use.name != "InternalCall")
                out << "\n        .Attribute(" << Find(use.name, &info, use.line, true)->classExpr
                    << AttributeArguments(use, &info) << ")";
        if (method.genericDefinition)
            out << "\n        .GenericDefinition()";
        out << "\n        .Get();\n";
        // The slot the declaration gives the method is checked once sealed.
        int slot = -1;
        if (subst != nullptr)
            ;
        else if (info.kind == TypeKind::kInterface && !isStatic)
        {
            int position = 0;
            for (const MethodDecl& other : info.decl->methods)
            {
                if (&other == &method)
                    slot = position;
                position += other.modifiers.isStatic ? 0 : 1;
            }
        }
        else
            for (size_t i = 0; i < info.vtable.size(); ++i)
                if (info.vtable[i].second == &method)
                    slot = static_cast<int>(i);
        if (slot >= 0)
            out << "    slots.emplace_back(" << var << ", " << slot << ");\n";
        else
            out << "    (void)" << var << ";\n";
    }

    /// The registration's variable of a method: "get_root", "Open_String_Int32" for an overloaded name,
    /// "Constructor" and "StaticConstructor".
    std::string MethodVariable(const MethodDecl& method, const TypeInfo& info)
    {
        const std::string name = method.kind == MethodKind::kConstructor         ? "Constructor"
                                 : method.kind == MethodKind::kStaticConstructor ? "StaticConstructor"
                                                                                 : Identifier(method.name);
        int named = 0;
        for (const MethodDecl& other : info.decl->methods)
            named += other.name == method.name ? 1 : 0;
        return "method_" + name + (named > 1 ? OverloadSuffix(method, info) : "");
    }

    /// A stand-in context for names written in a namespace outside any type.
    const TypeInfo* NamespaceContext(const std::string& nameSpace)
    {
        auto& context = m_NamespaceContexts[nameSpace];
        if (context == nullptr)
        {
            context = std::make_shared<TypeInfo>();
            context->nameSpace = nameSpace;
        }
        return context.get();
    }

    /// A type with the type arguments of a constructed class put in for its definition's parameters.
    static TypeRef Substitute(const TypeRef& type, const Substitution* subst)
    {
        if (subst == nullptr)
            return type;
        TypeRef out = type;
        if (type.arguments.empty())
        {
            auto found = subst->find(type.name);
            if (found != subst->end())
            {
                out = found->second;
                out.arrayDepth += type.arrayDepth;
                out.byRef = out.byRef || type.byRef;
                out.line = type.line;
            }
            return out;
        }
        for (TypeRef& argument : out.arguments)
            argument = Substitute(argument, subst);
        return out;
    }

    TypeInfo* InstantiatedDefinition(const Instantiation& instantiation)
    {
        TypeInfo* definition = FindRef(instantiation.type, NamespaceContext(instantiation.nameSpace));
        if (definition->decl == nullptr || definition->decl->genericParameters.size() != instantiation.type.arguments.size())
            throw EmitError(instantiation.line, instantiation.type.name + " is no generic definition of that many arguments");
        return definition;
    }

    void DeclareInstantiation(std::ostream& out, const Instantiation& instantiation)
    {
        const TypeInfo* context = NamespaceContext(instantiation.nameSpace);
        TypeInfo* definition = InstantiatedDefinition(instantiation);
        const std::string var = "generated_" + m_Ident + "::" + InstanceIdent(instantiation.type);
        m_InstanceVariables[GenericInstanceCpp(instantiation.type, context)] = var;
        out << "    " << var << " = tollan::ClassBuilder::Instantiate(" << definition->classExpr << ", {";
        for (size_t i = 0; i < instantiation.type.arguments.size(); ++i)
            out << (i != 0 ? ", " : "") << ClassExpr(instantiation.type.arguments[i], context);
        out << "});\n";
    }

    /// Fills a constructed class: a constructed base, the fields, the methods bound to the C++ struct of its
    /// arguments, and a delegate's Invoke, each with the arguments put in.
    void EmitInstantiation(std::ostream& out, const Instantiation& instantiation)
    {
        const TypeInfo* context = NamespaceContext(instantiation.nameSpace);
        TypeInfo* definition = InstantiatedDefinition(instantiation);
        const std::string var = "generated_" + m_Ident + "::" + InstanceIdent(instantiation.type);
        const std::string cpp = GenericInstanceCpp(instantiation.type, context);
        const TypeDecl& decl = *definition->decl;
        Substitution subst;
        for (size_t i = 0; i < decl.genericParameters.size(); ++i)
            subst[decl.genericParameters[i]] = instantiation.type.arguments[i];
        out << "    tollan::ClassBuilder(" << var << ")";
        if (decl.kind == TypeKind::kClass && !decl.bases.empty() && !decl.bases[0].arguments.empty())
            out << "\n        .Parent(" << ClassExpr(Substitute(decl.bases[0], &subst), definition) << ")";
        out << "\n        .Layout<" << cpp << ">()";
        for (const FieldDecl& field : decl.fields)
        {
            if (field.modifiers.isStatic || field.modifiers.isConst)
                continue;
            EmitField(out, *definition, field, "&" + cpp + "::" + CppMember(field), &subst);
        }
        out << ";\n";
        if (decl.kind == TypeKind::kDelegate)
        {
            const MethodDecl& signature = decl.delegateSignature;
            out << "    tollan::DefineDelegateInvoke(" << var << ", {";
            for (size_t i = 0; i < signature.parameters.size(); ++i)
                out << (i != 0 ? ", " : "") << TypeExpr(Substitute(signature.parameters[i].type, &subst), definition);
            out << "}, " << TypeExpr(Substitute(signature.returnType, &subst), definition) << ");\n";
        }
        for (const MethodDecl& method : decl.methods)
            EmitMethod(out, *definition, method, cpp, &subst, var);
        out << "\n";
    }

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
} // namespace

std::string RegisterFunctionName(const std::string& imageName)
{
    std::string name = "Register";
    const std::string stem = imageName.substr(0, imageName.rfind('.'));
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name + "Image";
}

bool EmitImage(const EmitInput& input, std::string& header, std::string& source, std::vector<std::string>& parts,
               std::string& error)
{
    try
    {
        Emitter emitter(input);
        emitter.Run(header, source, parts);
    }
    catch (const EmitError& fault)
    {
        error = input.file->path + ":" + std::to_string(fault.line) + ": " + fault.what();
        return false;
    }
    return true;
}
} // namespace mcg
