// The 2D physics objects the data builder writes: the settings among the global managers, the two materials
// in the first scene's shared assets, and in the first scene the ground, platforms, crates, ball, ramp and
// hero after the behaviours' objects, each game object followed by its components, their colliders referring to the materials through the shared assets.
#include <map>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Tools/DataBuilder/ScenePhysics.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

using namespace LoadingTests;

namespace
{
using ScenePhysicsTest = LoadingFixture;

TEST_F(ScenePhysicsTest, TheFirstSceneHoldsTheBodiesCollidersAndMaterials)
{
    PlayerBundleOptions options;
    options.sceneCount = 2;
    options.sceneScripts = {{"Game.dll", "", "Hero"}};
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    DeleteAllObjects();
    GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    PersistentManager& persistent = GetPersistentManager();

    EXPECT_EQ(persistent.GetClassIDAtPath("globalgamemanagers", int64_t(kPhysics2DSettingsSlot) + 1),
              Physics2DSettings::kClassID);
    auto* bouncy = dynamic_cast<PhysicsMaterial2D*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", ScenePhysicsObjects::kFirstMaterialPathID)));
    auto* ice = dynamic_cast<PhysicsMaterial2D*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("sharedassets0.assets", ScenePhysicsObjects::kFirstMaterialPathID + 1)));
    ASSERT_NE(bouncy, nullptr);
    ASSERT_NE(ice, nullptr);
    EXPECT_STREQ(bouncy->GetName(), "Bouncy");
    EXPECT_FLOAT_EQ(bouncy->GetBounciness(), 0.8f);
    EXPECT_STREQ(ice->GetName(), "Ice");
    EXPECT_EQ(ice->GetFriction(), 0.0f);

    // The ball's circle (game object 25, Transform, body, circle) is on "Bouncy"; the hero's body (34) has
    // its rotation frozen and its polygon (35) the pentagon on "Ice".
    auto* ball = dynamic_cast<CircleCollider2D*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", 28)));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetMaterialInstanceID(), bouncy->GetInstanceID());
    auto* body = dynamic_cast<Rigidbody2D*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", 34)));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetConstraints(), 4);
    auto* polygon = dynamic_cast<PolygonCollider2D*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", 35)));
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(polygon->GetPoly().GetPathCount(), 1u);
    EXPECT_EQ(polygon->GetPoly().GetTotalPointCount(), 5u);
    EXPECT_EQ(polygon->GetMaterialInstanceID(), ice->GetInstanceID());

    // The behaviour's game object, Transform and behaviour take path IDs 1-3; the physics objects follow.
    std::map<std::string, int> seen;
    int64_t pathID = 4;
    for (int i = 0; i < 9; ++i)
    {
        auto* go = dynamic_cast<Quarn::GameObject*>(persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", pathID)));
        ASSERT_NE(go, nullptr) << pathID;
        ++seen[go->GetName()];
        EXPECT_EQ(go->GetComponentAtIndex(0).GetClassID(), 4) << go->GetName();
        pathID += 1 + go->GetComponentCount();
    }
    const std::map<std::string, int> expected = {{"Ground", 1}, {"Platform", 2}, {"Crate", 3},
                                                 {"Ball", 1},   {"Ramp", 1},     {"Hero", 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(pathID, 36);
}
} // namespace
