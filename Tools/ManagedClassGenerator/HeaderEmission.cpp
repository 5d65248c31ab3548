/*
 * Builds the text of the generated header from a model that is already resolved, laid out and
 * given its slots, because parents, sizes and vtables are read from TypeInfo as they are. Header
 * drives the work: it writes the class variables, enums, structs in dependency order and layout
 * checks, then the declarations for registration. EmitStruct writes one struct and leaves internal
 * calls, slots and delegate calls to their own methods. Generated signatures use checked forms of
 * managed types, and the generated bodies convert them to raw pointers where native code is
 * called. Declarations that cannot be expressed raise EmitError with their line.
 */
#include "Tools/ManagedClassGenerator/HeaderEmission.h"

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
const std::string& HeaderEmitter::SourcePath() const
{ return m_Input.sourcePath.empty() ? m_File.path : m_Input.sourcePath; }

std::string HeaderEmitter::Header()
{
    std::ostringstream out;
    out << "// Generated from " << SourcePath() << " by the managed class generator; edit the declarations instead.\n";
    out << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n";
    for (const char* include : {"Platform/Tollan/Array.h", "Platform/Tollan/Class.h", "Platform/Tollan/Delegate.h", "Platform/Tollan/Dispatch.h",
                                "Platform/Tollan/Exception.h", "Platform/Tollan/InternalCalls.h", "Platform/Tollan/Library/AppDomain.h",
                                "Platform/Tollan/Library/Collections.h", "Platform/Tollan/Library/DateTime.h",
                                "Platform/Tollan/Library/Decimal.h",
                                "Platform/Tollan/Library/Diagnostics.h", "Platform/Tollan/Library/Random.h",
                                "Platform/Tollan/Library/Stack.h", "Platform/Tollan/Library/StringBuilder.h",
                                "Platform/Tollan/Object.h", "Platform/Tollan/Ref.h", "Platform/Tollan/ArrayRef.h", "Platform/Tollan/String.h", "Platform/Tollan/BoolField.h"})
        out << "#include \"" << include << "\"\n";
    // The imports' headers have to precede the structs, which may derive from imported types or
    // hold them by value.
    for (const std::string& include : m_Input.importHeaders)
        out << "#include \"" << include << "\"\n";
    for (const std::string& include : m_File.includes)
        out << "#include \"" << include << "\"\n";
    out << "\nnamespace tollan\n{\nclass Class;\nclass Image;\n} // namespace tollan\n\n";
    OpenNamespace(out);
    out << "namespace generated_" << m_Ident << "\n{\n";
    // Being inline variables, these are shared by all sources that include the header instead of
    // being defined once in each. They are null until assigned.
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
    // Enums go ahead of all structs: they depend on none of them, while a struct may hold one by
    // value or name one in a signature.
    for (TypeInfo* info : m_Local)
        if (!info->external && info->kind == TypeKind::kEnum)
            EmitEnum(out, *info);
    // Shared by all the calls below, so a struct reached early as a parent or field type is not
    // written again on its own turn.
    std::set<const TypeInfo*> done;
    for (TypeInfo* info : m_Local)
        EmitStructOrdered(out, *info, done);
    // The primary template only declares ManagedClass(), so each instantiation gets an explicit
    // specialization. C++ wants it declared after the template's definition and before any use
    // that would instantiate it implicitly.
    for (const Instantiation& instantiation : m_File.instantiations)
        out << "template <>\ntollan::Class* " << GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace))
            << "::ManagedClass();\n";
    EmitStaticChecks(out);

    out << "/// The classes of \"" << m_File.imageName << "\".\nstruct " << m_Ident << "Classes\n{\n";
    out << "    tollan::Image* image;\n";
    // A nested type is prefixed with its enclosing type, so Enumerator inside List becomes
    // List_Enumerator and does not clash with an Enumerator nested elsewhere.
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

