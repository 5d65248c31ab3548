// GameManager: the base of the engine's manager objects (settings and service singletons held in the
// manager context), with the network hooks the player loop calls.
// GlobalGameManager and LevelGameManager: the managers that live for the whole run and those of a scene.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/Object.h"


class GameManager : public Object
{
    QUARN_DECLARE_CLASS(GameManager, Object)

public:
    GameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GameManager() override;

    /// Empties every manager-context slot that holds this manager.
    void ReleaseBeforeDestroy() override;
    /// The class name of the manager's dynamic class (global and per-scene managers alike).
    const char* GetName() const override;

    /// A fixed yes; no manager answers otherwise.
    virtual bool IsManagerQueryTrue() const { return true; }
    /// Closes the manager's connections when the player quits; nothing by default.
    virtual void ShutdownNetwork() {}
    /// Per-frame network work, called by the player loop for the network slots; nothing by default.
    virtual void UpdateNetwork() {}
};

/// Per-frame network update of the managers in the network and master-server slots; empty slots are skipped.
void UpdateNetworkManagers();
/// Quit-time network shutdown of the managers in the network and master-server slots; empty slots are skipped.
void ShutdownNetworkManagers();

/// Managers that live for the whole run.
class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(GlobalGameManager, GameManager)

public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GlobalGameManager() override;

    static const char* GetTypeString() { return kClassName; }
    /// No fields of its own.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) {}

    QUARN_DECLARE_OBJECT_TRANSFERS
};

/// Managers that belong to a scene.
class LevelGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(LevelGameManager, GameManager)

public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~LevelGameManager() override;

    static const char* GetTypeString() { return kClassName; }
    /// No fields of its own.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) {}

    QUARN_DECLARE_OBJECT_TRANSFERS
};
