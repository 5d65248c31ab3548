/*
 * Writes, as C++ text, the source that registers a declaration file's classes, fields, methods and
 * generic instances with the tollan runtime. Source() drives the work: it sorts the local types
 * into those that can be filled early and those that need a constructed class first, turns each
 * into a fill function of its own, and writes a Build() that calls them in order. A fill
 * function's body goes either into the main source or into one of the part sources, while its call
 * stays in Build(). The order of emission matters as well as the order of the generated calls,
 * because DeclareInstantiation records instance variables in the emitter as it writes.
 */
#include "Tools/ManagedClassGenerator/RegistrationEmission.h"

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
// Shared by the main source and each part with a body, since the fill functions need the same
// runtime headers wherever they land.
void RegistrationEmitter::EmitSourceIncludes(std::ostream& out)
{
    out << "#include <cstdint>\n#include <utility>\n#include <vector>\n\n";
    for (const char* include : {"Platform/Tollan/Class.h", "Platform/Tollan/ClassBuilder.h", "Platform/Tollan/CoreLibrary.h",
                                "Platform/Tollan/Dispatch.h", "Platform/Tollan/Image.h", "Platform/Tollan/Log.h",
                                "Platform/Tollan/Method.h", "Platform/Tollan/MethodBuilder.h", "Platform/Tollan/Type.h"})
        out << "#include \"" << include << "\"\n";
    out << "\n";
}

// One spelling serves both the forward declarations and the definitions, so a function defined in
// a part source links with its call in Build().
std::string RegistrationEmitter::FillSignature(const std::string& name)
{
    return "void " + name + "(const tollan::CoreClasses& core, SlotChecks& slots)";
}

// Emits each item into a stream of its own and keeps the order of the items. The text is produced
// here, at once, so anything `emit` looks up in the emitter must already be recorded when this is
// called; where the text ends up is settled later by PlaceRuns.
template <class Item, class Name, class Emit>
std::vector<std::unique_ptr<RegistrationEmitter::RegistrationRun>> RegistrationEmitter::Runs(const std::vector<Item>& items,
                                                                                          int (*partOf)(const Item&),
                                                                                          Name nameOf, Emit emit)
{
    std::vector<std::unique_ptr<RegistrationRun>> runs;
    for (const Item& item : items)
    {
        runs.push_back(std::make_unique<RegistrationRun>());
        const int part = partOf(item);
        // A part number outside the part names becomes -1, which means the main source. With two
        // part names, 0 and 1 are kept while 2 or -5 gives -1, so PlaceRuns can index its part
        // bodies without a further check.
        runs.back()->part = part >= 0 && part < static_cast<int>(m_Input.partNames.size()) ? part : -1;
        runs.back()->function = nameOf(item);
        emit(runs.back()->text, item);
    }
    return runs;
}

// Splits each run in two: the call is appended to `out` in run order, the definition to the run's
// part or to `local`. Moving a type to another part therefore never changes the order of
// registration. `partBodies` must have one stream per part name.
void RegistrationEmitter::PlaceRuns(std::ostream& out, const std::vector<std::unique_ptr<RegistrationRun>>& runs, std::vector<std::ostringstream>& partBodies,
                   std::ostream& local)
{
    for (const std::unique_ptr<RegistrationRun>& run : runs)
    {
        out << "    generated_" << m_Ident << "::" << run->function << "(core, slots);\n";
        std::ostream& body = run->part < 0 ? local : partBodies[run->part];
        // The casts to void keep a fill function that uses neither parameter free of
        // unused-parameter warnings.
        body << FillSignature(run->function) << "\n{\n    (void)core;\n    (void)slots;\n" << run->text.str() << "}\n\n";
    }
}

// The parameter is a reference to a const pointer because Runs passes `const Item&` with Item
// being `TypeInfo*`; a plain pointer parameter would not match its function pointer type.
int RegistrationEmitter::TypePart(TypeInfo* const& info)
{ return info->decl->part; }

int RegistrationEmitter::InstancePart(const Instantiation& instantiation)
{ return instantiation.part; }

