// The UI event system of a scene as the builder adds it.
#include "Tools/DataBuilder/Levels/GameUIEvents.h"

#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

MonoBehaviour* AddUIEventSystem(LevelBuilder& level, Object* holder, Object* cameraObject)
{
    MonoBehaviour* system = level.AddBehaviour(holder, "EventSystem", kEngineUIImage, kEngineUINamespace);
    level.AddBehaviour(holder, "StandaloneInputModule", kEngineUIImage, kEngineUINamespace);
    level.AddBehaviour(cameraObject, "Physics2DRaycaster", kEngineUIImage, kEngineUINamespace);
    return system;
}