std::string HeaderEmitter::InstanceIdent(const TypeRef& type) const
{
    // Arguments that are constructed types themselves bring their own arguments, so that Box<List<int>> and
    // Box<List<float>> get different names.
    std::string text = type.name;
    // Names are put together from the inside out: List<int> gives List_int, and Box<List<int>>
    // then gives Box_List_int.
    for (const TypeRef& argument : type.arguments)
        text += "_" + InstanceIdent(argument);
    return Identifier(text);
}

// Gives "template <class K, class V>" and a line break for a type with the parameters K and V, and
// an empty text for a type that is not generic, so callers can write the result in front of any
// struct.
std::string HeaderEmitter::Template(const TypeInfo& info) const
{
    if (info.decl == nullptr || info.decl->genericParameters.empty())
        return "";
    std::string text = "template <";
    for (size_t i = 0; i < info.decl->genericParameters.size(); ++i)
        text += (i != 0 ? ", class " : "class ") + info.decl->genericParameters[i];
    return text + ">\n";
}

// Tests the same condition as CloseNamespace, so the braces stay paired when no namespace is
// given. A name such as a::b is written as it stands, in the C++17 nested form.
void HeaderEmitter::OpenNamespace(std::ostream& out) const
{
    if (!m_File.cppNamespace.empty())
        out << "namespace " << m_File.cppNamespace << "\n{\n";
}

void HeaderEmitter::CloseNamespace(std::ostream& out) const
{
    if (!m_File.cppNamespace.empty())
        out << "} // namespace " << m_File.cppNamespace << "\n";
}

void HeaderEmitter::EmitEnum(std::ostream& out, const TypeInfo& info)
{
    const TypeInfo* underlying = Find(info.decl->enumUnderlying.name, &info, info.decl->line);
    out << "enum class " << info.name << " : " << underlying->cppName << "\n{\n";
    // Each value is written as an explicit number, so gaps, duplicates and order in the
    // declaration do not change it.
    for (const EnumValue& value : info.decl->enumValues)
        out << "    " << value.name << " = " << value.value << ",\n";
    out << "};\n\n";
}

// Walks depth first, because C++ needs a base and the type of a by-value member complete before
// the struct that uses them. If A holds a B and is declared first, the visit to A writes B, then
// A; B's own turn later finds it in `done` and returns.
void HeaderEmitter::EmitStructOrdered(std::ostream& out, const TypeInfo& info, std::set<const TypeInfo*>& done)
{
    if (!info.local || done.count(&info) != 0)
        return;
    // Marked before the descent, not after it: a value type with a static field of its own type
    // comes back to itself here and would otherwise recurse without end.
    done.insert(&info);
    if (info.parent != nullptr)
        EmitStructOrdered(out, *info.parent, done);
    // Static fields count too, since StaticFields holds them by value. References, arrays, generic
    // parameters and types with arguments set no order here.
    for (const FieldDecl& field : info.decl->fields)
        if (!field.type.byRef && field.type.arrayDepth == 0 && !IsGenericParameter(field.type, &info) &&
            field.type.arguments.empty())
        {
            const TypeInfo* type = Find(field.type.name, &info, field.line);
            // Only value types have to be complete; for other field types the forward declarations
            // are enough.
            if (type->value)
                EmitStructOrdered(out, *type, done);
        }
    // External types and enums take part in the walk but get no struct. Header has already written
    // the local enums.
    if (!info.external && info.kind != TypeKind::kEnum)
        EmitStruct(out, info);
}

