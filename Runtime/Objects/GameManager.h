// GameManager: the base of the engine's manager objects (settings and service singletons held in the
// manager context), with the network hooks the player loop calls.
#pragma once

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ClassRegistration.h"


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
