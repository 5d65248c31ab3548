/*
 * Builds a scene that does nothing but pass on to another. The achievements object is a root of
 * its own, apart from the start object, which carries both the group and the timed load. The load
 * refers to the group, so the group is made and filled first.
 */
#include "Tools/DataBuilder/Levels/GameLevelStart.h"

#include "Game/GameData.h"
#include "Runtime/Scripting/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

bool BuildGameLevelStart(LevelBuilder& level, const char* sceneName)
{
    // The achievements object lives on from here through the levels, as it does from the game's first level.
    level.AddBehaviour(level.MakeObject(Game::Data::kAchievementsName, 0.0f, 0.0f), "GameCenterAchievements");
    Object* start = level.MakeObject("Level Start", 0.0f, 0.0f);
    MonoBehaviour* group = level.AddBehaviour(start, "ObjectGroup");
    level.SetReference(group, "object1", level.MakeObject(Game::Data::kGroupObject1Name, 0.0f, 0.0f, start));
    level.SetReference(group, "object2", level.MakeObject(Game::Data::kGroupObject2Name, 0.0f, 0.0f, start));
    level.SetReference(group, "object3", level.MakeObject("Loading", 0.0f, 0.0f, start));
    MonoBehaviour* load = level.AddBehaviour(start, "TimedSceneLoad");
    level.SetReference(load, "group", group);
    level.SetText(load, "sceneName", sceneName);
    level.Set(load, "loadDelay", 0.0f);
    // Finishing comes after the last field is set and before validity is read, so the result
    // covers it too.
    level.Finish();
    return level.IsValid();
}
