/*
 * Turns resource paths and finished level game objects into the contents of one assets file,
 * fixing a path ID for each object before anything is written. The constructor numbers the objects
 * it makes from 1, and Store carries on from there. Registering, referring and writing then read
 * the same lists, so a reference from another file lands on the object written under that ID.
 * Store therefore has to come before those three.
 */
#include "Tools/DataBuilder/ResourceObjects.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Changes ASCII letters alone, whatever the locale; the bytes of other characters pass through.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}
} // namespace

ResourceObjects::ResourceObjects(const std::vector<std::string>& paths)
{
    int64_t pathID = 1;
    for (const std::string& path : paths)
    {
        // A refused path takes no path ID and adds no entry. The loop goes on, so later failures
        // are logged in the same run.
        if (path.empty() || path.back() == '/')
        {
            ErrorString("Data builder: a resource path names no object: \"" + path + "\"");
            m_Valid = false;
            continue;
        }
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (go == nullptr)
        {
            ErrorString("Data builder: cannot make the resource " + path);
            m_Valid = false;
            continue;
        }
        go->Reset();
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the
        // name; "Prefabs/HERO" gives "HERO".
        go->SetName(path.substr(path.rfind('/') + 1).c_str());
        go->Activate();
        std::string error;
        Entry entry{path, go, AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), pathID};
        if (entry.transform == nullptr)
        {
            ErrorString("Data builder: no Transform for the resource " + path + ": " + error);
            m_Valid = false;
        }
        // The Transform takes the ID after its game object's: two complete resources get 1, 2 and
        // 3, 4, and m_NextPathID becomes 5. An entry without a Transform is kept too, so that the
        // destructor deletes its game object.
        pathID += entry.transform != nullptr ? 2 : 1;
        m_Entries.push_back(entry);
    }
    m_NextPathID = pathID;
}

void ResourceObjects::Store(const std::string& path, const std::vector<Object*>& gameObjects)
{
    if (gameObjects.empty())
        return;
    if (path.empty() || path.back() == '/')
    {
        ErrorString("Data builder: a resource path names no object: \"" + path + "\"");
        m_Valid = false;
        return;
    }
    // Taken before the loop moves the counter, this is the ID the root itself gets in the first
    // pass. Continuing from 5, a root with two components takes 5 to 7 and a child with one takes
    // 8 and 9.
    m_StoredRoots.push_back(Entry{path, gameObjects.front(), nullptr, m_NextPathID});
    for (Object* object : gameObjects)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        m_Stored.push_back(StoredObject{go, m_NextPathID++});
        for (int i = 0; i < go->GetComponentCount(); ++i)
            m_Stored.push_back(StoredObject{&go->GetComponentAtIndex(i), m_NextPathID++});
    }
}

ResourceObjects::~ResourceObjects()
{
    // The stored objects are left out, since they belong to their maker.
    for (const Entry& entry : m_Entries)
        DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(entry.gameObject));
}

void ResourceObjects::AddToResourceManager(ResourceManager& manager) const
{
    for (const Entry& entry : m_Entries)
        manager.m_Container.emplace(Lowered(entry.path).c_str(), PPtr<Object>(entry.gameObject));
    for (const Entry& entry : m_StoredRoots)
        manager.m_Container.emplace(Lowered(entry.path).c_str(), PPtr<Object>(entry.gameObject));
}

void ResourceObjects::ReferToResources(SerializedFileWriter& writer, int32_t& externals) const
{
    if (IsEmpty())
        return;
    writer.AddExternal(kResourcesFile);
    // The count has to rise once for each AddExternal on this writer, or the references would go
    // to another file.
    const int32_t fileID = ++externals;
    for (const Entry& entry : m_Entries)
        writer.MapInstanceID(entry.gameObject->GetInstanceID(), fileID, entry.pathID);
    for (const StoredObject& stored : m_Stored)
        writer.MapInstanceID(stored.object->GetInstanceID(), fileID, stored.pathID);
}

bool ResourceObjects::WriteResourcesFile(const std::string& dataFolder,
                                         const std::function<void(SerializedFileWriter&)>& referToAssets) const
{
    if (IsEmpty())
        return true;
    SerializedFileWriter file(SerializedFileWriterSettings{});
    // Only stored objects bring components that may refer to other files; the made entries are a
    // bare game object and Transform.
    if (!m_Stored.empty() && referToAssets)
        referToAssets(file);
    for (const Entry& entry : m_Entries)
    {
        file.AddObject(entry.pathID, *entry.gameObject);
        if (entry.transform != nullptr)
            file.AddObject(entry.pathID + 1, *entry.transform);
    }
    for (const StoredObject& stored : m_Stored)
        file.AddObject(stored.pathID, *stored.object);
    const std::string path = dataFolder + "/" + kResourcesFile;
    if (file.WriteToFile(path.c_str()))
        return true;
    ErrorString("Data builder: cannot write " + path);
    return false;
}
