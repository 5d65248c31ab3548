// The game's switches and the object cycler.
#include "ScriptingAPI/SDK/Script.h"
#include "Game/Game.h"

namespace Game
{
namespace QE = QuarnEngine;

void GameFlags::StaticConstructor()
{
    StaticFields* flags = Statics();
    flags->isMobile = true;
    flags->showFps = false;
    flags->flag2 = false;
    flags->version = 1.6f;
    flags->showVersion = false;
    flags->actionClaimed = false;
    flags->flag10 = false;
    flags->flag11 = true;
    flags->soundOn = true;
    flags->baseSpeed = 1.0f;
}

namespace
{
/// Every object of the cycler switched off, then the one at 1-based `index` on.
void ShowOnlyCycled(QE::ArrayRef<QE::GameObject*> objects, int32_t index)
{
    for (QE::Ref<QE::GameObject> object : objects)
        object->SetActive(false);
    objects[int64_t(index) - 1]->SetActive(true);
}
} // namespace

void GameFlags::Start()
{
    if (startIndex == 0)
        startIndex = 1;
    currentIndex = startIndex;
    ShowOnlyCycled(QE::ArrayRef<QE::GameObject*>(objects), currentIndex);
}

void GameFlags::ShowNext()
{
    QE::ArrayRef<QE::GameObject*> cycled(objects);
    currentIndex = currentIndex >= cycled.Length() ? 1 : currentIndex + 1;
    ShowOnlyCycled(cycled, currentIndex);
}

void MobileFlagMirror::Start()
{
    mobile = GameFlags::Statics()->isMobile;
}

void MobileFlagMirror::Update() {}
} // namespace Game
