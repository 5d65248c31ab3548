// The report pass over a table of situations: the change-stops guard after the first receiver disables the
// other collider, a collider resized while it touches resuming as Stay, the messages in the order of the pair
// table's buckets, and no Stay for pairs whose bodies sleep until one wakes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
using ContactReportTest = Physics2DFixture;

/// The received messages' names, space separated.
std::string ReceivedNames()
{
    std::string names;
    for (const ReceivedMessage& message : Received())
        names += (names.empty() ? "" : " ") + std::string(message.name);
    return names;
}

/// Where pairs inserted into a fresh table (erasing those named by a negative index) sit, bucket by bucket:
/// the pair indices in bucket order.
std::vector<int> BucketOrder(const std::vector<std::pair<int32_t, int32_t>>& ids, const std::vector<int>& steps)
{
    constexpr int kEmpty = -1, kErased = -2;
    std::vector<int> buckets(32, kEmpty);
    auto start = [&](int pair) { return int(ContactPairTable::Hash(ids[size_t(pair)].first, ids[size_t(pair)].second) & 31u); };
    for (int step : steps)
    {
        if (step < 0)
        {
            for (int& bucket : buckets)
                if (bucket == -step - 1)
                    bucket = kErased;
            continue;
        }
        int bucket = start(step), tombstone = -1;
        for (int i = 1; buckets[size_t(bucket)] != kEmpty; ++i)
        {
            if (tombstone < 0 && buckets[size_t(bucket)] == kErased)
                tombstone = bucket;
            bucket = (bucket + i) & 31;
        }
        buckets[size_t(tombstone >= 0 ? tombstone : bucket)] = step;
    }
    std::vector<int> order;
    for (int bucket : buckets)
        if (bucket >= 0)
            order.push_back(bucket);
    return order;
}

