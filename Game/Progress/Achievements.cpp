// The Online Center reporter and the achievements debug panel: every result comes back later through a
// callback, which only logs it or shows it on the panel.
#include "Game/Progress/ProgressData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/SDK/Delegates.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

void OnlineCenterAchievements::Start()
{
    // Scenes are loaded in single mode, which would destroy this object. It has to survive because
    // other scripts find it by name and pending callbacks are bound to it.
    QE::Object::DontDestroyOnLoad(Store::ObjectOf(this));
    QE::OnlineCenterPlatform::ShowDefaultAchievementBanner(true);
    // A player already signed in needs no new request. Returning here also skips the achievements
    // load, which starts only from OnSignedIn.
    if (QE::Social::get_localUser()->get_authenticated())
        return;
    // The callback is bound by the method's name as text, so renaming OnSignedIn means changing
    // this string too.
    QE::Social::get_localUser()
        ->Authenticate(QE::BindMethod<QE::OnlineCenterResultCallback>(this, "OnSignedIn"));
}

void OnlineCenterAchievements::OnSignedIn(bool success)
{
    if (!success)
    {
        QE::Debug::Log(QE::ManagedText<Data::kSignInFailedText>());
        return;
    }
    QE::Debug::Log(QE::ManagedText<Data::kSignedInText>());
    QE::Social::LoadAchievements(QE::BindMethod<QE::OnlineCenterAchievementsCallback>(this, "OnAchievementsLoaded"));
}

void OnlineCenterAchievements::OnAchievementsLoaded(QE::ArrayRef<::QuarnEngine::OcAchievementData> achievements)
{
    const int32_t count = achievements.Length();
    if (count == 0)
        QE::Debug::Log(QE::ManagedText<Data::kNoAchievementsText>());
    else
        QE::Debug::Log(QE::Concat(Data::kAchievementsLoadedPrefix, count, Data::kAchievementsLoadedSuffix));
}

// Reports the achievement as 100 percent complete. The result handler is static, so one callback
// is created on the first call, kept in the type's statics and reused by later calls, whichever
// instance makes them.
void OnlineCenterAchievements::Unlock(QE::String* id)
{
    StaticFields* statics = Statics();
    if (statics->s_UnlockCallback == nullptr)
        statics->s_UnlockCallback = QE::BindStatic<QE::OnlineCenterResultCallback, OnlineCenterAchievements>("LogUnlockResult");
    QE::Social::ReportProgress(id, 100.0, statics->s_UnlockCallback);
}

void OnlineCenterAchievements::LogUnlockResult(bool success)
{
    QE::Debug::Log(Text(success ? Data::kReportedText : Data::kReportFailedText));
}

void UnlockRequest::OnReported(bool success)
{
    status = Text(success ? Data::kReportedText : Data::kReportFailedText);
}

// Each call gets its own UnlockRequest as the callback's target, so the results of two overlapping
// reports cannot mix. The caller receives the status as it stands right after sending, normally
// the pending text.
QE::String* OnlineCenterAchievements::UnlockWithStatus(QE::String* id)
{
    QE::Ref<UnlockRequest> request = QE::New<UnlockRequest>();
    // Set before the report goes out; set afterwards, it could overwrite a result that came back
    // at once.
    request->status = QE::ManagedText<Data::kReportPendingText>();
    QE::Social::ReportProgress(id, 100.0, QE::BindMethod<QE::OnlineCenterResultCallback>(request.Get(), "OnReported"));
    return request->status;
}

// One flag drives all four objects in both directions: with showPanel false, even those left
// active in the scene are switched off.
void AchievementDebugPanel::Start()
{
    Store::SetActive(statusLabel.Get(), showPanel);
    Store::SetActive(controlA.Get(), showPanel);
    Store::SetActive(controlB.Get(), showPanel);
    Store::SetActive(idInput.Get(), showPanel);
}

void AchievementDebugPanel::ResetAchievements()
{
    QE::OnlineCenterPlatform::ResetAllAchievements(QE::BindMethod<QE::OnlineCenterResultCallback>(this, "OnResetDone"));
}

void AchievementDebugPanel::OnResetDone(bool success)
{
    statusLabel->set_text(Text(success ? Data::kResetDoneText : Data::kResetFailedText));
}

// The typed text is sent unchecked as the id. Online Center accepts only the ids in
// kListedAchievements.
void AchievementDebugPanel::ReportFromInput()
{
    QE::String* text = idInput->get_currentText();
    statusLabel->set_text(achievements->UnlockWithStatus(text));
}

void AchievementDebugPanel::HideControlB() { Store::SetActive(controlB.Get(), false); }
void AchievementDebugPanel::HideControlA() { Store::SetActive(controlA.Get(), false); }
void AchievementDebugPanel::HideStatus() { Store::SetActive(statusLabel.Get(), false); }
} // namespace Game
