// BuilderGameObjects: what the data builder's scene-object sets share: a named, active game object with its
// Transform, components added with their refusals logged, a lookup by name, and writing a set of game objects
// with their components into a scene at consecutive path IDs.
#pragma once

#include <cstdint>
#include <vector>

class Object;
class SerializedFileWriter;
class TagManager;
namespace Quarn
{
class Transform;
}

/// A made game object and its Transform; either may be null.
struct BuilderGameObject
{
    Object* gameObject = nullptr;
    Quarn::Transform* transform = nullptr;
};

/// A new active game object named `name` with a Transform, appended to `owned` once made; the game object is
/// null (logged) when it cannot be made, the Transform null (logged) when it cannot be added.
BuilderGameObject MakeBuilderGameObject(const char* name, std::vector<Object*>& owned);
/// The same with a transform of the class `transformClassID` (a rect transform for UI).
BuilderGameObject MakeBuilderGameObject(const char* name, std::vector<Object*>& owned, int transformClassID);
/// A component of `classID` added to `gameObject`; null for no game object, and null (logged) when refused.
Object* AddBuilderComponent(Object* gameObject, int classID);
/// Sets a Transform's local position to (x, y, z) and its rotation to `degrees` about the z axis.
void PlaceBuilderTransform(Quarn::Transform& transform, float x, float y, float z = 0.0f, float degrees = 0.0f);
/// Hangs `child`'s Transform below `parent`'s, its local position kept; false (logged) when either is missing.
bool ParentBuilderGameObject(Object* child, Object* parent);
/// The first of `gameObjects` named `name`, or null.
Object* FindBuilderGameObject(const std::vector<Object*>& gameObjects, const char* name);
/// Each game object followed by its components at path IDs from `firstPathID`; the next free one.
int64_t AddBuilderGameObjects(SerializedFileWriter& scene, const std::vector<Object*>& gameObjects, int64_t firstPathID);
/// Destroys each game object with its components.
void DestroyBuilderGameObjects(const std::vector<Object*>& gameObjects);

/// Makes the scene's sorting layers known while renderers are set up (a renderer refuses a layer the tag
/// manager does not list), unless a tag manager is installed already.
class BuilderSortingLayers
{
public:
    BuilderSortingLayers();
    ~BuilderSortingLayers();
    BuilderSortingLayers(const BuilderSortingLayers&) = delete;
    BuilderSortingLayers& operator=(const BuilderSortingLayers&) = delete;

private:
    TagManager* m_Tags = nullptr;
};
