/*
 * Steps a Bullet world and turns its contact manifolds into touch reports. Simulate hands a runner
 * to the dispatcher, or runs it inline; StepTask then steps the world, during which the filtering
 * dispatcher looks up or creates pair states through Pair. GatherReports compares each state with
 * the contacts found and queues what changed or persists, and FetchResults hands the queues to the
 * callback. The step works on the actor list, pair map and report queues without a lock, so other
 * calls that change them belong between FetchResults and the next Simulate.
 */
#include "Platform/PhysicsKit/Scene.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Convert.h"
#include "Platform/PhysicsKit/SceneBackend.h"
#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{
namespace
{
// Replaces Bullet's default product: frictions 0.4 and 0.8 give 0.6 here instead of 0.32.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

RigidActor* ActorOf(const btCollisionObject* body) { return static_cast<RigidActor*>(body->getUserPointer()); }

/// The shape a pair is judged by: the actor's first simulating or trigger shape.
Shape* PairShape(const RigidActor& actor)
{
    for (Shape* shape : actor.GetShapes())
        if (shape->GetFlags() & (ShapeFlag::Simulation | ShapeFlag::Trigger))
            return shape;
    return nullptr;
}

uint32_t Attributes(const RigidActor& actor, const Shape& shape)
{
    // Static is 0 and shows only by the missing Dynamic bit. Kinematic is added to Dynamic, so a
    // kinematic trigger gives 1 + 16 + 32 = 49.
    uint32_t attributes = actor.GetType() == ActorType::Static ? FilterObject::Static : FilterObject::Dynamic;
    if (actor.GetType() == ActorType::Dynamic &&
        (static_cast<const RigidDynamic&>(actor).GetRigidBodyFlags() & BodyFlag::Kinematic))
        attributes |= FilterObject::Kinematic;
    if (shape.GetFlags() & ShapeFlag::Trigger)
        attributes |= FilterObject::Trigger;
    return attributes;
}
} // namespace

uint32_t DefaultFilterShader(uint32_t attributes0, FilterData, uint32_t attributes1, FilterData, uint32_t& pairFlags,
                             const void*, uint32_t)
{
    pairFlags = ((attributes0 | attributes1) & FilterObject::Trigger) ? PairFlag::TriggerDefault : PairFlag::ContactDefault;
    return FilterFlag::Default;
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1)
{
    RigidActor* a = ActorOf(body0);
    RigidActor* b = ActorOf(body1);
    if (!a || !b || !PairShape(*a) || !PairShape(*b))
        return false;
    bool kinematicOrStatic0 = body0->isStaticOrKinematicObject(), kinematicOrStatic1 = body1->isStaticOrKinematicObject();
    // Two bodies that can't be pushed are turned away before Pair, so this path doesn't ask the
    // filter function about them.
    if (kinematicOrStatic0 && kinematicOrStatic1)
        return false;
    Scene::PairState& pair = m_Scene.Pair(*a, *b);
    // Set even for a pair about to be refused: GatherReports erases unseen pairs, and the filter
    // would be asked again in the next step.
    pair.seen = true;
    if (pair.filterFlags & (FilterFlag::Suppress | FilterFlag::Kill))
        return false;
    // A pair at rest keeps what it touches without new contacts.
    return body0->isActive() || body1->isActive();
}

bool FilteringDispatcher::needsResponse(const btCollisionObject* body0, const btCollisionObject* body1)
{
    RigidActor* a = ActorOf(body0);
    RigidActor* b = ActorOf(body1);
    if (!a || !b || !btCollisionDispatcher::needsResponse(body0, body1))
        return false;
    Scene::PairState& pair = m_Scene.Pair(*a, *b);
    // Trigger pairs still get contacts through needsCollision, which GatherReports needs, but are
    // kept from the solver here.
    return !pair.trigger && (pair.pairFlags & PairFlag::Resolve) && !(pair.filterFlags & (FilterFlag::Suppress | FilterFlag::Kill));
}

// The task of one step: Run does the work and Release ends it, with the mutex guarding what worker
// and caller share.
class Scene::StepRunner final : public Task
{
public:
    explicit StepRunner(Scene& scene) : m_Scene(scene) {}
    void Start(Task* completion)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Cleared before the task is submitted, or FetchResults could take the previous step's
        // flag for this one.
        m_Done = false;
        m_Completion = completion;
    }
    void Run() override { m_Scene.StepTask(); }
    void Release() override
    {
        // The completion task runs before the step counts as done, so a caller that sees the results
        // ready has seen it run.
        Task* completion;
        {
            // Taken out under the lock but run outside it, since a completion task may call
            // CheckResults, which locks the same mutex. It must not call a blocking FetchResults:
            // the step counts as done only after it returns.
            std::lock_guard<std::mutex> lock(m_Mutex);
            completion = m_Completion;
            m_Completion = nullptr;
        }
        if (completion)
        {
            completion->Run();
            completion->Release();
        }
        // Notified under the lock: a caller that sees the step done may free the scene at once.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
        m_Cv.notify_all();
    }
    const char* GetName() const override { return "PhysicsKit.Scene.Step"; }
    bool Done()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Done;
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Cv.wait(lock, [this] { return m_Done; });
    }

