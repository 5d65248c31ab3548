// LevelBuilder: the small level API the game's levels are written with. It makes named game objects (with
// their layers, parents and local placement), engine components, and behaviours of the game's image
// ("Game.dll") whose fields it sets by name: numbers, flags, vectors, and references to the level's objects
// and to assets. The behaviours' scripts go to the game-manager assets file from kFirstGameScriptPathID, the
// objects into a scene at consecutive path IDs. The class registry must be up; with the managed runtime
// running (and the game's image named by the build's script manager) the behaviours store their fields, the
// listeners their events keep among them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class AudioClip;
class AudioSource;
class MonoBehaviour;
class MonoManager;
class MonoScript;
class Object;
class RuntimeAnimatorController;
class Sprite;
class SerializedFileWriter;
namespace tollan
{
class Class;
}
namespace Quarn
{
class Transform;
}

/// What a stored listener hands its method: the event's own arguments, nothing, or a value fixed in the level.
struct LevelListenerArgument
{
    /// The listener mode as stored: 0 the event's arguments, 1 none, 2 an engine object, 3 an int, 4 a float,
    /// 5 a string, 6 a bool.
    int32_t mode = 1;
    Object* object = nullptr;
    int32_t number = 0;
    float value = 0.0f;
    const char* text = nullptr;
    bool flag = false;

    static LevelListenerArgument FromEvent() { return {0}; }
    static LevelListenerArgument None() { return {1}; }
    static LevelListenerArgument Of(Object* object) { return {2, object}; }
    static LevelListenerArgument Int(int32_t number) { return {3, nullptr, number}; }
    static LevelListenerArgument Float(float value) { return {4, nullptr, 0, value}; }
    static LevelListenerArgument Text(const char* text) { return {5, nullptr, 0, 0.0f, text}; }
    static LevelListenerArgument Flag(bool flag) { return {6, nullptr, 0, 0.0f, nullptr, flag}; }
};

class LevelBuilder
{
public:
    /// The game's image, named in the build's script manager.
    static constexpr const char* kGameAssembly = "Game.dll";
    /// Path ID of the first game script in the game-manager assets file.
    static constexpr int64_t kFirstGameScriptPathID = 500;

    LevelBuilder() = default;
    /// A level of the same bundle: its behaviours use `scripts`'s scripts (made there when new), which that
    /// builder lists and stores for both; `scripts` must outlive this.
    explicit LevelBuilder(LevelBuilder& scripts) : m_ScriptOwner(&scripts) {}
    ~LevelBuilder();
    LevelBuilder(const LevelBuilder&) = delete;
    LevelBuilder& operator=(const LevelBuilder&) = delete;

    /// A new game object with a Transform at local (x, y, z) on `layer`, below `parent` when given. It stays
    /// inactive, so its behaviours wake only once their fields are set, until Finish.
    Object* MakeObject(const char* name, float x, float y, Object* parent = nullptr, int32_t layer = 0, float z = 0.0f);
    /// The same with a RectTransform (UI), placed by its anchors later; inactive until Finish.
    Object* MakeUIObject(const char* name, Object* parent = nullptr, int32_t layer = 0);
    /// The Transform's local scale.
    void Scale(Object* gameObject, float x, float y);
    /// An engine component of `classID` on the game object; null (logged) when refused.
    Object* AddComponent(Object* gameObject, int32_t classID);
    /// A behaviour of the game's class `className` (global namespace) on the game object; null (logged) when
    /// it cannot be made.
    MonoBehaviour* AddBehaviour(Object* gameObject, const char* className);
    /// A behaviour of the class `nameSpace`.`className` of another image (the engine API's UI components).
    MonoBehaviour* AddBehaviour(Object* gameObject, const char* className, const char* assembly, const char* nameSpace);

