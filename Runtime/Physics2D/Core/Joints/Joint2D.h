// Joint2D: the component that ties its game object's Rigidbody2D to a connected Rigidbody2D, or to the world
// when it has none. While enabled on an active game object it owns one library joint; the concrete classes
// fill the joint's definition and hand it to the common creation step.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
// The connected body's reference converts to and from a pointer inline, which needs the whole class.
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Core/Containers/BodyList.h"

class b2Body;
class b2Joint;
struct b2JointDef;

class Joint2D : public Behaviour
{
    QUARN_DECLARE_CLASS(Joint2D, Behaviour)

public:
    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Thresholds at or below 0 become 0; one that is not a number becomes +infinity (logged).
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void ReleaseBeforeDestroy() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // Virtual operations after those of Behaviour, in slot order.
    /// Fills the definition of the concrete type and hands it to CreateJoint.
    virtual void Create() = 0;
    /// Destroys the live joint; bit 0 of `mode`: the connection changed or the joint goes for good.
    virtual void DestroyJoint(int32_t mode);
    virtual bool AreBodiesSwapped() const { return false; }
    virtual bool ShowConnectionFields() const { return true; }

    /// Destroys the live joint with `connectionChanged` as mode, then creates it again when enabled on an active
    /// game object.
    void RecreateJoint(bool connectionChanged);
    /// (0, 0) without a live joint or for a step below 1e-4.
    Vector2f GetReactionForce(float step) const;
    float GetReactionTorque(float step) const;
    /// Joins the manager's breakable joints when a threshold is finite, else leaves them.
    void UpdateBreakableRegistration();

    b2Joint* GetJoint() const { return m_Joint; }
    /// The joint component a library joint belongs to, or null.
    static Joint2D* FromJoint(const b2Joint* joint);

    Rigidbody2D* GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(Rigidbody2D* body) { m_ConnectedRigidBody = body; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool value) { m_EnableCollision = value; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float value) { m_BreakForce = value; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float value) { m_BreakTorque = value; }
    bool GetCreatedOnce() const { return m_CreatedOnce; }

    BodyListNode<Joint2D>& GetBreakableNode() { return m_BreakableNode; }

protected:
    /// The common creation step: bodies, the self-connection check, the library joint, wake, registration.
    void CreateJoint(b2JointDef& definition);
    /// Whether the game object and, when the connection resolves, the connected body's game object are active.
    bool CanCreate() const;
    /// The own Rigidbody2D's body, created first when missing.
    b2Body* GetOwnBody() const;
    /// The connected Rigidbody2D's body (created first when missing), or the ground body.
    b2Body* GetConnectedB2Body() const;

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    bool m_CreatedOnce = false;
    int32_t m_PreviousConnectedID = 0;
    b2Joint* m_Joint = nullptr;

private:
    BodyListNode<Joint2D> m_BreakableNode;
};

/// A float read from data, or `fallback` (logged against the object) when it is not a number.
float Joint2DNumberOrDefault(float value, float fallback, const char* className, const char* field, int32_t instanceID);
