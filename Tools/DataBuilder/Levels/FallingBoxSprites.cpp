// The crate sprites over the scripts' falling boxes.
#include "Tools/DataBuilder/Levels/SceneSprites.h"

void SceneSpriteObjects::AddCrateSprites(const std::vector<Object*>& boxes)
{
    if (m_Art == nullptr || !m_Valid)
        return;
    Sprite* crate = FindSprite("Crate");
    for (Object* box : boxes)
        if (crate != nullptr)
            AddRenderer(MakeGameObject("Crate Sprite", 0.0f, 0.0f, 1.0f, box), crate, 0, 0);
}