    /// Fields of a behaviour's managed instance by name. Each write is checked against the field's declared
    /// type (the same value class; a reference of the field's class or one derived from it; an array of the
    /// field's element class): a missing field, a field of another type or a behaviour without an instance
    /// logs the behaviour, its game object, the field and both types, and makes the level invalid. A field
    /// "record.field" is a field of the object a reference field holds, "list[i].field" one of a list's record.
    void Set(MonoBehaviour* behaviour, const char* field, float value);
    void Set(MonoBehaviour* behaviour, const char* field, int32_t value);
    void Set(MonoBehaviour* behaviour, const char* field, bool value);
    void Set(MonoBehaviour* behaviour, const char* field, Vector2f value);
    void Set(MonoBehaviour* behaviour, const char* field, Vector3f value);
    void Set(MonoBehaviour* behaviour, const char* field, ColorRGBA value);
    /// A layer-mask field: the layers whose bits `mask` sets.
    void SetLayers(MonoBehaviour* behaviour, const char* field, uint32_t mask);
    /// A reference field: to a game object, a component or an asset (null clears it).
    void SetReference(MonoBehaviour* behaviour, const char* field, Object* object);
    /// An array field of references (clips, objects).
    void SetReferences(MonoBehaviour* behaviour, const char* field, const std::vector<Object*>& objects);
    /// An array field of booleans, `count` entries all `value`.
    void SetFlags(MonoBehaviour* behaviour, const char* field, int32_t count, bool value);
    /// A string field, and an array field of strings.
    void SetText(MonoBehaviour* behaviour, const char* field, const char* text);
    void SetTexts(MonoBehaviour* behaviour, const char* field, const std::vector<std::string>& texts);
    /// Adds a stored listener to the event an event field of the behaviour holds (a dotted name reaches into a
    /// record): `method` of `target` (a component or a game object of the level, or an asset), called with
    /// `argument` when the event runs after the level is loaded. The method must exist for that argument, as
    /// the event looks it up; a field that holds no event, a missing target or method logs and makes the level
    /// invalid.
    void AddListener(MonoBehaviour* behaviour, const char* eventField, Object* target, const char* method,
                     const LevelListenerArgument& argument = LevelListenerArgument::None());
    /// Runs a method of the behaviour's managed instance, as an editing tool would: one without parameters,
    /// or one taking a 2D point. A missing method or a managed exception logs and makes the level invalid.
    void Call(MonoBehaviour* behaviour, const char* method);
    void Call(MonoBehaviour* behaviour, const char* method, Vector2f point);
    /// Runs a method taking one whole number (or an enumeration's value): a setter with its side effects.
    void Call(MonoBehaviour* behaviour, const char* method, int32_t number);
    /// Makes the list field (or dotted field) a new list of `count` records of its element class, each made by
    /// its constructor; "field[i].member" then names a member of the i-th record. A field that is no list of
    /// records logs and makes the level invalid.
    void AddRecords(MonoBehaviour* behaviour, const char* field, int32_t count);

    /// Every behaviour of the game's image made from now on, by this builder and the levels over its scripts,
    /// is one of the class `nameSpace`.`className` of `assembly` instead (a benchmark's peer with an empty
    /// Update); the writes to their fields and the calls of their methods are skipped.
    void StandInForGameBehaviours(const char* assembly, const char* nameSpace, const char* className)
    {
        m_StandIn = {assembly, nameSpace, className};
    }

    /// Whether the behaviour is a stand-in for one of the game's (its fields and methods untouched).
    bool IsStandIn(const MonoBehaviour* behaviour) const
    {
        return behaviour != nullptr && std::find(m_StandIns.begin(), m_StandIns.end(), behaviour) != m_StandIns.end();
    }

    /// The controller the levels' characters play (an asset of the bundle's shared assets) and the sheet's first
    /// frame their renderers start on; levels made over this one's scripts use them too. Null leaves their
    /// animators without a controller.
    void SetCharacterController(RuntimeAnimatorController* controller, Sprite* firstFrame = nullptr)
    {
        m_CharacterController = controller;
        m_CharacterFrame = firstFrame;
    }
    /// The character sheet's first frame, null when the scripts' builder was given none.
    Sprite* GetCharacterFrame() const { return m_ScriptOwner->m_CharacterFrame; }
    /// An AudioSource on the game object that does not play on awake, holding `clip` (when given) for the
    /// object's scripts to play; null (logged) when refused.
    AudioSource* AddQuietSource(Object* gameObject, AudioClip* clip = nullptr);
    /// An Animator on the game object playing the character's controller; null (logged) when refused.
    Object* AddCharacterAnimator(Object* gameObject);

