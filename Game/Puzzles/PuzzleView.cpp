// The close-up panel: in view, with the player's control taken, while the player stands in its zone.
#include "Game/Game.h"
#include "Game/GameData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace puzzle_view
{
// The trigger opens the panel when the player's collider enters and closes it when that collider
// leaves. Opening slides the view to its open spot, hides the listed objects and disables the
// player's controller and audio source; closing reverses each of these. Start must come first, as
// it sets both positions and finds the audio source.
bool IsPlayer(QE::Ref<QE::Collider2D> other)
{
    return QE::TextEquals(other->get_name(), Data::kPlayerName);
}
} // namespace puzzle_view

void PuzzleView::Start()
{
    // The closed spot lies 20 units above the open one in local space.
    closedPosition = QE::Vector2{0.0f, 20.0f};
    openPosition = QE::Vector2{0.0f, 0.0f};
    if (!QE::Object::op_Implicit(playerController))
    {
        QE::Ref<QE::GameObject> player(QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>()));
        playerController = QE::GetComponentOf<KitCharacterController>(&*player);
    }
    QE::Ref<QE::GameObject> sprite{playerController->spriteObject};
    playerAudio = QE::GetComponentOf<QE::AudioSource>(&*sprite);
}

void PuzzleView::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (puzzle_view::IsPlayer(other))
        Open();
}

void PuzzleView::OnTriggerExit2D(QE::Ref<QE::Collider2D> other)
{
    if (puzzle_view::IsPlayer(other))
        Close();
}

// Takes the active state to apply, so false hides the objects and true shows them.
void PuzzleView::SetHidden(bool active)
{
    for (QE::Ref<QE::GameObject> hidden : QE::ArrayRef<QE::GameObject*>(hiddenObjects))
        hidden->SetActive(active);
}

void PuzzleView::Open()
{
    SetHidden(false);
    view->set_localPosition(QE::Vector3{openPosition.x, openPosition.y, 0.0f});
    open = true;
    playerController->set_enabled(false);
    playerAudio->set_enabled(false);
}

// Sets the closed state outright without testing open, so a repeated call leaves the same result.
void PuzzleView::Close()
{
    SetHidden(true);
    view->set_localPosition(QE::Vector3{closedPosition.x, closedPosition.y, 0.0f});
    open = false;
    playerController->set_enabled(true);
    playerAudio->set_enabled(true);
}
} // namespace Game
