// The physics check: the falling box's scripts read and move it through the 2D physics API, as a game's
// behaviours do, and log what they saw.
#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

/// Steps of the velocity test, then of the force test.
constexpr int kVelocityStep = 3;
constexpr int kVelocitySteps = 3;
constexpr int kForceStep = 10;
/// Steps the ground must stay under the box after it landed.
constexpr int kGroundSteps = 10;

void PhysicsLog(const std::string& text)
{
    QE::Debug::Log(tollan::NewString(text.c_str()));
}

std::string NameOf(QE::Object* object)
{
    return object != nullptr ? tollan::StringToUTF8(object->get_name()) : std::string("null");
}

QE::Vector2 Flat(QE::Vector3 v)
{
    return QE::Vector2{v.x, v.y};
}
} // namespace

void PhysicsCheck::Start()
{
    char line[160];
    // Beside the box, down onto the ground's top at y = -4: the unbounded cast's fraction is the distance.
    QE::RaycastHit2D down = QE::Physics2D::Raycast(QE::Vector2{-1.0f, 0.0f}, QE::Vector2{0.0f, -1.0f});
    std::snprintf(line, sizeof line, "physics check: raycast down hits %s at distance %.3f fraction %.3f",
                  NameOf(down.GetCollider().Get()).c_str(), double(down.m_Distance), double(down.GetFraction()));
    PhysicsLog(line);
    const QE::Vector2 at = Flat(get_transform()->get_position());
    tollan::Array* hits = (QE::Physics2D::LinecastAll(QE::Vector2{at.x, at.y + 3.0f}, QE::Vector2{at.x, -6.0f})).Get();
    std::string names;
    for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(hits)); ++i)
        names += " " + NameOf((static_cast<QE::RaycastHit2D*>(tollan::GetArrayElementAddress(hits, i))->GetCollider()).Get());
    PhysicsLog("physics check: linecast through the box finds" + names);

    // The main camera leaves the hero and watches the box: at the box's first x, at its height in each frame,
    // so that the frames show how far the box moved sideways.
    m_StartX = at.x;
    if (QE::GameObject* camera = (QE::GameObject::Find(tollan::NewString("Main Camera"))).Get())
        camera->get_transform()->SetParent(nullptr, true);
}

void PhysicsCheck::LateUpdate()
{
    ++m_Frame;
    const QE::Vector3 box = get_transform()->get_position();
    if (QE::GameObject* camera = (QE::GameObject::Find(tollan::NewString("Main Camera"))).Get())
    {
        QE::Transform* view = camera->get_transform().Get();
        const QE::Vector3 was = view->get_position();
        view->set_position(QE::Vector3{m_StartX, box.y, was.z});
    }
    char line[160];
    std::snprintf(line, sizeof line, "physics check: frame %d after %d steps, x %.4f", m_Frame, m_Step,
                  double(box.x - m_StartX));
    PhysicsLog(line);
}

void PhysicsCheck::FixedUpdate()
{
    ++m_Step;
    QE::Rigidbody2D* body = (QE::GetComponentOf<QE::Rigidbody2D>(this)).Get();
    const QE::Vector2 velocity = body->get_velocity();
    const float x = get_transform()->get_position().x;
    char line[160];
    if (m_Step > kVelocityStep && m_Step <= kVelocityStep + kVelocitySteps)
    {
        std::snprintf(line, sizeof line, "physics check: step %d x advanced %.4f", m_Step - kVelocityStep,
                      double(x - m_LastX));
        PhysicsLog(line);
    }
    if (m_Step == kVelocityStep)
        body->set_velocity(QE::Vector2{2.0f, velocity.y});
    if (m_Step == kVelocityStep + kVelocitySteps)
        body->set_velocity(QE::Vector2{0.0f, velocity.y});

    // One step under the short force, one under the call of mode 0: the same change of velocity.
    const QE::Vector2 force{0.0f, 50.0f};
    if (m_Step == kForceStep)
        body->AddForce(force);
    if (m_Step == kForceStep + 1)
    {
        m_FirstChange = QE::Vector2{velocity.x - m_LastVelocity.x, velocity.y - m_LastVelocity.y};
        QE::Vector2 same = force;
        QE::Rigidbody2D::INTERNAL_CALL_AddForce(body, &same, QE::ForceMode2D::Force);
    }
    if (m_Step == kForceStep + 2)
    {
        const float dy = velocity.y - m_LastVelocity.y;
        PhysicsLog(std::string("physics check: AddForce and mode 0 change the velocity alike: ") +
                   (std::fabs(dy - m_FirstChange.y) < 1e-4f && m_FirstChange.y > 0.0f ? "yes" : "no"));
    }

    if (m_LandedStep > 0 && m_GroundSteps < kGroundSteps)
    {
        const QE::Vector3 centre = get_transform()->get_position();
        // Just below the box's own bottom edge, so that the box itself is not in the circle.
        QE::Collider2D* under = (QE::Physics2D::OverlapCircle(QE::Vector2{centre.x, centre.y - 0.6f}, 0.05f, -5)).Get();
        if (NameOf(under) == "Ground")
            ++m_GroundSteps;
        else
        {
            PhysicsLog("physics check: no ground under the box " + std::to_string(m_GroundSteps) +
                       " steps after landing, but " + NameOf(under));
            m_GroundSteps = kGroundSteps + 1;
        }
        if (m_GroundSteps == kGroundSteps)
            PhysicsLog("physics check: ground under the box in each step since it landed");
    }
    m_LastX = x;
    m_LastVelocity = velocity;
}

void PhysicsCheck::OnCollisionEnter2D(tollan::Ref<QE::Collision2D> collision)
{
    if (m_LandedStep > 0)
        return;
    m_LandedStep = m_Step;
    PhysicsLog("physics check: first collision with " + NameOf(collision->get_gameObject().Get()));
}
} // namespace PlayerChecks