    /// Whether the object is active once the level is finished (all are, unless set otherwise).
    void KeepInactive(Object* gameObject);
    /// Activates the objects (their behaviours wake with the fields set); call once, after the last field.
    void Finish();
    /// Keeps a root game object and its children out of the scene: they are stored as a resource, which the
    /// scene's references reach across files (ResourceObjects::Store).
    void StoreAsResource(Object* gameObject);
    const std::vector<Object*>& GetStoredRoots() const { return m_Stored; }
    /// The stored game objects below `root` (all when null), each parent before its children, in the order
    /// they were made.
    std::vector<Object*> GetStoredObjects(const Object* root = nullptr) const;

    /// The first game object of that name, or null.
    Object* Find(const char* name) const;
    /// The game object's Transform; null for null.
    static Quarn::Transform* TransformOf(Object* gameObject);
    const std::vector<Object*>& GetGameObjects() const { return m_GameObjects; }
    bool IsValid() const { return m_Valid; }

    /// Lists the scripts with the script manager (naming the game's image).
    void AddToScriptManager(MonoManager& manager) const;
    /// The scripts at path IDs from kFirstGameScriptPathID.
    void AddScripts(SerializedFileWriter& assets) const;
    /// In a scene: the scripts' references through the game-manager assets file, whose local file ID is
    /// `scriptsFileID` when the scene refers to it already, else the next external (++externals). Nothing
    /// without behaviours.
    void ReferToScripts(SerializedFileWriter& scene, int32_t& externals, int32_t scriptsFileID = 0) const;
    /// Each game object not stored as a resource followed by its components at path IDs from `firstPathID`;
    /// the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;

private:
    struct DeclaredField
    {
        void* address = nullptr;
        tollan::Class* type = nullptr;
    };
    /// "<class> on \"<game object>\"", for messages.
    static std::string Describe(MonoBehaviour* behaviour);
    /// The field's address in the behaviour's instance and its declared class; empty (logged) when missing.
    DeclaredField FindDeclared(MonoBehaviour* behaviour, const char* field);
    /// Logs a write of `written` into a field declared `declared` and makes the level invalid.
    void Refuse(MonoBehaviour* behaviour, const char* field, const tollan::Class* declared, const std::string& written);
    /// The field's address when a value of class `written` (a reference when `reference`, null for a null
    /// one) fits its declared type; null (logged) else.
    void* FieldAddress(MonoBehaviour* behaviour, const char* field, const tollan::Class* written, bool reference);
    /// The address of an array field whose elements take `element` (any reference class when null, the
    /// declared element class then given in `declaredElement`); null (logged) else.
    void* ArrayAddress(MonoBehaviour* behaviour, const char* field, const tollan::Class* element, tollan::Class** declaredElement);
    void Invoke(MonoBehaviour* behaviour, const char* method, int32_t parameters, void* const* arguments);
    MonoScript* ScriptFor(const char* className, const char* assembly, const char* nameSpace);
    /// A new inactive game object with a transform of `transformClassID` below `parent`, held
    /// by the level; the transform, null (the level invalid) when either could not be made.
    Quarn::Transform* MakeHeld(const char* name, Object* parent, int32_t layer, int32_t transformClassID,
                               Object*& gameObject);

    std::vector<Object*> m_GameObjects;
    /// The game objects made without a parent (destroying one destroys its children).
    std::vector<Object*> m_Roots;
    std::vector<Object*> m_Inactive;
    /// The roots stored as resources.
    std::vector<Object*> m_Stored;
    std::vector<MonoScript*> m_Scripts;
    struct StandIn
    {
        std::string assembly;
        std::string nameSpace;
        std::string className;
    };
    /// The class the game's behaviours are made of instead (none when its name is empty), and the behaviours
    /// made of it.
    StandIn m_StandIn;
    std::vector<MonoBehaviour*> m_StandIns;
    /// The builder whose scripts these behaviours use (this one unless given).
    LevelBuilder* m_ScriptOwner = this;
    RuntimeAnimatorController* m_CharacterController = nullptr;
    Sprite* m_CharacterFrame = nullptr;
    bool m_Valid = true;
};