void HeaderEmitter::EmitStruct(std::ostream& out, const TypeInfo& info)
{
    const TypeDecl& decl = *info.decl;
    out << "/// " << FullName(info) << (info.value ? " (value type)" : "") << "\n";
    out << Template(info) << "struct " << info.cppIdent;
    // Delegates share one fixed base. A generic parent is spelt from the declaration, because its
    // arguments have to appear in the C++ name; any other parent goes by its cppName. Value types
    // and interfaces get no base, so a value type's own fields start at offset 0, as
    // EmitStaticChecks expects.
    if (info.kind == TypeKind::kDelegate)
        out << " : tollan::Delegate";
    else if (!info.value && info.kind != TypeKind::kInterface && !decl.bases.empty() && !decl.bases[0].arguments.empty())
        out << " : " << GenericInstanceCpp(decl.bases[0], &info);
    else if (!info.value && info.kind != TypeKind::kInterface && info.parent != nullptr)
        out << " : " << info.parent->cppName;
    out << "\n{\n";
    // Instance fields keep their declared order, since EmitStaticChecks computes the expected
    // offsets by walking them in the same order.
    for (const FieldDecl& field : decl.fields)
        if (!field.modifiers.isStatic && !field.modifiers.isConst)
            out << "    " << FieldCppType(field.type, &info) << " " << field.name << ";\n";
    bool hasStatics = false;
    for (const FieldDecl& field : decl.fields)
        hasStatics = hasStatics || field.modifiers.isStatic;
    // A value type whose static fields hold values of itself has them defined after it, once it is complete.
    bool staticsAfter = false;
    // For example, a struct Vec with a static field of type Vec gets only the line "struct
    // StaticFields;" in its body, and "struct Vec::StaticFields" follows its closing brace at the
    // end of this method. Inside the body Vec is still incomplete and could not be held by value.
    if (info.value && decl.genericParameters.empty())
        for (const FieldDecl& field : decl.fields)
            if (field.modifiers.isStatic && field.type.arrayDepth == 0 && field.type.arguments.empty() &&
                !IsGenericParameter(field.type, &info))
                staticsAfter = staticsAfter || Find(field.type.name, &info, field.line) == &info;
    // Built once and written in one of two places, inside the struct or after it; the indentation
    // is chosen to suit.
    std::ostringstream staticFields;
    for (const FieldDecl& field : decl.fields)
        if (field.modifiers.isStatic)
            staticFields << (staticsAfter ? "    " : "        ") << FieldCppType(field.type, &info) << " " << field.name
                         << ";\n";
    if (hasStatics)
    {
        out << "\n    /// The static fields.\n    struct StaticFields";
        if (staticsAfter)
            out << ";\n";
        else
            out << "\n    {\n" << staticFields.str() << "    };\n";
        out << "    /// The static fields, after the static constructor ran.\n";
        out << "    static StaticFields* Statics() { return static_cast<StaticFields*>(tollan::GetClassStaticData(ManagedClass())); }\n";
    }
    out << "\n    static tollan::Class* ManagedClass()";
    // A plain struct returns its one class variable. In a generic one the function stays without a
    // body, as each instance has a class of its own and Header declares the specializations.
    if (decl.genericParameters.empty())
        out << " { return " << info.variable << "; }\n";
    else
        out << ";\n";
    // Methods with bodies in the C++ struct (two methods bound to one function declare it once).
    std::set<std::string> declared;
    for (const MethodDecl& method : decl.methods)
    {
        // Left out are methods without a C++ body, those bound to a free function (a binding with
        // "::") and those that EmitInternalCalls writes as forwarders.
        if (!HasBody(method, info) || method.binding.find("::") != std::string::npos || ForwardTarget(method, info) != nullptr)
            continue;
        std::ostringstream line;
        line << "    " << (method.modifiers.isStatic || method.kind == MethodKind::kStaticConstructor ? "static " : "")
             << CheckedCppType(method.returnType, &info) << " " << CppMethodName(method, info) << "(" << CppParameters(method, &info)
             << ");\n";
        // The key is the C++ name and the checked parameter types. The return type and parameter
        // names stay out because C++ cannot overload on them; of two methods with the same key
        // only the first is declared.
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
    if (staticsAfter)
        out << "struct " << info.cppIdent << "::StaticFields\n{\n" << staticFields.str() << "};\n\n";
}

// For each internal call this writes a static pointer for the native function and a static wrapper
// that calls through it; an instance call also gets a member function that passes `this`. The
// methods that merely pass on to another method of the type follow in a second loop.
void HeaderEmitter::EmitInternalCalls(std::ostream& out, const TypeInfo& info)
{
    const TypeDecl& decl = *info.decl;
    for (const MethodDecl& method : decl.methods)
    {
        if (!IsInternalCall(method))
            continue;
        // In a template the static pointer would exist once per instantiation instead of once per
        // call, so generic definitions are refused.
        if (!decl.genericParameters.empty())
            throw EmitError(method.line, "a generic definition cannot declare the internal call " + method.name);
        const bool isStatic = method.modifiers.isStatic;
        const std::string slot = InternalCallSlot(method, info);
        // The call takes checked forms and hands native code their raw pointers: a raw pointer or array
        // reaches it only through an explicit, checked conversion.
        std::string params = isStatic ? "" : (info.value ? info.cppIdent + "* self" : "tollan::Ref<" + info.cppIdent + "> self");
        // Three lists grow in step: `params` is what the wrapper accepts, `types` the signature of
        // the native function, and `args` the conversion from one to the other. A value type's
        // self is a plain pointer in all of them, while a class instance arrives as a Ref and is
        // unwrapped with Get(). A parameter added to one list has to be added to the others, or
        // the cast signature no longer fits the call.
        std::string types = isStatic ? "" : info.cppIdent + "*";
        std::string args = isStatic ? "" : (info.value ? "self" : "self.Get()");
        for (size_t i = 0; i < method.parameters.size(); ++i)
        {
            const std::string cpp = CppType(method.parameters[i].type, &info);
            const std::string checked = CheckedCppType(method.parameters[i].type, &info);
            // A list is still empty here only for a static call's first parameter, which therefore
            // gets no comma in front.
            params += (params.empty() ? "" : ", ") + checked + " " + method.parameters[i].name;
            types += (types.empty() ? "" : ", ") + cpp;
            args += (args.empty() ? "" : ", ") +
                    (checked == cpp ? method.parameters[i].name : "tollan::Raw(" + method.parameters[i].name + ")");
        }
        const std::string raw = CppType(method.returnType, &info);
        const std::string result = CheckedCppType(method.returnType, &info);
        const std::string text = InternalCallText(method, info);
        out << "\n    /// " << text << "\n";
        out << "    static inline const void* " << slot << " = nullptr;\n";
        out << "    static " << result << " " << method.name << "(" << params << ")\n    {\n";
        // The generated code reads the pointer into a local once, so the value tested for null is
        // the value called.
        out << "        const void* function = " << slot << ";\n";
        out << "        if (function == nullptr) [[unlikely]]\n";
        out << "            tollan::RaiseMissingInternalCall(\"" << text << "\");\n";
        // Object pointers become function pointers only without their qualifiers (some compilers refuse
        // the cast otherwise).
        const std::string call = "reinterpret_cast<" + raw + " (*)(" + types + ")>(const_cast<void*>(function))(" + args + ")";
        // The result is wrapped only where its checked spelling differs from the raw one. With
        // equal spellings the call is returned directly, which C++ also permits for a void call in
        // a void function.
        out << "        return " << (raw == result ? call : result + "(" + call + ")") << ";\n";
        out << "    }\n";
        if (isStatic)
            continue;
        // The member has the same name as the static wrapper and calls it with `this` in front.
        // The additional self parameter is what keeps the two overloads apart.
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

// Writes a method that hands its arguments to `target`, adapting each to the form wanted there.
// Take an instance method without parameters that returns a struct, and a static target taking the
// object and a by-ref struct: `this` fills place 0 and next is 1, the loop does not run, and since
// 1 + 1 equals the target's 2 parameters and the last is by ref, the result travels through
// "&result".
void HeaderEmitter::EmitForwarder(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const MethodDecl& target)
{
    const bool isStatic = method.modifiers.isStatic;
    const bool targetStatic = target.modifiers.isStatic;
    std::vector<std::string> args;
    std::string prologue;
    // The object goes first: to an instance call as itself, to a static INTERNAL_CALL_ form as its first
    // parameter.
    size_t next = 0;
    // `next` indexes the target's parameters and `i` the method's own; they differ by one when
    // `this` takes the first place.
    if (!isStatic && targetStatic)
    {
        args.push_back("this");
        next = 1;
    }
    for (size_t i = 0; i < method.parameters.size(); ++i, ++next)
    {
        // This check also keeps the read of target.parameters[next] below in range.
        if (next >= target.parameters.size())
            throw EmitError(method.line, method.name + " passes more arguments than " + target.name + " takes");
        const Parameter& p = method.parameters[i];
        const TypeRef& wanted = target.parameters[next].type;
        // The target wants an address where the method has a value, so the value goes into a raw
        // local (copy0 for the first parameter) and its address is passed. What the target writes
        // there does not reach the caller.
        if (wanted.byRef && !p.type.byRef)
        {
            const bool checked = CheckedCppType(p.type, &info) != CppType(p.type, &info);
            prologue += "        " + CppType(p.type, &info) + " copy" + std::to_string(i) + " = " +
                        (checked ? "tollan::Raw(" + p.name + ")" : p.name) + ";\n";
            args.push_back("&copy" + std::to_string(i));
        }
        else if (CheckedCppType(p.type, &info) != CheckedCppType(wanted, &info) && CheckedCppType(wanted, &info) == CppType(wanted, &info))
            args.push_back("tollan::Raw(" + p.name + ")"); // a checked form handed on to a raw parameter (object)
        else
            args.push_back(p.name);
    }
    const bool voidResult = method.returnType.name == "void" && method.returnType.arrayDepth == 0;
    bool resultByRef = false;
    // `next` is now the first target parameter without an argument. Exactly one left over, by ref,
    // receives the result of a method that is not void; any other remainder is an error.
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
    // The local has the raw type because the target writes through its address, and it is
    // converted to the checked form only on return. It is value-initialized, so it never starts
    // out indeterminate.
    if (resultByRef)
        out << "        " << CppType(method.returnType, &info) << " result{};\n        " << call << ";\n        return "
            << (CppType(method.returnType, &info) == result ? "result" : result + "(result)") << ";\n";
    else if (voidResult)
        out << "        " << call << ";\n";
    else
        out << "        return " << call << ";\n";
    out << "    }\n";
}

// Interfaces and classes number their slots differently: an interface counts its own instance
// methods, while a class reads the positions in its finished vtable.
void HeaderEmitter::EmitSlots(std::ostream& out, const TypeInfo& info)
{
    const TypeDecl& decl = *info.decl;
    if (info.kind == TypeKind::kInterface)
    {
        if (info.interfaceSlots.empty())
            return;
        out << "\n    /// Slots of the interface's methods.\n    struct Slots\n    {\n";
        // Instance methods count from 0 in declared order and static ones take no number: A,
        // static S, B gives A = 0 and B = 1.
        int slot = 0;
        for (const MethodDecl& method : decl.methods)
            if (!method.modifiers.isStatic)
                out << "        static constexpr int32_t " << method.name << " = " << slot++ << ";\n";
        out << "    };\n";
        // The count starts over, so this loop has to skip the same methods as the one above;
        // otherwise the number given to CallInterface would differ from the constant in Slots.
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
    // Delegates get no slots; EmitDelegateCall writes their way of being called.
    if (info.vtable.empty() || info.kind == TypeKind::kDelegate)
        return;
    out << "\n    /// Virtual slots (the newest slot of each name).\n    struct Slots\n    {\n";
    std::map<std::string, int> named;
    // The vtable key is cut at its parenthesis, so overloads share one name and the later index
    // overwrites the earlier: X(int) at 4 and X(float) at 6 leave X = 6.
    for (size_t i = 0; i < info.vtable.size(); ++i)
        named[info.vtable[i].first.substr(0, info.vtable[i].first.find('('))] = static_cast<int>(i);
    for (const auto& [name, slot] : named)
        out << "        static constexpr int32_t " << Identifier(name) << " = " << slot << ";\n";
    out << "    };\n";
    // Calls through the slots this struct introduces.
    for (const MethodDecl& method : decl.methods)
    {
        const Modifiers& m = method.modifiers;
        // An override reuses the slot of the method it overrides, so the Virtual function written
        // for the type that introduced the slot already reaches it.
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

// Packs the parameters into an array of pointers for InvokeDelegate and turns the object it
// returns back into the declared result type.
void HeaderEmitter::EmitDelegateCall(std::ostream& out, const TypeInfo& info)
{
    const MethodDecl& signature = info.decl->delegateSignature;
    const std::string result = CppType(signature.returnType, &info);
    out << "    /// Calls every method of the delegate; an exception is raised on.\n";
    out << "    " << CheckedCppType(signature.returnType, &info) << " Call(" << CppParameters(signature, &info) << ")\n    {\n";
    // The closing nullptr also keeps the array valid for a delegate without parameters, as C++
    // cannot size an array from an empty list.
    out << "        void* arguments[] = {";
    for (const Parameter& parameter : signature.parameters)
        out << "tollan::dispatch_detail::ArgumentPointer(" << parameter.name << "), ";
    out << "nullptr};\n";
    // A void delegate never reads the result, hence maybe_unused in the generated line.
    out << "        [[maybe_unused]] tollan::Object* result = tollan::InvokeDelegate(this, arguments, nullptr);\n";
    if (result != "void")
    {
        // A raw result type ending in '*' is a reference, so the returned object is itself the
        // result. Any other type comes back boxed and is copied out of its box.
        if (result.back() == '*')
            out << "        return " << CheckedCppType(signature.returnType, &info) << "(static_cast<" << result
                << ">(static_cast<void*>(result)));\n";
        else
            out << "        return *static_cast<" << result << "*>(tollan::dispatch_detail::UnboxResult(result));\n";
    }
    out << "    }\n";
}

// Writes static_asserts that compare the C++ compiler's layout with the managed one, so a mismatch
// stops the build of the generated header. Generic definitions are passed over because their size
// depends on the arguments; interfaces and delegates are passed over too.
void HeaderEmitter::EmitStaticChecks(std::ostream& out)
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
        // A class's fields continue after its parent's. Under the Itanium C++ ABI a derived class
        // may use the tail padding of a base only if that base is not POD: with a parent of size
        // 24 and dataSize 20, a 4-byte field lies at 24 if the parent is pod and at 20 if not.
        if (!info->value)
            offset = info->parent->pod ? info->parent->size : info->parent->dataSize;
        for (const FieldDecl& field : info->decl->fields)
        {
            if (field.modifiers.isStatic || field.modifiers.isConst)
                continue;
            const auto [size, alignment] = StorageOf(field.type, info);
            // After a one-byte field at 0 the offset is 1; a field of size and alignment 4 is then
            // rounded up to 4 and leaves the offset at 8.
            offset = RoundUp(offset, alignment);
            checks << "static_assert(offsetof(" << cpp << ", " << CppMember(field) << ") == " << offset << ", \""
                   << info->name << "." << field.name << " lies where the managed layout puts it\");\n";
            offset += size;
        }
        // Compares with the size from the layout pass, not with the running offset, which lacks
        // any padding at the end.
        checks << "static_assert(sizeof(" << cpp << ") == " << info->size << ", \"" << info->name
               << " has the size of its managed layout\");\n";
    }
    // offsetof is only conditionally supported for types that are not standard layout, such as a
    // derived struct with fields in its base too, and the compiler warns about it. Push and pop
    // limit the silencing to these checks.
    out << "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored \"-Winvalid-offsetof\"\n"
        << checks.str() << "#pragma GCC diagnostic pop\n\n";
}

// The text of a Cpp attribute on the field, if there is one, replaces the managed name inside
// offsetof.
std::string HeaderEmitter::CppMember(const FieldDecl& field)
{
    std::string name;
    return HasAttribute(field.attributes, "Cpp", &name) ? name : field.name;
}
} // namespace mcg::emit
