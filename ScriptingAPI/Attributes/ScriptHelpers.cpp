// The rule attribute's text, the object stack over the base library's stack, and the delegate utilities over
// the base library's delegate creation.
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/EnumText.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Keeps a rule attribute's text, builds an object stack on the base library's stack, and converts
// between methods and delegates. ConstructRule and ConstructText are alternative ways to fill the
// one field that ToString returns. MakeDelegate turns a method object into a delegate, and
// MethodOfDelegate reads a method object back out.
void TypeRuleAttribute::ConstructRule(tollan::Object* rule)
{
    m_Rule = tollan::EnumToString(rule);
}

void TypeRuleAttribute::ConstructText(tollan::String* text)
{
    m_Rule = text;
}

tollan::String* TypeRuleAttribute::ToString()
{
    return m_Rule;
}

void ObjectStack::Construct()
{
    tollan::StackObject::Construct();
}

tollan::Delegate* DelegateUtility::MakeDelegate(tollan::Object* method, tollan::Object* delegateType, tollan::Object* target)
{
    tollan::Class* klass = tollan::GetClassFromTypeObject(delegateType);
    // Both lookups run before either result is tested. If both fail, the exception names the type,
    // because klass is checked first in the message.
    const tollan::Method* implementation = tollan::GetMethodFromMethodObject(method);
    if (klass == nullptr || implementation == nullptr)
        tollan::RaiseException(tollan::CreateCoreException(
            "ArgumentNullException", klass == nullptr ? "Value cannot be null.\nParameter name: type"
                                                      : "Value cannot be null.\nParameter name: method"));
    return tollan::NewDelegate(klass, target, implementation);
}

tollan::Object* DelegateUtility::MethodOfDelegate(tollan::Delegate* d)
{
    // The check must come before d->method is read.
    if (d == nullptr)
        RaiseRuntimeNullReference();
    return tollan::GetMethodObject(d->method);
}
} // namespace QuarnEngine
