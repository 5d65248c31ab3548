#include "Tools/ManagedClassGenerator/TypeResolution.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mcg::emit
{
namespace
{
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
    {{"decimal", "System.Decimal"}, "tollan::DecimalValue", "tollan::DecimalValue::ManagedClass()", 16},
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
} // namespace

void TypeResolution::AddCoreTypes()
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
        info->align = std::min(std::max(p.size, 1), 8);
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

void TypeResolution::CountNames(const DeclarationFile& file)
{
    for (const TypeDecl& decl : file.types)
        ++m_NameCounts[decl.nameSpace + "." + decl.name];
}

void TypeResolution::AddTypes(const DeclarationFile& file, bool local)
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

std::string TypeResolution::FullName(const TypeInfo& info)
{
    return info.nameSpace.empty() ? info.managedName : info.nameSpace + "." + info.managedName;
}

TypeInfo* TypeResolution::FindRef(const TypeRef& type, const TypeInfo* context)
{
    if (type.arguments.empty())
        return Find(type.name, context, type.line);
    return Find(type.name + "`" + std::to_string(type.arguments.size()), context, type.line);
}

TypeInfo* TypeResolution::Find(const std::string& name, const TypeInfo* context, int line, bool attribute)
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

bool TypeResolution::IsGenericParameter(const TypeRef& type, const TypeInfo* context) const
{
    if (context == nullptr || context->decl == nullptr || !type.arguments.empty())
        return false;
    const auto& params = context->decl->genericParameters;
    return std::find(params.begin(), params.end(), type.name) != params.end();
}

void TypeResolution::Resolve(TypeInfo& info)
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

std::string TypeResolution::FieldCppType(const TypeRef& type, const TypeInfo* context)
{
    const std::string cpp = CheckedCppType(type, context);
    return cpp == "bool" ? "tollan::BoolField" : cpp;
}

std::string TypeResolution::CheckedCppType(const TypeRef& type, const TypeInfo* context)
{
    if (!type.byRef && type.arrayDepth == 1)
    {
        // A one-dimensional array of a known element type is a checked array of it; arrays of arrays, of an
        // interface or of a definition's parameter stay raw.
        TypeRef element = type;
        element.arrayDepth = 0;
        if (MentionsGenericParameter(element, context))
            return CppType(type, context);
        if (element.arguments.empty() && Find(element.name, context, element.line)->kind == TypeKind::kInterface)
            return CppType(type, context);
        return "tollan::ArrayRef<" + CppType(element, context) + ">";
    }
    if (type.byRef || type.arrayDepth > 0 || IsGenericParameter(type, context))
        return CppType(type, context);
    if (!type.arguments.empty())
        return "tollan::Ref<" + GenericInstanceCpp(type, context) + ">";
    const TypeInfo* info = Find(type.name, context, type.line);
    if (info->decl == nullptr || info->value || (info->kind != TypeKind::kClass && info->kind != TypeKind::kDelegate))
        return CppType(type, context);
    return "tollan::Ref<" + info->cppName + ">";
}

std::string TypeResolution::CppType(const TypeRef& type, const TypeInfo* context)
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

std::string TypeResolution::GenericInstanceCpp(const TypeRef& type, const TypeInfo* context)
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

std::string TypeResolution::ClassExpr(const TypeRef& type, const TypeInfo* context)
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

bool TypeResolution::MentionsGenericParameter(const TypeRef& type, const TypeInfo* context) const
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

std::string TypeResolution::TypeExpr(const TypeRef& type, const TypeInfo* context)
{
    return std::string(type.byRef ? "tollan::GetClassByRefType(" : "tollan::GetClassType(") + ClassExpr(type, context) + ")";
}

std::string TypeResolution::ManagedTypeText(const TypeRef& type, const TypeInfo* context)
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

std::string TypeResolution::InternalCallText(const MethodDecl& method, const TypeInfo& info)
{
    std::string text = info.nameSpace.empty() ? "" : info.nameSpace + ".";
    if (!info.decl->outer.empty())
        text += info.decl->outer + "/";
    text += info.managedName + "::" + method.name + "(";
    for (size_t i = 0; i < method.parameters.size(); ++i)
        text += (i != 0 ? "," : "") + ManagedTypeText(method.parameters[i].type, &info);
    return text + ")";
}

bool TypeResolution::IsInternalCall(const MethodDecl& method)
{
    return method.modifiers.isExtern || HasAttribute(method.attributes, "InternalCall");
}

std::string TypeResolution::InternalCallSlot(const MethodDecl& method, const TypeInfo& info)
{
    int named = 0;
    for (const MethodDecl& other : info.decl->methods)
        named += IsInternalCall(other) && other.name == method.name ? 1 : 0;
    return "s_InternalCall_" + Identifier(method.name) + (named > 1 ? OverloadSuffix(method, info) : "");
}

const MethodDecl* TypeResolution::ForwardTarget(const MethodDecl& method, const TypeInfo& info, int* index) const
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

std::string TypeResolution::CppParameters(const MethodDecl& method, const TypeInfo* context)
{
    std::string text;
    for (size_t i = 0; i < method.parameters.size(); ++i)
        text += (i != 0 ? ", " : "") + CheckedCppType(method.parameters[i].type, context) + " " + method.parameters[i].name;
    return text;
}

std::string TypeResolution::CppMethodName(const MethodDecl& method, const TypeInfo& info)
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

std::string TypeResolution::CppParameterTypes(const MethodDecl& method, const TypeInfo* context)
{
    std::string text;
    for (size_t i = 0; i < method.parameters.size(); ++i)
        text += (i != 0 ? ", " : "") + CheckedCppType(method.parameters[i].type, context);
    return text;
}

std::string TypeResolution::OverloadSuffix(const MethodDecl& method, const TypeInfo& info)
{
    std::string text = method.parameters.empty() ? "_Empty" : "";
    for (const Parameter& parameter : method.parameters)
        text += "_" + TypeWord(parameter.type, &info);
    return method.genericDefinition ? text + "_Generic" : text;
}

std::string TypeResolution::TypeWord(const TypeRef& type, const TypeInfo* context)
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

bool TypeResolution::CppNameOverloaded(const std::string& name, const TypeInfo& info)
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

std::string TypeResolution::MemberAddress(const MethodDecl& method, const TypeInfo& info, const std::string& cppLayout,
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

bool TypeResolution::HasBody(const MethodDecl& method, const TypeInfo& info)
{
    return !method.modifiers.isAbstract && !method.modifiers.isExtern && info.kind != TypeKind::kInterface &&
           !HasAttribute(method.attributes, "InternalCall");
}

std::string TypeResolution::ForwarderName(const MethodDecl& method)
{
    return method.name;
}

const TypeInfo* TypeResolution::NamespaceContext(const std::string& nameSpace)
{
    auto& context = m_NamespaceContexts[nameSpace];
    if (context == nullptr)
    {
        context = std::make_shared<TypeInfo>();
        context->nameSpace = nameSpace;
    }
    return context.get();
}

TypeRef TypeResolution::Substitute(const TypeRef& type, const Substitution* subst)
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

TypeInfo* TypeResolution::InstantiatedDefinition(const Instantiation& instantiation)
{
    TypeInfo* definition = FindRef(instantiation.type, NamespaceContext(instantiation.nameSpace));
    if (definition->decl == nullptr || definition->decl->genericParameters.size() != instantiation.type.arguments.size())
        throw EmitError(instantiation.line, instantiation.type.name + " is no generic definition of that many arguments");
    return definition;
}
} // namespace mcg::emit