// Returns the main source and replaces the content of `parts` with one text per part name, in the
// same order. An EmitError raised below leaves through here before `parts` is touched.
std::string RegistrationEmitter::Source(std::vector<std::string>& parts)
{
    std::ostringstream out;
    out << "// Generated from " << SourcePath() << " by the managed class generator; edit the declarations instead.\n";
    out << "#include \"" << m_Input.headerInclude << "\"\n\n";
    EmitSourceIncludes(out);
    // The registrations of the image's types, in declaration order, each a function of its own.
    // A class deriving from a constructed class of this image is filled once that class is made (making it
    // copies its filled definition), the others before.
    std::set<std::string> localInstances;
    // The set is keyed by the C++ name of the instance as resolved in its own namespace, so a
    // later mention is matched by the type it means and not by how it is written.
    for (const Instantiation& instantiation : m_File.instantiations)
        localInstances.insert(GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace)));
    // So is a class whose fields or members name such a class (their registration needs its class made),
    // and every class deriving from one filled late.
    std::function<bool(const TypeRef&, TypeInfo*)> namesInstance = [&](const TypeRef& type, TypeInfo* context) {
        // A type without arguments is no constructed class, which also ends the recursion.
        if (type.arguments.empty())
            return false;
        // Arguments are searched before the type itself: a field of type `List<Box<int>>` makes
        // its class late when only `Box<int>` is instantiated in this file.
        for (const TypeRef& argument : type.arguments)
            if (namesInstance(argument, context))
                return true;
        // A type that still mentions a generic parameter, such as `Box<T>` inside a generic class,
        // names no finished instance and does not count.
        return !MentionsGenericParameter(type, context) && localInstances.count(GenericInstanceCpp(type, context)) != 0;
    };
    std::set<const TypeInfo*> lateSet;
    for (TypeInfo* info : m_Local)
    {
        const TypeDecl& decl = *info->decl;
        // Only the first base is looked at, and only for classes. This test applies to generic
        // definitions too, unlike the member scan below, which leaves them out.
        bool onInstance = decl.kind == TypeKind::kClass && !decl.bases.empty() && !decl.bases[0].arguments.empty() &&
                          localInstances.count(GenericInstanceCpp(decl.bases[0], info)) != 0;
        if (decl.genericParameters.empty() && (decl.kind == TypeKind::kClass || decl.kind == TypeKind::kStruct))
        {
            for (const FieldDecl& field : decl.fields)
                onInstance = onInstance || namesInstance(field.type, info);
            for (const MethodDecl& method : decl.methods)
            {
                onInstance = onInstance || namesInstance(method.returnType, info);
                for (const Parameter& parameter : method.parameters)
                    onInstance = onInstance || namesInstance(parameter.type, info);
            }
        }
        // Lateness passes down from a parent already visited in this single pass, so the result
        // depends on bases standing before their derived classes in `m_Local`.
        if (info->parent != nullptr && lateSet.count(info->parent) != 0)
            onInstance = true;
        if (onInstance)
            lateSet.insert(info);
    }
    std::vector<TypeInfo*> early, late;
    // Both lists keep the relative order of `m_Local`, so bases that come first there are still
    // filled first within each list.
    for (TypeInfo* info : m_Local)
        (lateSet.count(info) != 0 ? late : early).push_back(info);
    auto typeName = [](TypeInfo* info) { return "Fill_" + Identifier(FullName(*info)); };
    auto fillType = [this](std::ostream& text, TypeInfo* info) { EmitFill(text, *info); };
    auto typeRuns = Runs(early, &TypePart, typeName, fillType);
    // Constructed classes are made before any is filled: one may derive from or hold another.
    std::ostringstream declarations;
    // This loop has to run before the late and instance runs are emitted: it also enters each
    // instance's variable in `m_InstanceVariables`, so the entries are complete by then.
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
    // The generated order is early fills, creation of the constructed classes, late fills, then
    // the instance fills. Creating an instance before its definition is filled would copy an
    // incomplete definition, and a late fill placed before the creation would read a class
    // variable not yet assigned.
    PlaceRuns(build, typeRuns, partBodies, local);
    build << declarations.str();
    PlaceRuns(build, lateRuns, partBodies, local);
    PlaceRuns(build, instanceRuns, partBodies, local);

    OpenNamespace(out);
    out << "namespace generated_" << m_Ident << "\n{\n";
    out << "using SlotChecks = std::vector<std::pair<tollan::Method*, int32_t>>;\n";
    // Only functions whose bodies live in a part need a forward declaration; the others are
    // defined right below, ahead of Build(). The named namespace gives them external linkage,
    // which the anonymous one further down would not.
    for (const auto* runs : {&typeRuns, &lateRuns, &instanceRuns})
        for (const std::unique_ptr<RegistrationRun>& run : *runs)
            if (run->part >= 0)
                out << FillSignature(run->function) << ";\n";
    out << "\n" << local.str();
    out << "} // namespace generated_" << m_Ident << "\n\n";
    out << "namespace\n{\n";
    // A mismatch between the sealed and the declared slot is logged and nothing more; registration
    // goes on.
    out << "void CheckSlot(tollan::Method* method, int32_t slot)\n{\n";
    out << "    if (method != nullptr && tollan::GetMethodSlot(method) != slot)\n";
    out << "        tollan::LogError(\"%s.%s: sealed into slot %d, declared in slot %d\", "
           "tollan::GetClassName(tollan::GetMethodClass(method)), tollan::GetMethodName(method), "
           "tollan::GetMethodSlot(method), slot);\n}\n\n";
    out << m_Ident << "Classes gClasses{};\n\n";
    out << "tollan::Image* Build()\n{\n";
    out << "    const tollan::CoreClasses& core = tollan::GetCoreClasses();\n";
    // Imported images are registered before this one, so their classes exist when a fill function
    // refers to them. An import without a C++ namespace is called by its unqualified name.
    for (const DeclarationFile* import : m_Input.imports)
        out << "    " << (import->cppNamespace.empty() ? "" : "::" + import->cppNamespace + "::")
            << RegisterFunctionName(import->imageName) << "();\n";
    // When RegisterImage gives null, Build() returns before any class is declared, and null
    // becomes the stored result of the register function.
    out << "    tollan::Image* image = tollan::RegisterImage(\"" << m_File.imageName << "\");\n";
    out << "    if (image == nullptr)\n        return nullptr;\n";
    out << "    gClasses.image = image;\n    (void)core;\n";
    out << "    // The declared slot of each method, checked once sealed.\n";
    out << "    generated_" << m_Ident << "::SlotChecks slots;\n\n";
    out << "    // Every class first, so that order and cycles between them do not matter.\n";
    // Each class variable is assigned here, ahead of all fills, which is what lets a fill function
    // name a class that is itself filled later.
    for (TypeInfo* info : m_Local)
        out << "    " << info->variable << " = tollan::DeclareClass(image, \"" << info->nameSpace << "\", \""
            << info->managedName << "\");\n";
    out << "\n" << build.str() << "\n";
    // A failed seal is only logged: the slots are still checked and the image is still returned.
    out << "    const bool sealed = tollan::SealImage(image);\n";
    out << "    if (!sealed)\n        tollan::LogError(\"" << m_File.imageName << ": sealing reported errors\");\n";
    out << "    for (const auto& [method, slot] : slots)\n        CheckSlot(method, slot);\n";
    out << "    return image;\n}\n} // namespace\n\n";
    // Each instance gets an explicit specialization of ManagedClass(). It returns the variable
    // without registering the image, so it gives the class only after Build() has assigned it. C++
    // allows one definition per specialization, so the same instance must not appear twice in the
    // list.
    for (const Instantiation& instantiation : m_File.instantiations)
        out << "template <>\ntollan::Class* " << GenericInstanceCpp(instantiation.type, NamespaceContext(instantiation.nameSpace))
            << "::ManagedClass()\n{\n    return generated_" << m_Ident << "::" << InstanceIdent(instantiation.type)
            << ";\n}\n\n";
    // The function-local static makes Build() run once, on the first call, and keeps its result,
    // null included. Build() calls the imports' register functions from inside this
    // initialization, so a chain of imports must not lead back to the same function.
    out << "tollan::Image* " << RegisterFunctionName(m_File.imageName) << "()\n{\n";
    out << "    static tollan::Image* const image = Build();\n    return image;\n}\n\n";
    out << "const " << m_Ident << "Classes& Get" << m_Ident << "Classes()\n{\n";
    // Registers first, so a caller may ask for the classes without having registered the image.
    // The members of `gClasses` are then copied from the class variables on each call.
    out << "    " << RegisterFunctionName(m_File.imageName) << "();\n";
    // A nested type is prefixed with its outer type to keep members apart: `Kind` inside `Shape`
    // gives `Shape_Kind`, while a type without an outer one uses its C++ identifier.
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
        // A part that received no runs still yields a text holding only the heading comment, so
        // `parts` always matches the part names one to one.
        if (!body.empty())
        {
            part << "#include \"" << m_Input.headerInclude << "\"\n\n";
            EmitSourceIncludes(part);
            OpenNamespace(part);
            part << "namespace generated_" << m_Ident << "\n{\n";
            // The alias is repeated in each part because the one in the main source is not visible
            // there, and FillSignature names it.
            part << "using SlotChecks = std::vector<std::pair<tollan::Method*, int32_t>>;\n\n" << body;
            part << "} // namespace generated_" << m_Ident << "\n";
            CloseNamespace(part);
        }
        parts.push_back(part.str());
    }
    return out.str();
}

