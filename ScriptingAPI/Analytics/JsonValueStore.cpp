// The analytics client's values: a dictionary read from JSON text or from a file of the service folder, typed
// reads that fall back to their default, and writes that save the whole dictionary back only when something
// changed. A number is held as int32 or as int64; a 32-bit read of a number outside that range answers the
// default (logged once) instead of raising, so one bad number in a downloaded text cannot stop the rest.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Json.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Analytics/AnalyticsSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
using namespace AnalyticsSupport;

tollan::Object* Find(Values* values, tollan::String* key)
{
    tollan::Object* value = nullptr;
    if (values == nullptr || key == nullptr)
        return nullptr;
    values->TryGetValue(key, &value);
    return value;
}

bool Is(tollan::Object* value, tollan::Class* klass)
{
    return value != nullptr && value->klass == klass;
}

/// A whole number of a boxed int32 or int64 in `*number`.
bool WholeNumber(tollan::Object* value, int64_t* number)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    if (Is(value, core.int32))
        *number = *static_cast<int32_t*>(tollan::Unbox(value));
    else if (Is(value, core.int64))
        *number = *static_cast<int64_t*>(tollan::Unbox(value));
    else
        return false;
    return true;
}

bool FitsInt32(int64_t number)
{
    return number >= INT32_MIN && number <= INT32_MAX;
}
} // namespace

void JsonValueStore::ConstructOver(tollan::Ref<Values> values)
{
    m_Values = values.Get() != nullptr ? values.Get() : Values::New();
}

void JsonValueStore::ConstructFromText(tollan::String* text)
{
    tollan::Object* parsed = nullptr;
    if (!IsEmpty(text) && tollan::ParseJson(text, &parsed) && Is(parsed, Values::ManagedClass()))
        m_Values = static_cast<Values*>(parsed);
    else
        m_Values = Values::New();
}

void JsonValueStore::ConstructFromFile(tollan::Ref<AnalyticsCloudChannel> channel, tollan::String* fileName)
{
    m_Channel = channel.Get();
    m_FileName = fileName;
    ConstructFromText(channel->RestoreFile(fileName));
}

tollan::Ref<Values> JsonValueStore::get_values() { return m_Values; }

bool JsonValueStore::GetBool(tollan::String* key, bool defaultValue)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    return Is(value, tollan::GetCoreClasses().boolean) ? *static_cast<bool*>(tollan::Unbox(value)) : defaultValue;
}

int64_t JsonValueStore::GetLong(tollan::String* key, int64_t defaultValue)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    return Is(value, tollan::GetCoreClasses().int64) ? *static_cast<int64_t*>(tollan::Unbox(value)) : defaultValue;
}

int32_t JsonValueStore::GetInt(tollan::String* key, int32_t defaultValue)
{
    int64_t number = 0;
    if (!WholeNumber(Find(m_Values.Get(), key), &number))
        return defaultValue;
    if (!FitsInt32(number))
    {
        if (!Statics()->s_RangeLogged)
            tollan::LogError("Analytics value \"%s\" (%lld) is outside the 32-bit range; the current value is kept",
                             Utf8(key).c_str(), static_cast<long long>(number));
        Statics()->s_RangeLogged = true;
        return defaultValue;
    }
    return int32_t(number);
}

tollan::String* JsonValueStore::GetString(tollan::String* key, tollan::String* defaultValue)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    return Is(value, tollan::GetCoreClasses().string) ? static_cast<tollan::String*>(value) : defaultValue;
}

tollan::Ref<JsonValueStore> JsonValueStore::GetStore(tollan::String* key)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    if (!Is(value, Values::ManagedClass()))
        return nullptr;
    auto* store = static_cast<JsonValueStore*>(tollan::NewObject(JsonValueStore::ManagedClass()));
    store->ConstructOver(static_cast<Values*>(value));
    return store;
}

tollan::ArrayRef<tollan::String*> JsonValueStore::GetStringList(tollan::String* key, tollan::ArrayRef<tollan::String*> defaultValue)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    if (!Is(value, tollan::JsonArray::ManagedClass()))
        return defaultValue;
    auto* list = static_cast<tollan::JsonArray*>(value);
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().string, list->GetCount());
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        tollan::Object* element = list->GetItem(i);
        // An element that is not a string cannot be cast to one: the list is not taken.
        if (element != nullptr && element->klass != tollan::GetCoreClasses().string)
            return defaultValue;
        static_cast<tollan::String**>(tollan::GetArrayData(array))[i] = static_cast<tollan::String*>(element);
    }
    return tollan::ArrayRef<tollan::String*>(array);
}

tollan::ArrayRef<int32_t> JsonValueStore::GetIntArray(tollan::String* key, tollan::ArrayRef<int32_t> defaultValue)
{
    tollan::Object* value = Find(m_Values.Get(), key);
    if (!Is(value, tollan::JsonArray::ManagedClass()))
        return defaultValue;
    auto* list = static_cast<tollan::JsonArray*>(value);
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().int32, list->GetCount());
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        int64_t number = 0;
        if (!WholeNumber(list->GetItem(i), &number))
            return defaultValue;
        if (!FitsInt32(number))
        {
            if (!Statics()->s_RangeLogged)
                tollan::LogError("Analytics list \"%s\" holds %lld, outside the 32-bit range; the current list is kept",
                                 Utf8(key).c_str(), static_cast<long long>(number));
            Statics()->s_RangeLogged = true;
            return defaultValue;
        }
        static_cast<int32_t*>(tollan::GetArrayData(array))[i] = int32_t(number);
    }
    return tollan::ArrayRef<int32_t>(array);
}

void JsonValueStore::Set(tollan::String* key, tollan::Object* value, bool save)
{
    if (save)
    {
        tollan::Object* stored = nullptr;
        if (m_Values->TryGetValue(key, &stored) && stored != nullptr && value != nullptr &&
            tollan::StringsEqual(tollan::ObjectToString(stored), tollan::ObjectToString(value)))
            return;
    }
    m_Values->SetItem(key, value);
    if (save)
        Save();
}

void JsonValueStore::SetAll(tollan::Ref<Values> values, bool save)
{
    if (values.Get() == nullptr || values->GetCount() == 0)
        return;
    bool differs = false;
    values->ForEachEntry([&](tollan::String* key, tollan::Object* value) {
        if (!differs && ValuesEqual(value, Find(m_Values.Get(), key)))
            return;
        differs = true;
        m_Values->SetItem(key, value);
    });
    if (save && differs)
        Save();
}

void JsonValueStore::Save()
{
    if (m_Channel != nullptr)
        m_Channel->SaveFile(m_FileName, tollan::WriteJson(m_Values.Get()));
}
} // namespace QuarnEngine
