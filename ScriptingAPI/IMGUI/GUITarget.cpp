// The GUI target attribute's lookup over the method's attributes, and the per-control state objects.
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Attribute.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Looks up a display mask attached to a script method, and keeps one state object per control ID.
// The mask lookup walks from the given class up through its parents and stops at the first
// attribute of the exact class, with -1 standing for no answer. The state cache is a static
// dictionary made by the static constructor, which has to run before the first lookup.
void GUITargetAttribute::Construct(int32_t displayMask)
{
    this->displayMask = displayMask;
}

int32_t GUITargetAttribute::GetGUITargetAttrValue(tollan::Object* klass, tollan::String* methodName)
{
    if (klass == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", "type"));
    const tollan::Class* type = tollan::GetClassFromTypeObject(klass);
    const std::string name = tollan::StringToUTF8(methodName);
    constexpr int32_t kInstanceMethods = tollan::kBindingInstance | tollan::kBindingPublic | tollan::kBindingNonPublic;
    // This first search takes in inherited methods, so a name found nowhere in the hierarchy ends
    // here with -1, the same answer as a method without the attribute.
    if (tollan::FindMethodByFlags(type, name.c_str(), kInstanceMethods, nullptr, -1) == nullptr)
        return -1;
    tollan::Class* exact = GUITargetAttribute::ManagedClass();
    // The method's own attributes first, then those of the definitions it overrides, nearest first.
    for (const tollan::Class* level = type; level != nullptr; level = tollan::GetClassParent(level))
    {
        // Searching declared methods only, level by level, makes a derived method's attribute win
        // over one on the method it overrides. A level that does not declare the name is passed
        // over.
        const tollan::Method* method = tollan::FindMethodByFlags(
            level, name.c_str(), kInstanceMethods | tollan::kBindingDeclaredOnly, nullptr, -1);
        if (method == nullptr)
            continue;
        tollan::Array* attributes = tollan::GetMethodCustomAttributes(method, exact);
        const int64_t count = attributes != nullptr ? tollan::GetArrayLength(attributes) : 0;
        for (int64_t i = 0; i < count; ++i)
        {
            auto* attribute =
                *static_cast<GUITargetAttribute**>(tollan::GetArrayElementAddress(attributes, i));
            // The class must match exactly, so an attribute of a derived class is not taken.
            if (tollan::GetObjectClass(attribute) == exact)
                return attribute->displayMask;
        }
    }
    return -1;
}

void ControlStateCache::StaticConstructor()
{
    Statics()->s_StateCache = tollan::Dictionary<int32_t, tollan::Object*>::New();
}

tollan::Object* ControlStateCache::StateObjectFor(tollan::Object* t, int32_t controlID)
{
    tollan::Dictionary<int32_t, tollan::Object*>* cache = Statics()->s_StateCache.Get();
    tollan::Class* wanted = tollan::GetClassFromTypeObject(t);
    tollan::Object* kept = nullptr;
    if (cache->TryGetValue(controlID, &kept))
    {
        if (kept == nullptr)
            tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", "state object"));
        // A control ID can come back asking for another type. The old object is then not returned,
        // and the new one made below replaces it under the same ID.
        if (tollan::GetObjectClass(kept) == wanted)
            return kept;
    }
    tollan::Object* exception = nullptr;
    tollan::Object* made = tollan::NewObject(wanted, &exception);
    if (made == nullptr)
        tollan::RaiseException(exception);
    tollan::RunDefaultConstructor(made);
    // The object is stored after its constructor has run, so the cache does not hold one that is
    // still half built.
    cache->SetItem(controlID, made);
    return made;
}
} // namespace QuarnEngine
