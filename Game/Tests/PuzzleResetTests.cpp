// The room resetter's rebuild by name, the piece respawner and the carrier respawner, with the cast and
// null failures of copies that are not game objects.
#include <gtest/gtest.h>

#include <string>

#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Tests/StagedLevelScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace reset_tests
{
// Puts 2D physics on top of the staged scene and builds resetters whose prefabs and markers stand
// at known places, so a test can tell a placed copy from its prefab by position alone.
class ResetScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        InstallPhysics2D();
    }

    static QE::GameObject* Found(const char* name) { return QE::GameObject::Find(tollan::NewString(name)).Get(); }

    /// A resetter with prefabs "Piece1" ... "Piece9" and markers along x, under a container at (10, 10).
    Game::PuzzleResetter* MakeResetter()
    {
        auto* resetter = AddBehaviour<Game::PuzzleResetter>("Resetter");
        resetter->container = MakePoint("Room", 10.0f, 10.0f);
        // The resetter has nine separate prefab fields and nine separate marker fields. Arrays of
        // their addresses let one loop fill them; entry i belongs to piece i + 1.
        QE::Ref<QE::GameObject>* prefabs[] = {&resetter->piecePrefab1, &resetter->piecePrefab2, &resetter->piecePrefab3,
                                      &resetter->piecePrefab4, &resetter->piecePrefab5, &resetter->piecePrefab6,
                                      &resetter->piecePrefab7, &resetter->piecePrefab8, &resetter->piecePrefab9};
        QE::Ref<QE::GameObject>* markers[] = {&resetter->spawnPoint1, &resetter->spawnPoint2, &resetter->spawnPoint3,
                                      &resetter->spawnPoint4, &resetter->spawnPoint5, &resetter->spawnPoint6,
                                      &resetter->spawnPoint7, &resetter->spawnPoint8, &resetter->spawnPoint9};
        for (int i = 0; i < 9; ++i)
        {
            // Prefabs wait at y = -100 and marker i stands at (i, 3), so a copy left at its
            // prefab's place fails the position checks.
            const std::string name = "Piece" + std::to_string(i + 1);
            *prefabs[i] = MakePoint(name.c_str(), 0.0f, -100.0f);
            *markers[i] = MakePoint("Marker", float(i), 3.0f);
        }
        return resetter;
    }
};
} // namespace reset_tests

using namespace reset_tests;

