// The death scripts' shared steps over the preferences, the player's objects and the fader.
#include "Game/Hazards/DeathSupport.h"

#include "Game/Progress/ProgressData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game::Deaths
{
namespace QE = QuarnEngine;
using Store::Text;

int32_t NextCount()
{
    // The sum is taken in 64 bits: a stored 2147483647 gives 2147483648, which is brought back to
    // 2147483647 instead of wrapping to a negative count. Nothing is written until StoreCount.
    return Store::Saturate(int64_t(Store::GetInt(Data::kDeathCountKey)) + 1);
}

void StoreCount(int32_t count)
{
    Store::SetInt(Data::kDeathCountKey, count);
    QE::Debug::Log(QE::Concat(Data::kDeathCountPrefix, count));
}

void ReportHundredth(QE::Ref<OnlineCenterAchievements> achievements, int32_t count)
{
    // Below 100 the reporter is not touched, so it may be null until then. From 100 on, each
    // further death calls Unlock again.
    if (count >= 100)
        achievements->Unlock(QE::ManagedText<Data::kHundredDeathsAchievement>());
}

QE::Ref<KitCharacterController> ControllerOf(QE::Ref<QE::GameObject> player)
{
    return QE::GetComponentOf<KitCharacterController>(player);
}

QE::GameObject* FindRespawnPoint(QE::Ref<QE::MonoBehaviour> self)
{
    // The order of the name table decides when a scene holds several of these objects.
    for (const char* name : Data::kRespawnPointNames)
        if (QE::GameObject* found = QE::GameObject::Find(Text(name)).Get(); QE::Exists(found))
            return found;
    QE::Debug::Log(QE::Concat(Data::kRespawnMissingPrefix, self->get_name()));
    return nullptr;
}

CameraShake* MainCameraShake()
{
    QE::Camera* camera = QE::Camera::get_main().Get();
    // The result is also null when the camera has no CameraShake, so callers that can meet either
    // case must check it.
    return (QE::Exists(camera) ? QE::GetComponentOf<CameraShake>(camera) : nullptr).Get();
}

QE::Ref<ScreenFader> FaderOf(QE::Ref<QE::GameObject> fader)
{
    return QE::GetComponentOf<ScreenFader>(fader);
}

void MoveToPoint(QE::Ref<QE::GameObject> player, QE::Ref<QE::GameObject> point)
{
    QE::Ref<QE::Transform> body = player->get_transform();
    const QE::Vector3 to = point->get_transform()->get_position();
    const QE::Vector3 from = body->get_position();
    // Keeping the player's z preserves its depth: a player at z -1 sent to a point at (5, 6, 3)
    // ends at (5, 6, -1).
    body->set_position(QE::Vector3{to.x, to.y, from.z});
}

QE::Animator* PlayerAnimator(QE::Ref<QE::GameObject> player)
{
    QE::Ref<QE::Transform> child = player->get_transform()->Find(QE::ManagedText<Data::kAnimatedChildName>());
    return (QE::GetComponentOf<QE::Animator>(child)).Get();
}

bool Frozen(QE::GameObject* player)
{
    return ControllerOf(player)->frozen;
}

// The flag lives on the controller, so a freeze by one death trigger is seen by the others.
void SetFrozen(QE::GameObject* player, bool frozen)
{
    ControllerOf(player)->frozen = frozen;
}
} // namespace Game::Deaths
