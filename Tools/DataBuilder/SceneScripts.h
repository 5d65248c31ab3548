// SceneScripts: the behaviours the data builder puts in the bundle's scenes, each a game object with a
// Transform and a script component of a named script class. The script assets (MonoScript) go to the
// game-manager assets file, the script manager lists them and names their assemblies, and the scene's
// behaviours refer to them there. A behaviour whose class the managed runtime finds stores the script fields
// of a new instance, through the engine's script-field transfer; one whose class is unknown here is stored by
// name, without script fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MonoManager;
class MonoScript;
class Object;
class SerializedFileWriter;

/// One script class by assembly file, namespace ("" for the global one) and class name; optionally the class
/// (of the same assembly) whose new instance gives the stored fields: an older form of the script's fields,
/// as data written before the script changed holds them.
struct SceneScript
{
    std::string assembly;
    std::string nameSpace;
    std::string className;
    std::string storedNameSpace = {};
    std::string storedClassName = {};
    /// The behaviour's game object is a falling unit box: a body and a box collider, at (1.3, -2) above the
    /// first scene's ground, in a column the scene's other physics objects stay out of.
    bool fallingBox = false;
    /// The behaviour is no scene object but an asset of the first scene's shared assets, a state machine
    /// behaviour on the showcase character's "Run" state.
    bool stateBehaviour = false;
};

/// Reads "<assembly file>:<namespace>.<class>" ("<assembly file>:<class>" in the global namespace), followed
/// by "=<namespace>.<class>" for the class of the stored fields; false with the reason in `error` when a
/// part is missing.
bool ParseSceneScript(std::string_view text, SceneScript& script, std::string& error);

/// Names the assembly file in the script manager unless it is named already.
void NameScriptAssembly(MonoManager& manager, const char* assembly);

/// The objects of the scene's behaviours, made at once and deleted with it. The class registry must be up.
class SceneScriptObjects
{
public:
    /// The game-manager assets file's name, as the other files refer to it.
    static constexpr const char* kScriptsFile = "globalgamemanagers.assets";
    /// Path ID of the first script in that file (the preload data is 1).
    static constexpr int64_t kFirstScriptPathID = 2;

    /// Classes are looked up through the scripting class source (the build's script manager, when the
    /// managed runtime runs).
    explicit SceneScriptObjects(const std::vector<SceneScript>& scripts);
    ~SceneScriptObjects();
    SceneScriptObjects(const SceneScriptObjects&) = delete;
    SceneScriptObjects& operator=(const SceneScriptObjects&) = delete;

    /// False (logged) when an object could not be made or a class for stored fields is not found.
    bool IsValid() const { return m_Valid; }
    /// The game objects made falling boxes, in the order of their scripts.
    std::vector<Object*> GetFallingBoxes() const;
    /// The behaviours made state machine behaviours (assets without a game object), in the order of their
    /// scripts.
    std::vector<Object*> GetStateBehaviours() const;
    /// The state machine behaviours, at path IDs from `firstPathID`, in a file that refers to the scripts.
    void AddStateBehaviours(SerializedFileWriter& assets, int64_t firstPathID) const;
    bool IsEmpty() const { return m_Scripts.empty(); }

    /// Lists the scripts and names every assembly not named yet, in the order the scripts give them.
    void AddToScriptManager(MonoManager& manager) const;
    /// In a file other than the scripts' own: the scripts file as the next external reference (its local
    /// file ID is ++externals) and the scripts' references through it. Nothing without scripts.
    void ReferToScripts(SerializedFileWriter& writer, int32_t& externals) const;
    /// The scripts, at path IDs from kFirstScriptPathID.
    void AddScripts(SerializedFileWriter& assets) const;
    /// The game objects, Transforms and behaviours (not the state machine behaviours), at path IDs from
    /// `firstPathID` (the same objects may go to several scenes); the next free path ID.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    struct Entry
    {
        MonoScript* script = nullptr;
        Object* gameObject = nullptr;
        Object* transform = nullptr;
        Object* behaviour = nullptr;
        /// The falling box's body and collider, or null.
        Object* body = nullptr;
        Object* box = nullptr;
    };
    std::vector<Entry> m_Scripts;
    bool m_Valid = true;
};
