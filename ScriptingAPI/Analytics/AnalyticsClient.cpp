// The analytics client's entry and its public calls, and the lifecycle observer: the entry run once after the
// first scene loads checks the settings and starts the one session over its cloud channel; the observer, a
// behaviour on a hidden object kept across scene loads, reports presses, pauses, level loads and the quit.
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Analytics/AnalyticsNames.h"
#include "ScriptingAPI/Analytics/AnalyticsSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
namespace Names = AnalyticsNames;
using namespace AnalyticsSupport;
} // namespace

// ----- AnalyticsLifecycleObserver -----

void AnalyticsLifecycleObserver::Construct() {}

void AnalyticsLifecycleObserver::Attach(tollan::Ref<GameObject> gameObject, tollan::Ref<AnalyticsSession> session, bool mouseInput)
{
    m_GameObject = gameObject.Get();
    m_Session = session.Get();
    m_MouseInput = mouseInput;
    m_AttachFrame = Time::get_frameCount();
}

void AnalyticsLifecycleObserver::Update()
{
    if (m_Session.Get() == nullptr)
        return;
    bool pressed = false;
    if (m_MouseInput)
        pressed = Input::GetMouseButtonDown(0);
    else if (Input::get_touchCount() > 0)
        pressed = Input::GetTouchAt(0).get_phase() == 0;
    if (pressed)
        m_Session->OnUserInteraction();
}

void AnalyticsLifecycleObserver::OnApplicationPause(bool paused)
{
    if (m_Session.Get() == nullptr)
        return;
    if (paused)
        m_Session->Pause();
    else
        m_Session->Resume();
}

void AnalyticsLifecycleObserver::OnLevelWasLoaded(int32_t level)
{
    // The scene whose load started the client is reported by the start-up; its message reaches the observer
    // made during that load too, and is not counted twice.
    if (m_Session.Get() != nullptr && Time::get_frameCount() != m_AttachFrame)
        m_Session->OnLevelLoaded(level);
}

void AnalyticsLifecycleObserver::OnApplicationQuit()
{
    AnalyticsSession* session = m_Session.Get();
    if (session == nullptr)
        return;
    session->Stop();
    // The runtime runs no finalizers when the process ends, so the channel's service is let go here.
    if (AnalyticsCloudChannel* channel = session->get_channel().Get())
        channel->Dispose();
}

// ----- AnalyticsClient -----

void AnalyticsClient::StartUp()
{
    if (Application::get_isWebPlayer() || Application::get_platform() == 28)
        return;
    tollan::String* projectId = Application::get_cloudProjectId();
    const bool allowed = QuarnAnalyticsSettings::get_enabled() && Application::get_isHumanControllingUs();
    tollan::String* testConfigUrl = nullptr;
    tollan::String* testEventUrl = nullptr;
    if (QuarnAnalyticsSettings::get_testMode())
    {
        testConfigUrl = QuarnAnalyticsSettings::get_testConfigUrl();
        testEventUrl = QuarnAnalyticsSettings::get_testEventUrl();
    }
    else if (!allowed)
        return;
    auto* channel = static_cast<AnalyticsCloudChannel*>(tollan::NewObject(AnalyticsCloudChannel::ManagedClass()));
    channel->Construct();
    if (AnalyticsSession* session = GetSession().Get())
        session->StartUp(projectId, channel, testConfigUrl, testEventUrl);
}

tollan::Ref<AnalyticsSession> AnalyticsClient::GetSession()
{
    if (Statics()->s_Session != nullptr || Statics()->s_Unsupported != nullptr)
        return Statics()->s_Session;
    if (!AnalyticsPlatformInfo::IsAnalyticsPlatformSupported())
    {
        auto* unsupported = static_cast<UnsupportedAnalyticsSession*>(tollan::NewObject(UnsupportedAnalyticsSession::ManagedClass()));
        unsupported->Construct();
        Statics()->s_Unsupported = unsupported;
        return nullptr;
    }
    auto* info = static_cast<AnalyticsPlatformInfo*>(tollan::NewObject(AnalyticsPlatformInfo::ManagedClass()));
    info->Construct();
    auto* session = static_cast<AnalyticsSession*>(tollan::NewObject(AnalyticsSession::ManagedClass()));
    session->Construct(info);
    Statics()->s_Session = session;
    // The observer: a hidden object surviving scene loads, with the behaviour reporting to the session.
    auto* holder = static_cast<GameObject*>(tollan::NewObject(GameObject::ManagedClass()));
    holder->ConstructNamed(Str(Names::kObserverObjectName));
    holder->set_hideFlags(HideFlags(61));
    tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(AnalyticsLifecycleObserver::ManagedClass()));
    auto* observer = static_cast<AnalyticsLifecycleObserver*>(static_cast<void*>(holder->AddComponent(type).Get()));
    QuarnEngine::Object::DontDestroyOnLoad(holder);
    if (observer != nullptr)
    {
        observer->set_hideFlags(HideFlags(3));
        observer->Attach(holder, session, Application::get_isWebPlayer() || Application::get_isEditor());
    }
    return session;
}

// Every public call answers PlatformUnsupported on a platform analytics does not run on, and SessionNotRunning
// before the session exists.
#define QUARN_ANALYTICS_CALL(call)                                                                                     \
    if (Statics()->s_Unsupported != nullptr)                                                                           \
        return Statics()->s_Unsupported->Unsupported();                                                                \
    if (Statics()->s_Session == nullptr)                                                                               \
        return AnalyticsCallResult::SessionNotRunning;                                                                 \
    return Statics()->s_Session->call

tollan::String* AnalyticsClient::GetServiceFolder()
{
    if (Statics()->s_Unsupported != nullptr)
        return Statics()->s_Unsupported->GetServiceFolder();
    if (Statics()->s_Session == nullptr || Statics()->s_Session->get_channel().Get() == nullptr)
        return Str(Names::kNoServiceFolder);
    return Statics()->s_Session->GetServiceFolder();
}

AnalyticsCallResult AnalyticsClient::SetUserId(tollan::String* userId) { QUARN_ANALYTICS_CALL(SetUserId(userId)); }
AnalyticsCallResult AnalyticsClient::SetUserGender(int32_t gender) { QUARN_ANALYTICS_CALL(SetUserGender(gender)); }
AnalyticsCallResult AnalyticsClient::SetUserBirthYear(int32_t birthYear) { QUARN_ANALYTICS_CALL(SetUserBirthYear(birthYear)); }

AnalyticsCallResult AnalyticsClient::TransactionPlain(tollan::String* productId, tollan::DecimalValue amount, tollan::String* currency)
{
    QUARN_ANALYTICS_CALL(Transaction(productId, amount, currency, nullptr, nullptr));
}

AnalyticsCallResult AnalyticsClient::Transaction(tollan::String* productId, tollan::DecimalValue amount, tollan::String* currency,
                                                 tollan::String* receipt, tollan::String* signature)
{
    QUARN_ANALYTICS_CALL(Transaction(productId, amount, currency, receipt, signature));
}

AnalyticsCallResult AnalyticsClient::CustomEvent(tollan::String* customEventName,
                                                 tollan::Ref<tollan::Dictionary<tollan::String*, tollan::Object*>> eventData)
{
    QUARN_ANALYTICS_CALL(CustomEvent(customEventName, eventData));
}
#undef QUARN_ANALYTICS_CALL
} // namespace QuarnEngine
