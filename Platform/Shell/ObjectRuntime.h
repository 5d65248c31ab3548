// ObjectRuntime: the stand-in for the platform's class runtime that views, windows, view controllers and
// delegates answer messages through. Each class has its own method table, keyed by selector; a message is
// looked up in the object's class and then up through its base classes, so a class may gain or replace a
// handler for itself alone, and "responds to" asks exactly that lookup. Method tables change on the main
// thread only.
#pragma once

#include <map>
#include <string>

/// A method implementation, type-erased; callers cast it back to the signature its type text names.
using ShellImplementation = void (*)();

struct ShellMethod
{
    ShellImplementation implementation = nullptr;
    /// The type encoding the method was installed with.
    std::string types;
};

class ShellClass
{
public:
    /// A class of that name under `base` (null: a root class). Classes live for the process.
    ShellClass(const char* name, ShellClass* base) : m_Name(name), m_Base(base) {}
    ShellClass(const ShellClass&) = delete;
    ShellClass& operator=(const ShellClass&) = delete;

    const std::string& GetName() const { return m_Name; }
    ShellClass* GetBase() const { return m_Base; }

    /// The method of the class or of its nearest base class that has one; null when none does.
    const ShellMethod* FindInstanceMethod(const std::string& selector) const;
    /// Adds the method to this class; false (nothing changes) when the class itself already has one.
    bool AddMethod(const std::string& selector, ShellImplementation implementation, const std::string& types);
    /// Sets this class's own method, adding it when missing.
    void ReplaceMethod(const std::string& selector, ShellImplementation implementation, const std::string& types);
    bool InstancesRespondTo(const std::string& selector) const { return FindInstanceMethod(selector) != nullptr; }
    bool IsSubclassOf(const ShellClass* other) const;

private:
    std::string m_Name;
    ShellClass* m_Base;
    std::map<std::string, ShellMethod> m_Methods;
};

/// An object answering messages through its class.
class ShellObject
{
public:
    explicit ShellObject(ShellClass* shellClass) : m_Class(shellClass) {}
    virtual ~ShellObject() = default;

    ShellClass* GetClass() const { return m_Class; }
    bool RespondsTo(const std::string& selector) const { return m_Class != nullptr && m_Class->InstancesRespondTo(selector); }
    /// The implementation the object answers the selector with, cast to `Signature` (a function pointer type
    /// whose first argument is the receiver); null when it does not respond.
    template <class Signature> Signature Method(const std::string& selector) const
    {
        const ShellMethod* method = m_Class != nullptr ? m_Class->FindInstanceMethod(selector) : nullptr;
        return method != nullptr ? reinterpret_cast<Signature>(method->implementation) : nullptr;
    }

private:
    ShellClass* m_Class;
};

/// Gives the class, and only the class, the implementation for a selector it already answers (its own or
/// inherited): added to the class with the found method's type encoding, or replacing the class's own. A
/// class that does not answer the selector at all is a programming error: the shell's assertion ends the
/// process.
void ObjCSetKnownInstanceMethod(ShellClass* shellClass, const std::string& selector, ShellImplementation implementation);