// Returns the flags joined with ` | `, or an empty text, on which EmitFill leaves out the Flags
// call. A static class is both abstract and sealed and gives `tollan::kClassAbstract |
// tollan::kClassSealed`; structs and delegates are sealed without a modifier.
std::string RegistrationEmitter::ClassFlags(const TypeInfo& info)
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

// The result starts with a comma because callers append it right after the attribute's class. The
// arguments `"a", 3` give `, {tollan::AttributeArgument::String("a"),
// tollan::AttributeArgument::Int32(3)}`, and no arguments give nothing at all.
std::string RegistrationEmitter::AttributeArguments(const AttributeUse& use, const TypeInfo* context)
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
            // Backslashes are doubled so that the generated literal yields the text as declared:
            // `a\b` is written as `a\\b`.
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
        // A bare word cannot be turned into a value, so generation stops with the line of the
        // attribute.
        case AttributeArg::Kind::kWord:
            throw EmitError(use.line, "attribute " + use.name + ": '" + argument.text +
                                          "' is no constant (write typeof(" + argument.text + ") for a type)");
        }
        text += (text.empty() ? "" : ", ") + value;
    }
    return ", {" + text + "}";
}

// Lists only attributes without arguments; EmitField writes the ones with arguments as separate
// FieldAttribute calls. The names skipped first direct the generator itself and are not looked up
// as attribute classes.
std::string RegistrationEmitter::AttributeList(const std::vector<AttributeUse>& attributes, const TypeInfo* context)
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