private:
    Scene& m_Scene;
    std::mutex m_Mutex;
    std::condition_variable m_Cv;
    bool m_Done = true;
    Task* m_Completion = nullptr;
};

Scene::Scene(const SceneDesc& desc)
    : m_Gravity(desc.gravity), m_Shader(desc.filterShader ? desc.filterShader : DefaultFilterShader),
      m_Dispatcher(desc.cpuDispatcher), m_Flags(desc.flags), m_BounceThreshold(desc.bounceThreshold),
      m_Callback(desc.simulationEventCallback), m_Backend(new SceneBackend(*this)), m_Runner(new StepRunner(*this))
{
    // Copied, so the caller's block may go away once the scene exists. Without data the filter
    // function gets size 0.
    if (desc.filterShaderData && desc.filterShaderDataSize)
    {
        auto* bytes = static_cast<const uint8_t*>(desc.filterShaderData);
        m_ShaderData.assign(bytes, bytes + desc.filterShaderDataSize);
    }
    // These hooks are globals of Bullet and so hold for each world in the process, not just this
    // one.
    gCalculateCombinedFrictionCallback = AverageFriction;
    gCalculateCombinedRestitutionCallback = AverageRestitution;
    m_Backend->world.setGravity(ToBt(m_Gravity));
    // Split impulse corrects penetration apart from the velocities, so bodies pushed out of each
    // other gain no extra speed from it.
    m_Backend->world.getSolverInfo().m_splitImpulse = 1;
}

Scene::~Scene()
{
    if (m_Running)
        m_Runner->Wait();
    while (!m_Actors.empty())
        RemoveActor(*m_Actors.back());
}

void Scene::SetGravity(const Vec3& gravity)
{
    m_Gravity = gravity;
    m_Backend->world.setGravity(ToBt(gravity));
    // Bullet's setGravity writes the new value into active bodies and skips sleeping ones, so each
    // dynamic actor is set again afterwards; this also restores zero where gravity is disabled.
    for (RigidActor* actor : m_Actors)
        ApplyGravity(*actor);
}

void Scene::ApplyGravity(RigidActor& actor)
{
    if (actor.GetType() != ActorType::Dynamic)
        return;
    bool disabled = (actor.GetActorFlags() & ActorFlag::DisableGravity) != 0;
    actor.Backend()->setGravity(disabled ? btVector3(0, 0, 0) : ToBt(m_Gravity));
}

bool Scene::AddActor(RigidActor& actor)
{
    if (actor.GetScene() || m_Running)
        return false;
    actor.SetScene(this);
    m_Actors.push_back(&actor);
    m_Backend->world.addRigidBody(actor.Backend());
    // Has to follow addRigidBody, which gives the body the world's gravity and would undo a
    // disabled one.
    ApplyGravity(actor);
    return true;
}

void Scene::RemoveActor(RigidActor& actor)
{
    if (actor.GetScene() != this)
        return;
    // Touching pairs are queued as lost; the callback hears of it in the next FetchResults that
    // ends a step.
    ForgetActor(actor, true);
    m_Backend->world.removeRigidBody(actor.Backend());
    m_Actors.erase(std::find(m_Actors.begin(), m_Actors.end(), &actor));
    actor.SetScene(nullptr);
}

uint32_t Scene::GetNbActors(ActorType type) const
{
    return static_cast<uint32_t>(std::count_if(m_Actors.begin(), m_Actors.end(),
                                               [type](const RigidActor* actor) { return actor->GetType() == type; }));
}

uint32_t Scene::GetActors(ActorType type, RigidActor** out, uint32_t capacity) const
{
    // Actors beyond the capacity are left out silently; GetNbActors gives the size needed.
    uint32_t written = 0;
    for (RigidActor* actor : m_Actors)
        if (actor->GetType() == type && written < capacity)
            out[written++] = actor;
    return written;
}

void Scene::ActorMoved(RigidActor& actor)
{
    if (actor.GetType() == ActorType::Static)
        m_Backend->world.updateSingleAabb(actor.Backend());
}

