// The analytics session's public calls: each checks its arguments against the configuration's limits in a
// fixed order, answers 0 without an event when the value equals the stored one, and otherwise queues its
// event; custom events are counted against an hourly budget after every other check.
#include <charconv>
#include <cstdint>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Analytics/AnalyticsNames.h"
#include "ScriptingAPI/Analytics/AnalyticsSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
namespace Names = AnalyticsNames;
using namespace AnalyticsSupport;

/// The exact run-time types a custom event's parameter value may have.
bool IsSupportedValue(tollan::Object* value)
{
    if (value == nullptr)
        return true;
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    const tollan::Class* klass = value->klass;
    for (const tollan::Class* supported :
         {core.boolean, core.charClass, core.sbyte, core.byte, core.int16, core.uint16, core.int32, core.uint32, core.int64,
          core.uint64, core.single, core.doubleClass, core.string})
        if (klass == supported)
            return true;
    return klass == tollan::DecimalValue::ManagedClass();
}

template <class T>
int64_t DigitCount(const tollan::Object* value)
{
    char digits[24];
    const T number = *static_cast<const T*>(tollan::Unbox(const_cast<tollan::Object*>(value)));
    return std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
}

/// The UTF-16 length of the value's text: whole numbers and booleans counted without making the text.
int64_t TextLength(tollan::Object* value)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    const tollan::Class* klass = value->klass;
    if (klass == core.string)
        return tollan::GetStringLength(static_cast<tollan::String*>(value));
    if (klass == core.int32)
        return DigitCount<int32_t>(value);
    if (klass == core.int64)
        return DigitCount<int64_t>(value);
    if (klass == core.boolean)
        return *static_cast<bool*>(tollan::Unbox(value)) ? 4 : 5; // "True", "False"
    return tollan::GetStringLength(tollan::ObjectToString(value));
}

/// The UTF-16 length of the keys and the value texts; -1 when a value's type is not supported.
int64_t ParameterSize(Values* parameters)
{
    int64_t size = 0;
    bool supported = true;
    parameters->ForEachEntry([&](tollan::String* key, tollan::Object* value) {
        if (!supported)
            return;
        size += key != nullptr ? tollan::GetStringLength(key) : 0;
        if (!IsSupportedValue(value))
            supported = false;
        else if (value != nullptr)
            size += TextLength(value);
    });
    return supported ? size : -1;
}
} // namespace

tollan::String* AnalyticsSession::GetServiceFolder() { return m_Channel->get_serviceFolderName(); }

AnalyticsCallResult AnalyticsSession::SetUserId(tollan::String* userId)
{
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (IsEmpty(userId))
        return AnalyticsCallResult::InvalidValue;
    if (tollan::GetStringLength(userId) > m_Config->get_maxUserIdLength())
        return AnalyticsCallResult::TooLarge;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    if (tollan::StringsEqual(userId, m_Values->GetString(Key<Names::kUserIdKey>(), Str(""))))
        return AnalyticsCallResult::Accepted;
    auto* event = Make<UserInfoEvent>();
    event->ConstructUser(Key<Names::kUserIdKey>(), userId);
    QueueEvent(event);
    m_Values->Set(Key<Names::kUserIdKey>(), userId, true);
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::SetUserGender(int32_t gender)
{
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    tollan::String* text = Str(Names::kGenderTexts[gender == 0 ? 0 : gender == 1 ? 1 : 2]);
    if (tollan::StringsEqual(text, m_Values->GetString(Key<Names::kGenderKey>(), nullptr)))
        return AnalyticsCallResult::Accepted;
    auto* event = Make<UserInfoEvent>();
    event->ConstructUser(Key<Names::kGenderKey>(), text);
    QueueEvent(event);
    m_Values->Set(Key<Names::kGenderKey>(), text, true);
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::SetUserBirthYear(int32_t birthYear)
{
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    // Stored as int32 in this run and read back as int64 from the file: compared as a number either way.
    if (int64_t(birthYear) == m_Values->GetLong(Key<Names::kBirthYearKey>(), m_Values->GetInt(Key<Names::kBirthYearKey>(), -1)))
        return AnalyticsCallResult::Accepted;
    auto* event = Make<UserInfoEvent>();
    event->ConstructUser(Key<Names::kBirthYearKey>(), BoxInt(birthYear));
    QueueEvent(event);
    m_Values->Set(Key<Names::kBirthYearKey>(), BoxInt(birthYear), true);
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::Transaction(tollan::String* productId, tollan::DecimalValue amount, tollan::String* currency,
                                                  tollan::String* receipt, tollan::String* signature)
{
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (IsEmpty(productId) || IsEmpty(currency))
        return AnalyticsCallResult::InvalidValue;
    if (tollan::GetStringLength(productId) > m_Config->get_maxProductIdLength() ||
        tollan::GetStringLength(currency) > m_Config->get_maxCurrencyLength())
        return AnalyticsCallResult::TooLarge;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    const int64_t count = m_Values->GetLong(Key<Names::kTransactionCountValue>(), 0) + 1;
    m_Values->Set(Key<Names::kTransactionCountValue>(), BoxLong(count), true);
    auto* event = Make<TransactionEvent>();
    event->ConstructTransaction(productId, amount, currency, receipt, signature, count);
    QueueEvent(event);
    return AnalyticsCallResult::Accepted;
}

AnalyticsCallResult AnalyticsSession::CustomEvent(tollan::String* customEventName, tollan::Ref<Values> eventData)
{
    if (m_State != 1)
        return AnalyticsCallResult::SessionNotRunning;
    if (IsEmpty(customEventName))
        return AnalyticsCallResult::InvalidValue;
    if (tollan::GetStringLength(customEventName) > m_Config->get_maxEventNameLength())
        return AnalyticsCallResult::TooLarge;
    if (!m_Config->get_analyticsEnabled())
        return AnalyticsCallResult::AnalyticsOff;
    if (Values* parameters = eventData.Get())
    {
        if (parameters->GetCount() > m_Config->get_maxEventParameters())
            return AnalyticsCallResult::TooManyParameters;
        const int64_t size = ParameterSize(parameters);
        if (size < 0)
            return AnalyticsCallResult::InvalidValue;
        if (size > m_Config->get_maxEventParameterSize())
            return AnalyticsCallResult::TooLarge;
    }
    // The hourly budget, last, so that refused events do not use it up.
    const int64_t now = NowMs();
    const int64_t windowStart = m_Values->GetLong(Key<Names::kWindowStartValue>(), now - Names::kHourMs);
    int64_t count = 1;
    if (now - windowStart > Names::kHourMs - 1)
        m_Values->Set(Key<Names::kWindowStartValue>(), BoxLong(now), false);
    else
    {
        count = m_Values->GetLong(Key<Names::kWindowCountValue>(), 0);
        if (count >= m_Config->get_maxCustomEventsPerHour())
            return AnalyticsCallResult::HourlyLimitReached;
        ++count;
    }
    m_Values->Set(Key<Names::kWindowCountValue>(), BoxLong(count), false);
    auto* event = Make<CustomEventRecord>();
    event->ConstructCustom(customEventName, eventData);
    QueueEvent(event);
    return AnalyticsCallResult::Accepted;
}

// ----- UnsupportedAnalyticsSession -----

void UnsupportedAnalyticsSession::Construct() {}
tollan::String* UnsupportedAnalyticsSession::GetServiceFolder() { return Key<Names::kUnsupportedServiceFolder>(); }
AnalyticsCallResult UnsupportedAnalyticsSession::Unsupported() { return AnalyticsCallResult::PlatformUnsupported; }
} // namespace QuarnEngine
