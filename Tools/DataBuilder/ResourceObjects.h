// ResourceObjects: the game objects the data builder stores as resources, loadable by path: each a game
// object with a Transform, named by the last part of its path, in "resources.assets", and listed by the
// resource manager under its path lowered. Whole game objects a level made (with their components and
// children) are stored there too, for the level's copies to be made from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;
class ResourceManager;
class SerializedFileWriter;

/// The objects of the resources, made at once and deleted with it. The class registry must be up.
class ResourceObjects
{
public:
    /// The resources file's name, as the other files refer to it.
    static constexpr const char* kResourcesFile = "resources.assets";

    /// Paths such as "Prefabs/HERO"; an empty path or one ending in "/" is refused (logged).
    explicit ResourceObjects(const std::vector<std::string>& paths);
    ~ResourceObjects();
    ResourceObjects(const ResourceObjects&) = delete;
    ResourceObjects& operator=(const ResourceObjects&) = delete;

    /// Game objects made elsewhere, written with their components and kept by their maker, which outlives
    /// this: `gameObjects` holds `root` first, then its children (LevelBuilder::GetStoredObjects). The root
    /// is listed under `path`.
    void Store(const std::string& path, const std::vector<Object*>& gameObjects);

    /// False (logged) when a path was refused or an object could not be made.
    bool IsValid() const { return m_Valid; }
    bool IsEmpty() const { return m_Entries.empty() && m_Stored.empty(); }

    /// Lists every game object under its path lowered (ASCII A-Z).
    void AddToResourceManager(ResourceManager& manager) const;
    /// In another file: the resources file as the next external reference (its local file ID is ++externals)
    /// and the game objects' references through it. Nothing without resources.
    void ReferToResources(SerializedFileWriter& writer, int32_t& externals) const;
    /// Writes the resources file into the data folder; true without resources (no file). False when it
    /// cannot be written (logged). `referToAssets` maps what the stored objects refer to in other files
    /// (scripts, sprites, clips) before they are written.
    bool WriteResourcesFile(const std::string& dataFolder,
                            const std::function<void(SerializedFileWriter&)>& referToAssets = {}) const;

private:
    struct Entry
    {
        std::string path;
        Object* gameObject = nullptr;
        Object* transform = nullptr;
        int64_t pathID = 0;
    };
    /// A stored game object or one of its components, at its path ID.
    struct StoredObject
    {
        Object* object = nullptr;
        int64_t pathID = 0;
    };
    std::vector<Entry> m_Entries;
    std::vector<StoredObject> m_Stored;
    /// The stored roots by path.
    std::vector<Entry> m_StoredRoots;
    int64_t m_NextPathID = 1;
    bool m_Valid = true;
};
