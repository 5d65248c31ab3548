// The generated registration: the image's classes declared, filled (fields, methods, internal calls,
// attributes) and sealed, one fill function per class in the image's source or its family's part.
#pragma once

#include <iosfwd>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/HeaderEmission.h"

namespace mcg::emit
{
class RegistrationEmitter : public HeaderEmitter
{
public:
    using HeaderEmitter::HeaderEmitter;

protected:
    static void EmitSourceIncludes(std::ostream& out);

    /// The signature of a part's fill function: the core classes in and the slot checks out.
    static std::string FillSignature(const std::string& name);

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
                                                       Emit emit);

    /// Writes a call of each run's function into `out` and the function into its part's text (or `local`).
    void PlaceRuns(std::ostream& out, const std::vector<std::unique_ptr<RegistrationRun>>& runs, std::vector<std::ostringstream>& partBodies,
                   std::ostream& local);

    static int TypePart(TypeInfo* const& info);

    static int InstancePart(const Instantiation& instantiation);

    std::string Source(std::vector<std::string>& parts);

    std::string ClassFlags(const TypeInfo& info);

    /// The stored constructor arguments of an attribute use: "" for none, else ", {…}" to follow the class.
    std::string AttributeArguments(const AttributeUse& use, const TypeInfo* context);

    std::string AttributeList(const std::vector<AttributeUse>& attributes, const TypeInfo* context);

    void EmitFill(std::ostream& out, const TypeInfo& info);

    std::string GenericPlaceholders(const TypeDecl& decl) const;

    void EmitFields(std::ostream& out, const TypeInfo& info, const std::string& cppLayout);

    /// The field flags a declaration gives: its access, readonly and [NonSerialized].
    static std::string FieldFlags(const FieldDecl& field);

    /// One field of a class or of a constructed class (`subst` given): its type with the arguments put in,
    /// its flags, and its attributes, those with arguments as field attributes.
    void EmitField(std::ostream& out, const TypeInfo& info, const FieldDecl& field, const std::string& member,
                   const Substitution* subst);

    /// One method. A generic definition's methods have no implementation (it makes no instances); a
    /// constructed class's (`subst` given, `classVar` its class) bind to the C++ struct of its arguments.
    void EmitMethod(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const std::string& cppLayout,
                    const Substitution* subst = nullptr, const std::string& classVar = "");

    /// The registration's variable of a method: "get_root", "Open_String_Int32" for an overloaded name,
    /// "Constructor" and "StaticConstructor".
    std::string MethodVariable(const MethodDecl& method, const TypeInfo& info);

    void DeclareInstantiation(std::ostream& out, const Instantiation& instantiation);

    /// Fills a constructed class: a constructed base, the fields, the methods bound to the C++ struct of its
    /// arguments, and a delegate's Invoke, each with the arguments put in.
    void EmitInstantiation(std::ostream& out, const Instantiation& instantiation);
};
} // namespace mcg::emit
