// The social facade and the selector behind it: the first call creates the platform of this system (Online
// Center) and every later call reaches the same one through the service interface.
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::Object* SocialPlatformSelector::get_Instance()
{
    if (Statics()->s_Instance == nullptr)
        Statics()->s_Instance = SelectPlatform();
    return Statics()->s_Instance;
}

tollan::Object* SocialPlatformSelector::SelectPlatform()
{
    auto* platform = static_cast<OnlineCenterPlatform*>(tollan::NewObject(OnlineCenterPlatform::ManagedClass()));
    platform->Construct();
    return platform;
}

tollan::Object* SocialHub::GetActiveService() { return SocialPlatformSelector::get_Instance(); }

tollan::Object* SocialHub::GetLocalPlayer() { return ISocialService::GetLocalPlayer(GetActiveService()); }

void SocialHub::ReportProgress(tollan::String* id, double progress, tollan::Ref<SocialResultCallback> callback)
{
    ISocialService::ReportProgress(GetActiveService(), id, progress, callback);
}

void SocialHub::LoadAchievements(tollan::Ref<SocialAchievementsCallback> callback)
{
    ISocialService::LoadAchievements(GetActiveService(), callback);
}
} // namespace QuarnEngine