void Scene::ActorShapesChanged(RigidActor& actor)
{
    // Dropping the pairs makes the next step ask the filter again, with the new shapes and filter
    // data. A pair that goes on touching is reported lost and then found, if the filter wants
    // these events.
    ForgetActor(actor, false);
    m_Backend->world.updateSingleAabb(actor.Backend());
}

void Scene::ShapeRemoved(RigidActor& actor, Shape& shape)
{
    // Only pairs judged by this shape go; the actor's other pairs stay. The shape must still be
    // alive, since Report reads its flags for a trigger pair.
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        bool first = it->first.first == &actor && it->second.shapes[0] == &shape;
        bool second = it->first.second == &actor && it->second.shapes[1] == &shape;
        if (first || second)
        {
            if (it->second.touching)
                Report(it->second, *it->first.first, *it->first.second, PairFlag::NotifyTouchLost,
                       first ? PairReport::DeletedShape0 : PairReport::DeletedShape1, 0, {});
            it = m_Pairs.erase(it);
        }
        else
            ++it;
    }
}

void Scene::ForgetActor(RigidActor& actor, bool deleted)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        bool first = it->first.first == &actor, second = it->first.second == &actor;
        if (!first && !second)
        {
            ++it;
            continue;
        }
        if (it->second.touching)
        {
            uint32_t flags = deleted ? (first ? PairReport::DeletedShape0 : PairReport::DeletedShape1) : 0;
            uint32_t header = deleted ? (first ? PairHeaderReport::DeletedActor0 : PairHeaderReport::DeletedActor1) : 0;
            Report(it->second, *it->first.first, *it->first.second, PairFlag::NotifyTouchLost, flags, header, {});
        }
        it = m_Pairs.erase(it);
    }
}

Scene::PairState& Scene::Pair(RigidActor& a, RigidActor& b)
{
    // Ordered by address, so (a, b) and (b, a) find the same entry and shapes[0] belongs to the
    // lower address. The filter function is asked only when the entry is new; its answer then
    // holds until the pair is erased.
    RigidActor* first = std::min(&a, &b);
    RigidActor* second = std::max(&a, &b);
    auto [it, added] = m_Pairs.try_emplace({first, second});
    PairState& state = it->second;
    if (added)
    {
        Shape* s0 = PairShape(*first);
        Shape* s1 = PairShape(*second);
        state.shapes[0] = s0;
        state.shapes[1] = s1;
        if (!s0 || !s1)
        {
            state.filterFlags = FilterFlag::Suppress;
            return state;
        }
        uint32_t attributes0 = Attributes(*first, *s0), attributes1 = Attributes(*second, *s1);
        state.trigger = ((attributes0 | attributes1) & FilterObject::Trigger) != 0;
        ++m_FilterCalls;
        state.filterFlags = m_Shader(attributes0, s0->GetSimulationFilterData(), attributes1, s1->GetSimulationFilterData(),
                                     state.pairFlags, m_ShaderData.data(), static_cast<uint32_t>(m_ShaderData.size()));
    }
    return state;
}

void Scene::Report(PairState& state, RigidActor& a, RigidActor& b, uint32_t event, uint32_t flags, uint32_t header,
                   std::vector<ContactPoint> points)
{
    if (!(state.pairFlags & event) || (state.filterFlags & (FilterFlag::Suppress | FilterFlag::Kill)))
        return;
    if (state.trigger)
    {
        // The trigger is the shape that carries the flag; the other is what entered it.
        bool firstIsTrigger = state.shapes[0]->GetFlags() & ShapeFlag::Trigger;
        TriggerPair pair;
        pair.triggerShape = state.shapes[firstIsTrigger ? 0 : 1];
        pair.triggerActor = firstIsTrigger ? &a : &b;
        pair.otherShape = state.shapes[firstIsTrigger ? 1 : 0];
        pair.otherActor = firstIsTrigger ? &b : &a;
        pair.status = event;
        pair.flags = flags;
        // Staying inside a trigger is not reported, even if the filter asked for it.
        if (event != PairFlag::NotifyTouchPersists)
            m_TriggerReports.push_back(pair);
        return;
    }
    ContactPair pair;
    pair.actors[0] = &a;
    pair.actors[1] = &b;
    pair.shapes[0] = state.shapes[0];
    pair.shapes[1] = state.shapes[1];
    pair.events = event;
    pair.flags = flags;
    pair.headerFlags = header;
    if (state.pairFlags & PairFlag::NotifyContactPoints)
        pair.points = std::move(points);
    m_ContactReports.push_back(std::move(pair));
}