// Writes one ClassBuilder chain, which stays open until the semicolon after EmitFields; anything
// meant for the class builder has to be written before that. Delegate invocation and methods
// follow as statements of their own.
void RegistrationEmitter::EmitFill(std::ostream& out, const TypeInfo& info)
{
    const TypeDecl& decl = *info.decl;
    const std::string& var = info.variable;
    // A generic definition is laid out with object references in place of its type parameters.
    const std::string cppLayout =
        decl.genericParameters.empty() ? info.cppName : info.cppName + "<" + GenericPlaceholders(decl) + ">";
    out << "    // " << FullName(info) << "\n";
    out << "    tollan::ClassBuilder(" << var << ")";
    // The order of these cases matters: an enum is taken before the general value type case, and a
    // constructed base before the plain parent, since it needs ClassExpr to name the instance. A
    // type whose parent is absent or is `m_Object` gets no Parent call.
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

// One object pointer per type parameter: `Pair<K, V>` gives `tollan::Object*, tollan::Object*`,
// which EmitFill puts between the angle brackets of the C++ name.
std::string RegistrationEmitter::GenericPlaceholders(const TypeDecl& decl) const
{
    std::string text;
    for (size_t i = 0; i < decl.genericParameters.size(); ++i)
        text += (i != 0 ? ", " : "") + std::string("tollan::Object*");
    return text;
}

void RegistrationEmitter::EmitFields(std::ostream& out, const TypeInfo& info, const std::string& cppLayout)
{
    // Statics is written once and ahead of the fields, and only if some field is static, so types
    // without static fields need no `StaticFields` struct.
    bool hasStatics = false;
    for (const FieldDecl& field : info.decl->fields)
        hasStatics = hasStatics || field.modifiers.isStatic;
    if (hasStatics)
        out << "\n        .Statics<" << cppLayout << "::StaticFields>()";
    for (const FieldDecl& field : info.decl->fields)
    {
        // Constants are not registered as fields.
        if (field.modifiers.isConst)
            continue;
        // Static members are addressed by their managed name inside `StaticFields`; CppMember, and
        // so a different C++ member name, applies to instance fields only.
        const std::string member = field.modifiers.isStatic ? "&" + cppLayout + "::StaticFields::" + field.name
                                                            : "&" + cppLayout + "::" + CppMember(field);
        EmitField(out, info, field, member, nullptr);
    }
}

// A field without an access modifier is private. The first match wins, so `protected internal`
// gives protected. `public readonly` gives `tollan::kFieldPublic | tollan::kFieldInitOnly`.
std::string RegistrationEmitter::FieldFlags(const FieldDecl& field)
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

// Used for plain types and for instances alike. EmitFields passes no substitution;
// EmitInstantiation passes one along with a member address in the constructed struct, so that a
// field declared as `T` is registered with its actual type.
void RegistrationEmitter::EmitField(std::ostream& out, const TypeInfo& info, const FieldDecl& field, const std::string& member,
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

// EmitFill leaves `subst` and `classVar` at their defaults, so the method goes to the type's own
// variable. EmitInstantiation supplies both, with `info` still the generic definition, which is
// why the class variable has to be passed separately.
void RegistrationEmitter::EmitMethod(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const std::string& cppLayout,
                    const Substitution* subst, const std::string& classVar)
{
    const Modifiers& m = method.modifiers;
    const bool openGeneric = subst == nullptr && !info.decl->genericParameters.empty();
    auto sub = [&](const TypeRef& type) { return Substitute(type, subst); };
    const bool isStatic = m.isStatic || method.kind == MethodKind::kStaticConstructor;
    const bool internalCall = m.isExtern || HasAttribute(method.attributes, "InternalCall");
    std::vector<std::string> flags;
    if (isStatic)
        flags.push_back("tollan::kMethodStatic");
    // Interface methods count as virtual and abstract even without modifiers.
    if (m.isVirtual || m.isOverride || m.isAbstract || info.kind == TypeKind::kInterface)
        flags.push_back("tollan::kMethodVirtual");
    // An override never opens a new slot: `abstract override` is virtual and abstract but reuses
    // the inherited one, whereas `virtual`, a first `abstract` and `new` ask for their own. Static
    // methods are excluded.
    if ((m.isVirtual || (m.isAbstract && !m.isOverride) || m.isNew) && !m.isOverride && !isStatic)
        flags.push_back("tollan::kMethodNewSlot");
    if (m.isAbstract || info.kind == TypeKind::kInterface)
        flags.push_back("tollan::kMethodAbstract");
    if (m.isSealed)
        flags.push_back("tollan::kMethodFinal");
    const std::string var = MethodVariable(method, info);
    out << "    tollan::Method* " << var << " = tollan::MethodBuilder(" << (classVar.empty() ? info.variable : classVar) << ", \""
        << method.name << "\")";
    // The binding is chosen by the first case that fits: an internal call, then a method of a
    // generic definition, which stays unbound here because each instance binds its own, then a
    // forwarder, then a method with a body. A method that fits none, such as an abstract one, is
    // registered without a binding.
    if (internalCall)
    {
        // Builds a function pointer type in which an instance method takes its object first: on a
        // struct `S`, a call with one parameter reads `R (*)(S*, P)`, and the comma is left out
        // when there are no parameters.
        std::string signature = CppType(method.returnType, &info) + " (*)(";
        if (!isStatic)
            signature += cppLayout + "*" + std::string(method.parameters.empty() ? "" : ", ");
        for (size_t i = 0; i < method.parameters.size(); ++i)
            signature += (i != 0 ? ", " : "") + CppType(method.parameters[i].type, &info);
        out << "\n        ." << (isStatic ? "InternalCall<" : "InstanceInternalCall<") << signature << ")>()";
        const std::string text = InternalCallText(method, info);
        std::string declared;
        // A name stated in the attribute must equal the one computed from the signature, character
        // for character; an attribute without a name accepts the computed one.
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
        // A name containing `::` is already qualified and is taken as it stands, so
        // `::ns::Function` gives `.Bind<&::ns::Function>()`. Other names are members of the struct
        // and go through MemberAddress.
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
            // The comparison is by address, so `method` must be the element of the declaration's
            // list and not a copy; overloads of one name are told apart this way.
            if (&other == &method)
                slot = position;
            // Static methods take no interface slot: of `A`, a static `B` and `C`, the slots are 0
            // for `A` and 1 for `C`.
            position += other.modifiers.isStatic ? 0 : 1;
        }
    }
    else
        for (size_t i = 0; i < info.vtable.size(); ++i)
            if (info.vtable[i].second == &method)
                slot = static_cast<int>(i);
    // The fill function only collects the pair; the check runs in Build() after sealing. Without a
    // slot the variable has no other use, and the cast avoids a warning about it.
    if (slot >= 0)
        out << "    slots.emplace_back(" << var << ", " << slot << ");\n";
    else
        out << "    (void)" << var << ";\n";
}

// All methods of a type are emitted into one function body, so their variables must differ. A
// single `Sum` becomes `method_Sum`; when the type declares several, each also gets the suffix of
// its overload.
std::string RegistrationEmitter::MethodVariable(const MethodDecl& method, const TypeInfo& info)
{
    const std::string name = method.kind == MethodKind::kConstructor         ? "Constructor"
                             : method.kind == MethodKind::kStaticConstructor ? "StaticConstructor"
                                                                             : Identifier(method.name);
    int named = 0;
    for (const MethodDecl& other : info.decl->methods)
        named += other.name == method.name ? 1 : 0;
    return "method_" + name + (named > 1 ? OverloadSuffix(method, info) : "");
}

// Writes the statement that creates the constructed class and stores it in its variable. The
// statements run in the order of the file's instantiations.
void RegistrationEmitter::DeclareInstantiation(std::ostream& out, const Instantiation& instantiation)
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

// Fills a class that DeclareInstantiation has already created, this time against the constructed
// C++ struct. Flags, interfaces and class attributes are not written again, as the instance was
// copied from its filled definition.
void RegistrationEmitter::EmitInstantiation(std::ostream& out, const Instantiation& instantiation)
{
    const TypeInfo* context = NamespaceContext(instantiation.nameSpace);
    TypeInfo* definition = InstantiatedDefinition(instantiation);
    const std::string var = "generated_" + m_Ident + "::" + InstanceIdent(instantiation.type);
    const std::string cpp = GenericInstanceCpp(instantiation.type, context);
    const TypeDecl& decl = *definition->decl;
    Substitution subst;
    // Parameters and arguments are paired by position, so there must be at least as many arguments
    // as parameters. For `Pair<K, V>`, the instance `Pair<int, string>` maps K to int and V to
    // string.
    for (size_t i = 0; i < decl.genericParameters.size(); ++i)
        subst[decl.genericParameters[i]] = instantiation.type.arguments[i];
    out << "    tollan::ClassBuilder(" << var << ")";
    // The parent is given again only if it is itself constructed, because it changes with the
    // arguments: with `Derived<T> : Base<T>`, the instance `Derived<int>` needs `Base<int>`.
    if (decl.kind == TypeKind::kClass && !decl.bases.empty() && !decl.bases[0].arguments.empty())
        out << "\n        .Parent(" << ClassExpr(Substitute(decl.bases[0], &subst), definition) << ")";
    out << "\n        .Layout<" << cpp << ">()";
    for (const FieldDecl& field : decl.fields)
    {
        // Only instance fields are registered against the constructed struct; no Statics call is
        // written for an instance.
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
    // Passing the substitution makes EmitMethod bind the members of the constructed struct, which
    // it leaves unbound for the definition, and skip the slot check.
    for (const MethodDecl& method : decl.methods)
        EmitMethod(out, *definition, method, cpp, &subst, var);
    out << "\n";
}
} // namespace mcg::emit
