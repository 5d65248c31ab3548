// The local player: a default profile with no friends, signed out, whose sign-in goes to the active platform.
#include "Platform/Tollan/Array.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// ConstructDefault fills the inherited name, id, presence state and placeholder image, and
// ConstructLocal then adds an empty friends array rather than null, so a reader can take its
// length at once. Authenticate sets no flag itself: it passes this object and the callback on, and
// the flags change through the setters once the platform reports back.
void LocalPlayerProfile::ConstructLocal()
{
    ConstructDefault();
    m_Friends = tollan::ArrayRef<::QuarnEngine::PlayerProfile*>(tollan::NewArray(PlayerProfile::ManagedClass(), 0));
    m_Authenticated = false;
    m_Underage = false;
}

void LocalPlayerProfile::SetFriends(tollan::ArrayRef<::QuarnEngine::PlayerProfile*> friends) { m_Friends = friends; }
void LocalPlayerProfile::SetAuthenticated(bool value) { m_Authenticated = value; }
void LocalPlayerProfile::SetUnderage(bool value) { m_Underage = value; }
tollan::ArrayRef<::QuarnEngine::PlayerProfile*> LocalPlayerProfile::get_friends() { return m_Friends; }
bool LocalPlayerProfile::get_underage() { return m_Underage; }
bool LocalPlayerProfile::get_authenticated() { return m_Authenticated; }

void LocalPlayerProfile::Authenticate(tollan::Ref<SocialResultCallback> callback)
{
    ISocialService::Authenticate(SocialPlatformSelector::get_Instance(), this, callback);
}
} // namespace QuarnEngine
