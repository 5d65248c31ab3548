/*
 * Carries out destroy requests that come from scripts. The delayed form resolves an instance ID,
 * switches behaviours off at once when there is no delay, and then leaves the destruction to
 * DestroyObjectDelayed. The immediate form passes its object directly to DestroyObjectWithChecks.
 */
#include "Runtime/Scripting/ScriptingDestroy.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
void DisableBehavioursOf(Quarn::GameObject& go)
{
    // The count is read again on each pass, so the index stays within the current component list.
    for (int32_t i = 0; i < go.GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<Behaviour*>(&go.GetComponentAtIndex(i)))
            behaviour->SetEnabled(false);
}
} // namespace

void ScriptingDestroyObject(InstanceID instanceID, float delay)
{
    if (!IsInPlayMode())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    // An ID that resolves to no object ends the call silently; the request is then already met.
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;
    // Written as a negation so that zero, negative and NaN delays all count as "now". With a delay
    // of 2.0 nothing is disabled here, and the object keeps running until its time comes.
    if (!(delay > 0.0f))
    {
        if (auto* behaviour = dynamic_cast<Behaviour*>(object))
            behaviour->SetEnabled(false);
        else if (auto* go = dynamic_cast<Quarn::GameObject*>(object))
        {
            DisableBehavioursOf(*go);
            // One level down only: grandchildren run until the destruction.
            if (auto* transform = static_cast<Quarn::Transform*>(go->FindTransform()))
                for (Quarn::Transform* child : transform->GetChildren())
                    if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                        DisableBehavioursOf(*child->GetGameObjectPtr());
        }
    }
    DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyObjectImmediate(Object* object, bool)
{
    DestroyObjectWithChecks(object, false);
}
