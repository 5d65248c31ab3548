// The UI event system of a scene as the builder adds it.
#include "Tools/DataBuilder/Levels/GameUIEvents.h"

#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace
{
constexpr const char* kEngineImage = "QuarnEngine.dll";
constexpr const char* kUINamespace = "QuarnEngine.UI";
} // namespace

void AddUIEventSystem(LevelBuilder& level, Object* holder, Object* cameraObject)
{
    level.AddBehaviour(holder, "EventSystem", kEngineImage, kUINamespace);
    level.AddBehaviour(holder, "StandaloneInputModule", kEngineImage, kUINamespace);
    level.AddBehaviour(cameraObject, "Physics2DRaycaster", kEngineImage, kUINamespace);
}