TEST_F(ContactReportTest, TheReportPassDeliversStopsAndOrdersAsTheListenerDecides)
{
    m_Settings->SetGravity({0.0f, 0.0f});

    // Two bodies whose colliders sit on child game objects: four receivers per message.
    auto triggerPair = [this](bool changeStops) {
        m_Settings->SetChangeStopsCallbacks(changeStops);
        GameObject* bodies[2];
        for (int i = 0; i < 2; ++i)
        {
            bodies[i] = Make(i == 0 ? "a" : "b", {0.5f * float(i), 0, 0}, "Rigidbody2D");
            GameObject* child = Make("collider", {0.5f * float(i), 0, 0}, "BoxCollider2D");
            TransformOf(child)->SetParent(TransformOf(bodies[i]));
            Get<BoxCollider2D>(child)->SetIsTrigger(i == 1);
            AddProbe(bodies[i]);
            AddProbe(child);
        }
        // The first receiver (rigidbody A's game object) disables collider B.
        OnReceived() = [](const ReceivedMessage& message) {
            if (Received().size() == 1 && message.other != nullptr)
                message.other->SetEnabled(false);
        };
        Step();
        return std::to_string(Count("OnTriggerEnter2D")) + " enters";
    };

    auto resized = [this] {
        GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
        Get<BoxCollider2D>(floor)->SetSize({10, 1});
        GameObject* box = Make("box", {0, 0.99f, 0}, "Rigidbody2D", "BoxCollider2D");
        AddProbe(box);
        m_Settings->SetGravity({0.0f, -9.81f});
        Step(2);
        Received().clear();
        Get<BoxCollider2D>(box)->SetSize({1.5f, 1.0f}); // still on the floor
        Step();
        return ReceivedNames();
    };

    auto bucketOrder = [] {
        // A listener of its own, so the table starts with 32 empty buckets: six pairs in, two out, two more in.
        CollisionListener2D listener;
        std::vector<Collider2D*> colliders;
        for (int i = 0; i < 6; ++i)
        {
            GameObject* go = Make("c", {10.0f * float(i), 50, 0}, "CircleCollider2D");
            AddProbe(go);
            colliders.push_back(Get<CircleCollider2D>(go));
        }
        const int pairs[8][2] = {{0, 1}, {2, 3}, {4, 5}, {0, 2}, {1, 3}, {0, 4}, {1, 5}, {2, 5}};
        const std::vector<int> steps = {0, 1, 2, 3, 4, 5, -2, -4, 6, 7};
        std::vector<std::pair<int32_t, int32_t>> ids;
        for (const auto& pair : pairs)
        {
            const ContactPairTable::Key key = ContactPairTable::MakeKey(colliders[size_t(pair[0])], colliders[size_t(pair[1])]);
            ids.emplace_back(key.a->GetInstanceID(), key.b->GetInstanceID());
        }
        for (int step : steps)
        {
            const int pair = step < 0 ? -step - 1 : step;
            const ContactPairTable::Key key =
                ContactPairTable::MakeKey(colliders[size_t(pairs[pair][0])], colliders[size_t(pairs[pair][1])]);
            if (step < 0)
            {
                listener.GetTable().Erase(*listener.GetTable().FindEntry(key));
                continue;
            }
            ContactPairRecord& record = listener.GetTable().Insert(key);
            record.colliderA = const_cast<Collider2D*>(key.a);
            record.colliderB = const_cast<Collider2D*>(key.b);
            record.state = kContactEnter;
            record.trigger = 1;
        }
        Received().clear();
        listener.ReportContacts();
        // Each pair's first message goes to collider A's game object and carries collider B.
        std::string seen, expected;
        for (size_t i = 0; i < Received().size(); i += 2)
            seen += std::to_string(Received()[i].other->GetInstanceID()) + " ";
        for (int pair : BucketOrder(ids, steps))
            expected += std::to_string(ids[size_t(pair)].second) + " ";
        for (Collider2D* collider : colliders)
            listener.RemoveCollider(collider);
        return seen == expected ? "bucket order" : seen + "differs from " + expected;
    };

    auto sleeping = [this] {
        m_Settings->SetGravity({0.0f, -9.81f});
        GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
        Get<BoxCollider2D>(floor)->SetSize({10, 1});
        GameObject* lower = Make("lower", {0, 0.99f, 0}, "Rigidbody2D", "BoxCollider2D");
        GameObject* upper = Make("upper", {0, 1.98f, 0}, "Rigidbody2D", "BoxCollider2D");
        AddProbe(lower);
        AddProbe(upper);
        for (int i = 0; i < 400 && !(Get<Rigidbody2D>(lower)->IsSleeping() && Get<Rigidbody2D>(upper)->IsSleeping()); ++i)
            Step();
        Received().clear();
        Step(3);
        const std::string asleep = std::to_string(Count("OnCollisionStay2D"));
        Get<Rigidbody2D>(upper)->SetSleeping(false);
        Step();
        return "asleep " + asleep + ", woken " + std::to_string(Count("OnCollisionStay2D", upper)) + " at the woken body";
    };

    const struct
    {
        const char* situation;
        std::function<std::string()> run;
        const char* expected;
    } cases[] = {
        {"the first receiver disables collider B, change stops callbacks", [&] { return triggerPair(true); }, "1 enters"},
        {"the first receiver disables collider B, change does not stop", [&] { return triggerPair(false); }, "4 enters"},
        {"a touching collider resized", resized, "OnCollisionStay2D"},
        {"pairs inserted and erased in a known order", bucketOrder, "bucket order"},
        {"two resting bodies asleep, then one woken", sleeping, "asleep 0, woken 1 at the woken body"},
    };
    for (const auto& c : cases)
    {
        Received().clear();
        EXPECT_EQ(c.run(), c.expected) << c.situation;
        OnReceived() = nullptr;
        // Each situation builds its own objects.
        dynamic_array<Object*> objects;
        Object::FindObjectsOfClass(GameObject::kClassID, objects, false);
        for (Object* object : objects)
            if (TransformOf(static_cast<GameObject*>(object))->GetParent() == nullptr)
                DestroyObjectWithChecks(static_cast<GameObject*>(object), false);
    }
}
} // namespace
} // namespace Physics2DTests
