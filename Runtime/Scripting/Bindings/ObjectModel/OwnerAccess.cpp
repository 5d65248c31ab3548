// Owner, transform twin and the slot of the fast component look-up.
#include "Runtime/Scripting/Bindings/ObjectModel/OwnerAccess.h"

#include <cstring>

#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Bindings/Components/ComponentQueries.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

Quarn::GameObject& GetOwnerOrThrow(ScriptingObjectPtr self)
{
    Quarn::GameObject* owner = GetNativeOrThrow<Quarn::Component>(self)->GetGameObjectPtr();
    if (owner == nullptr)
        RaiseQuarnException("The component is not attached to any game object!");
    return *owner;
}

ScriptingObjectPtr GetTransformTwin(const Quarn::GameObject& gameObject)
{
    if (gameObject.GetComponentCount() == 0)
        return nullptr;
    return TwinOf(&gameObject.GetComponentAtIndex(0));
}

ScriptingObjectPtr GetComponentIntoSlot(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd,
                                        Quarn::GameObject& (*find)(ScriptingObjectPtr self))
{
    auto store = [slotEnd](ScriptingObjectPtr value) {
        if (slotEnd != nullptr)
            std::memcpy(static_cast<char*>(slotEnd) - sizeof(value), &value, sizeof(value));
    };
    // The slot is cleared before the receiver is resolved, so a raise leaves null in it.
    store(nullptr);
    ScriptingObjectPtr found = ScriptingGetComponentFast(find(self), type);
    store(found);
    return found;
}