TEST_F(ResetScene, TheRebuildDestroysTheCopiesByNameAndPlacesFreshOnesUnderTheContainer)
{
    Game::PuzzleResetter* resetter = MakeResetter();
    RunFrame();
    // Live copies of every piece but the fourth, the sixth in two copies.
    std::vector<QE::GameObject*> old;
    // Index 3 is the fourth piece; its name has no live copy when the rebuild searches for it.
    for (int i = 0; i < 9; ++i)
        if (i != 3)
            old.push_back(MakePoint(Game::Data::kResetPieceNames[i], 50.0f, 0.0f));
    QE::GameObject* secondSix = MakePoint(Game::Data::kResetPieceNames[5], 60.0f, 0.0f);
    // 1.6 s is just past the 1.5 s that the two waits add up to.
    RunSeconds(1.6);
    EXPECT_TRUE(Logged(Game::Data::kPuzzleResetLog)) << "0.5 s to ResetLevel, 1.0 s more to the rebuild";
    // With the fourth piece left out, old holds indices 0, 1, 2, 4, 5 and so on, so the sixth
    // piece is entry 4. It is taken out because either of its two copies may be the survivor; the
    // loop below checks the seven others.
    QE::GameObject* firstSix = old[4];
    old.erase(old.begin() + 4);
    for (QE::GameObject* piece : old)
        EXPECT_FALSE(QE::Exists(piece)) << "a missing fourth copy stops no other search";
    // The two results must differ: one copy is destroyed and one survives, whichever of them the
    // search finds.
    EXPECT_NE(QE::Exists(firstSix), QE::Exists(secondSix)) << "of two copies, only the one the searches return goes";

    QE::Transform* room = resetter->container->get_transform().Get();
    EXPECT_EQ(room->get_childCount(), 9);
    for (int i = 0; i < room->get_childCount(); ++i)
    {
        // The container stands at (10, 10). The piece of marker 2 must read x = 2 in the world; a
        // marker position taken as local would give 12. Reading child i against marker i also
        // checks that the children are in piece order.
        QE::Vector3 at = room->GetChild(i)->get_position();
        EXPECT_FLOAT_EQ(at.x, float(i)) << "world positions kept under the container";
        EXPECT_FLOAT_EQ(at.y, 3.0f);
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(ResetScene, MissingOrWrongPiecesEndTheRebuildWithTheManagedError)
{
    struct Case
    {
        const char* what;
        bool wrongType;
        const char* raised;
    } cases[] = {
        {"an empty prefab field", false, "System.NullReferenceException"},
        {"a prefab that is no game object", true, "System.InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        // A new resetter brings its own empty container, so the child count of one case does not
        // carry into the next.
        Game::PuzzleResetter* resetter = MakeResetter();
        // The cast through void* puts a Transform into a field declared for game objects, which
        // the static types would refuse. The mistake then shows at run time, when the rebuild
        // copies the piece.
        if (c.wrongType)
            resetter->piecePrefab3 = static_cast<QE::GameObject*>(static_cast<void*>(resetter->piecePrefab3->get_transform().Get()));
        else
            resetter->piecePrefab3 = nullptr;
        EXPECT_EQ(RaisedBy([&] { resetter->Rebuild(); }), c.raised) << c.what;
        // The third prefab is the bad one, so pieces 1 and 2 are already under the container when
        // the error is raised.
        EXPECT_EQ(resetter->container->get_transform()->get_childCount(), 2) << "the pieces before stay: " << c.what;
    }
}

TEST_F(ResetScene, ThePieceRespawnerReplacesItsChildInTheFrameAfterARequest)
{
    QE::GameObject* holder = MakePoint("Holder", 5.0f, 0.0f);
    QE::GameObject* first = MakePoint(Game::Data::kRespawnPieceChild, 5.0f, 0.0f);
    // The child has to be in place, under its expected name, before the first frame, in which the
    // respawner takes it as its current piece.
    SetParent(first, holder);
    auto* respawner = AddRun<Game::PieceRespawner>(holder);
    respawner->piecePrefab = MakePoint("Block", 0.0f, -100.0f);
    respawner->pieceLocalPosition = QE::Vector3{1.0f, 2.0f, 0.0f};
    RunFrame();
    EXPECT_EQ(respawner->currentPiece, first);
    respawner->respawnRequested = true;
    RunFrame();
    EXPECT_FALSE(respawner->respawnRequested);
    EXPECT_FALSE(QE::Exists(first));
    ASSERT_TRUE(QE::Exists(respawner->currentPiece));
    QE::Transform* placed = respawner->currentPiece->get_transform().Get();
    EXPECT_EQ(placed->get_parent(), holder->get_transform());
    // The holder is at x = 5 and the piece's local x is 1, which gives 6 in the world; y is 0 + 2.
    EXPECT_FLOAT_EQ(placed->get_position().x, 6.0f);
    EXPECT_FLOAT_EQ(placed->get_position().y, 2.0f);

    respawner->piecePrefab = static_cast<QE::GameObject*>(static_cast<void*>(respawner->get_transform().Get()));
    EXPECT_EQ(RaisedBy([&] { respawner->Respawn(); }), "System.InvalidCastException");
}

TEST_F(ResetScene, TheCarrierRespawnerFreesTheRiderAndReplacesThePieceWithTheFirstOneGone)
{
    QE::GameObject* rider = MakePoint(Game::Data::kPlayerName, 2.0f, 2.0f);
    QE::GameObject* riderSprite = MakePoint(Game::Data::kAnimatedChildName, 2.0f, 2.0f);
    SetParent(riderSprite, rider);
    QE::Animator* riderAnimator = AddPropAnimator(riderSprite);
    CharacterAnimator::Set(riderAnimator, Game::Data::kRidingBool, true);
    auto* body = AddTo<QE::Rigidbody2D>(rider);
    // A moving body with its riding bool set, so the checks for a stopped and released rider
    // cannot pass on starting values.
    body->set_velocity(QE::Vector2{3.0f, -1.0f});
    QE::GameObject* holder = MakePoint("Carrier Holder", 0.0f, 0.0f);
    QE::GameObject* initial = MakePoint("Carrier", 2.0f, 1.0f);
    SetParent(rider, MakePoint("Ride", 2.0f, 1.0f));
    auto* respawner = AddRun<Game::CarrierRespawner>(holder);
    respawner->rider = rider->get_transform();
    respawner->initialPiece = initial;
    respawner->piecePrefab = MakePoint("Carrier Prefab", 0.0f, -100.0f);
    respawner->spawnMarker = MakePoint("Carrier Spawn", 4.0f, 1.0f)->get_transform();
    RunFrame();
    EXPECT_EQ(respawner->currentPiece, initial);
    // The first piece goes before the respawn is asked for, and a frame runs in between, so the
    // respawner meets a current piece that no longer exists.
    QE::Object::DestroyNow(initial);
    RunFrame();
    respawner->RespawnAfter(0.1f);
    RunSeconds(0.12);
    EXPECT_FALSE(QE::Exists(rider->get_transform()->get_parent())) << "the rider is set free";
    EXPECT_FALSE(CharacterAnimator::Bool(riderAnimator, Game::Data::kRidingBool)) << "out of its riding pose";
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    ASSERT_TRUE(QE::Exists(respawner->currentPiece)) << "replaced with the first piece already gone";
    // 4 is the x of the spawn marker; the prefab itself stands at 0.
    EXPECT_FLOAT_EQ(respawner->currentPiece->get_transform()->get_localPosition().x, 4.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();

    // The same wrong type as for the piece respawner ends differently here: the current piece
    // becomes null and the error is a null reference instead of a failed cast.
    respawner->piecePrefab = static_cast<QE::GameObject*>(static_cast<void*>(respawner->get_transform().Get()));
    EXPECT_EQ(RaisedBy([&] { respawner->Respawn(); }), "System.NullReferenceException") << "a copy of another type";
    EXPECT_EQ(respawner->currentPiece, nullptr);
}
