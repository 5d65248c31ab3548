// The binding driver: one line per binding registration function, each registering one internal call
// (a managed member name such as "QuarnEngine.GameObject::SetActive" with its native function) through
// RegisterInternalCall. Bindings add their line here when they are built.
#include "Runtime/Objects/RegisterAllInternalCalls.h"

#include "Runtime/Scripting/InternalCalls.h"

#define QUARN_INTERNAL_CALL_BINDINGS(X)

#define QUARN_DECLARE_BINDING(Name) void RegisterBinding_##Name();
#define QUARN_CALL_BINDING(Name) RegisterBinding_##Name();

QUARN_INTERNAL_CALL_BINDINGS(QUARN_DECLARE_BINDING)

void RegisterAllInternalCalls()
{
    QUARN_INTERNAL_CALL_BINDINGS(QUARN_CALL_BINDING)
}
