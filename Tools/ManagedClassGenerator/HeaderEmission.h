// The generated header: the structs in field order with their members, internal-call slots and calls,
// forwarders, virtual and interface slot calls, delegate calls and the layout checks.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "Tools/ManagedClassGenerator/Slots.h"

namespace mcg::emit
{
class HeaderEmitter : public SlotAssignment
{
public:
    using SlotAssignment::SlotAssignment;

protected:
    /// The declaration file as the generated texts name it.
    const std::string& SourcePath() const;

    std::string Header();

    std::string InstanceIdent(const TypeRef& type) const;

    std::string Template(const TypeInfo& info) const;

    void OpenNamespace(std::ostream& out) const;

    void CloseNamespace(std::ostream& out) const;

    void EmitEnum(std::ostream& out, const TypeInfo& info);

    /// Emits the structs a struct needs first (its base and the value types of its fields).
    void EmitStructOrdered(std::ostream& out, const TypeInfo& info, std::set<const TypeInfo*>& done);

    void EmitStruct(std::ostream& out, const TypeInfo& info);

    /// Each internal call gets a slot that sealing fills and a static C++ call through it (the object first for
    /// instance members); a slot left null raises System.MissingMethodException instead of calling through
    /// null. An instance call is called as a member of its object, as managed members are
    /// (`transform->get_root()`); the static form, `Transform::get_root(transform)`, is for an object that may
    /// be null or destroyed, which the engine refuses with its own exception. A managed method bound to an
    /// internal call forwards to it: value-type arguments by the address of a copy, a value-type result through
    /// a zero-initialised local the engine writes.
    void EmitInternalCalls(std::ostream& out, const TypeInfo& info);

    void EmitForwarder(std::ostream& out, const TypeInfo& info, const MethodDecl& method, const MethodDecl& target);

    void EmitSlots(std::ostream& out, const TypeInfo& info);

    void EmitDelegateCall(std::ostream& out, const TypeInfo& info);

    /// static_assert checks of every non-generic struct's offsets and sizes against the declared layout.
    void EmitStaticChecks(std::ostream& out);

    static std::string CppMember(const FieldDecl& field);
};
} // namespace mcg::emit