bool Scene::Simulate(float dt, Task* completion)
{
    // The form of the test also refuses NaN. m_Running stays set until FetchResults, so a step
    // that is over but not fetched still blocks the next one.
    if (m_Running || !(dt > 0))
        return false;
    m_Running = true;
    m_StepDt = dt;
    m_Runner->Start(completion);
    if (m_Dispatcher)
        m_Dispatcher->SubmitTask(*m_Runner);
    else
    {
        m_Runner->Run();
        m_Runner->Release();
    }
    return true;
}

void Scene::StepTask()
{
    // Bullet has one iteration count per world, so the most demanding body sets it for the others:
    // 4 and 8 give 8, and no dynamic body gives 1.
    uint32_t iterations = 1;
    for (RigidActor* actor : m_Actors)
        if (actor->GetType() == ActorType::Dynamic)
        {
            auto& body = static_cast<RigidDynamic&>(*actor);
            body.BeforeStep(m_StepDt);
            iterations = std::max(iterations, body.GetPositionIterations());
        }
    m_Backend->world.getSolverInfo().m_numIterations = static_cast<int>(iterations);
    // Must come before the world steps, when needsCollision marks the pairs the broadphase still
    // offers.
    for (auto& [key, state] : m_Pairs)
        state.seen = false;
    // With 0 substeps Bullet takes the whole time as one variable step: 0.05 advances by 0.05 at
    // once, with no remainder carried over.
    m_Backend->world.stepSimulation(m_StepDt, 0, m_StepDt);
    GatherReports();
    for (RigidActor* actor : m_Actors)
        if (actor->GetType() == ActorType::Dynamic)
            static_cast<RigidDynamic&>(*actor).AfterStep(m_StepDt);
}

void Scene::GatherReports()
{
    std::map<std::pair<RigidActor*, RigidActor*>, std::vector<ContactPoint>> touching;
    btDispatcher& dispatcher = m_Backend->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        RigidActor* a = ActorOf(manifold->getBody0());
        RigidActor* b = ActorOf(manifold->getBody1());
        if (!a || !b)
            continue;
        // Keys follow the order used by Pair, so the two maps can be matched. Bullet's normal
        // points from the second body to the first; it is negated on a swap to keep that meaning.
        bool swapped = b < a;
        auto& points = touching[{swapped ? b : a, swapped ? a : b}];
        for (int p = 0; p < manifold->getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps points from before the surfaces meet. Up to 0.04 apart counts as
            // touching: 0.03 is kept, 0.05 is not.
            if (point.getDistance() > 0.04f)
                continue;
            ContactPoint contact;
            contact.position = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            contact.normal = FromBt(swapped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            contact.impulse = point.getAppliedImpulse();
            contact.separation = point.getDistance();
            points.push_back(contact);
        }
    }
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        PairState& state = it->second;
        auto found = touching.find(it->first);
        // A manifold whose points were all skipped leaves an empty list, which is no touch.
        // Touching before and now then gives persists, now alone gives found, before alone gives
        // lost.
        bool now = it->second.seen && found != touching.end() && !found->second.empty();
        RigidActor& a = *it->first.first;
        RigidActor& b = *it->first.second;
        if (now)
            Report(state, a, b, state.touching ? PairFlag::NotifyTouchPersists : PairFlag::NotifyTouchFound, 0, 0,
                   std::move(found->second));
        else if (state.touching)
            Report(state, a, b, PairFlag::NotifyTouchLost, 0, 0, {});
        state.touching = now;
        // A pair the broadphase dropped is asked again when it comes back.
        if (!state.seen)
            it = m_Pairs.erase(it);
        else
            ++it;
    }
}

bool Scene::CheckResults() const { return !m_Running || m_Runner->Done(); }

bool Scene::FetchResults(bool block)
{
    if (!m_Running)
        return false;
    if (block)
        m_Runner->Wait();
    else if (!m_Runner->Done())
        return false;
    // Cleared before the callbacks, so they may start the next step or add actors.
    m_Running = false;
    std::vector<ContactPair> contacts;
    std::vector<TriggerPair> triggers;
    // Moved to locals, so a callback that removes an actor queues its reports for later instead of
    // changing the arrays being delivered.
    contacts.swap(m_ContactReports);
    triggers.swap(m_TriggerReports);
    if (m_Callback)
    {
        if (!contacts.empty())
            m_Callback->OnContact(contacts.data(), static_cast<uint32_t>(contacts.size()));
        if (!triggers.empty())
            m_Callback->OnTrigger(triggers.data(), static_cast<uint32_t>(triggers.size()));
    }
    return true;
}
} // namespace PhysicsKit
