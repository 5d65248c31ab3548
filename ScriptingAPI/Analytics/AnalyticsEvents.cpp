// The analytics events: each is its name, its creation time and its parameters in order, written as one JSON
// object, with the flags that tell the event handler to close or store its block at once.
#include <cstdint>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Library/Json.h"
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

/// The flags: bit 0 closes the open block at once, bit 1 stores it in the archive at once.
constexpr int32_t kCloseBlock = 1;
constexpr int32_t kStoreBlock = 2;
} // namespace

void AnalyticsEvent::Construct(tollan::String* name, int32_t flags)
{
    m_Flags = flags;
    m_Parameters = Values::New();
    m_Parameters->SetItem(Key<Names::kEventNameKey>(), name);
    m_Parameters->SetItem(Key<Names::kEventTimeKey>(), BoxLong(NowMs()));
}

void AnalyticsEvent::AddParameter(tollan::String* key, tollan::Object* value) { m_Parameters->SetItem(key, value); }
int32_t AnalyticsEvent::get_flags() { return m_Flags; }
tollan::Ref<Values> AnalyticsEvent::get_parameters() { return m_Parameters; }
tollan::String* AnalyticsEvent::ToJson() { return tollan::WriteJson(m_Parameters.Get()); }

void AppStartEvent::ConstructStart() { AnalyticsEvent::Construct(Key<Names::kAppStartEvent>(), kCloseBlock); }

void AppRunningEvent::ConstructRunning(int64_t interactionCount, int64_t runningSeconds)
{
    AnalyticsEvent::Construct(Key<Names::kAppRunningEvent>(), 0);
    if (interactionCount > 0)
        AddParameter(Key<Names::kInteractionCountKey>(), BoxLong(interactionCount));
    AddParameter(Key<Names::kRunningSecondsKey>(), BoxLong(runningSeconds));
}

void CustomEventRecord::ConstructCustom(tollan::String* name, tollan::Ref<Values> parameters)
{
    AnalyticsEvent::Construct(Key<Names::kCustomEvent>(), 0);
    AddParameter(Key<Names::kCustomNameKey>(), name);
    if (parameters.Get() != nullptr)
        AddParameter(Key<Names::kCustomParametersKey>(), parameters.Get());
}

void DeviceInfoEvent::ConstructDevice() { AnalyticsEvent::Construct(Key<Names::kDeviceInfoEvent>(), kStoreBlock); }

void UserInfoEvent::ConstructUser(tollan::String* key, tollan::Object* value)
{
    AnalyticsEvent::Construct(Key<Names::kUserInfoEvent>(), kStoreBlock);
    AddParameter(key, value);
}

void TransactionEvent::ConstructTransaction(tollan::String* productId, tollan::DecimalValue amount, tollan::String* currency,
                                            tollan::String* receipt, tollan::String* signature, int64_t transactionCount)
{
    AnalyticsEvent::Construct(Key<Names::kTransactionEvent>(), kCloseBlock);
    if (receipt != nullptr || signature != nullptr)
    {
        Values* receiptObject = Values::New();
        if (receipt != nullptr)
            receiptObject->SetItem(Key<Names::kReceiptDataKey>(), receipt);
        if (signature != nullptr)
            receiptObject->SetItem(Key<Names::kReceiptSignatureKey>(), signature);
        AddParameter(Key<Names::kReceiptKey>(), receiptObject);
    }
    AddParameter(Key<Names::kProductIdKey>(), productId);
    AddParameter(Key<Names::kAmountKey>(), tollan::Box(tollan::DecimalValue::ManagedClass(), &amount));
    AddParameter(Key<Names::kCurrencyKey>(), currency);
    AddParameter(Key<Names::kTransactionCountKey>(), BoxLong(transactionCount));
}
} // namespace QuarnEngine
