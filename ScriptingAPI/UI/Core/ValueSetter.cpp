// The managed compare-and-store members over the C++ forms; a null reference to the stored value raises
// System.NullReferenceException.
#include "ScriptingAPI/UI/Core/ValueSetter.h"

#include <cstdint>
#include <cstring>

#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
template <class T>
T* Checked(T* stored)
{
    if (stored == nullptr) [[unlikely]]
        tollan::RaiseNullReference();
    return stored;
}
} // namespace

bool ValueSetter::ReplaceColor(Color* stored, Color incoming) { return ReplaceColorValue(*Checked(stored), incoming); }
bool ValueSetter::ReplaceFloat(float* stored, float incoming) { return ReplaceValueOf(*Checked(stored), incoming); }
bool ValueSetter::ReplaceInt(int32_t* stored, int32_t incoming) { return ReplaceValueOf(*Checked(stored), incoming); }
bool ValueSetter::ReplaceChar(char16_t* stored, char16_t incoming) { return ReplaceValueOf(*Checked(stored), incoming); }

bool ValueSetter::ReplaceBool(bool* stored, bool incoming)
{
    // The stored byte may be any value: it is read as a byte, any but 0 being true.
    uint8_t byte = 0;
    std::memcpy(&byte, Checked(stored), 1);
    if ((byte != 0) == incoming)
        return false;
    const uint8_t written = incoming ? 1 : 0;
    std::memcpy(stored, &written, 1);
    return true;
}

bool ValueSetter::ReplaceReference(tollan::Object** stored, tollan::Object* incoming)
{
    tollan::Object* current = *Checked(stored);
    if (current == nullptr && incoming == nullptr)
        return false;
    if (current != nullptr && value_setter_detail::StoredEquals(current, incoming))
        return false;
    *stored = incoming;
    return true;
}
} // namespace QuarnEngine
