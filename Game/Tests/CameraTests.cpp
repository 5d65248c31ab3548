// The main camera's scripts over transforms of a test scene: the shake's hold and decay, the follow's
// look-ahead and bounds, untrusted smoothing times, and the zoom's ease.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Tests/GameTestScene.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{
// The fixture keeps the last target MakeFollow created, so that a test can push it by a known step
// between frames. Each test starts with no target and must call MakeFollow before MoveTarget.
class CameraScene : public GameTestScene
{
protected:
    /// A follow on a camera at (0, 0, -10) over a target at the origin.
    Game::CameraFollow* MakeFollow()
    {
        auto* follow = AddBehaviour<Game::CameraFollow>("Main Camera");
        follow->get_transform()->set_position(QE::Vector3{0.0f, 0.0f, -10.0f});
        // A second call in one test overwrites this pointer, so MoveTarget then drives only the
        // newest follow's target.
        m_Target = AddGameObject("Player")->get_transform().Get();
        follow->target = m_Target;
        // Bounds this wide never clamp the few units the tests travel; a test of the bounds
        // narrows them itself.
        follow->minX = -100.0f;
        follow->maxX = 100.0f;
        follow->minY = -100.0f;
        follow->maxY = 100.0f;
        return follow;
    }
    // The step is relative to where the target stands, so called once per frame, dx is the move
    // the follow sees in that frame.
    void MoveTarget(float dx)
    {
        const QE::Vector3 at = m_Target->get_position();
        m_Target->set_position(QE::Vector3{at.x + dx, at.y, at.z});
    }
    QE::Transform* m_Target = nullptr;
};
} // namespace

TEST_F(CameraScene, AShakeHoldsForItsDurationThenDecaysAtZMinusSeventy)
{
    auto* shake = AddBehaviour<Game::CameraShake>("Main Camera");
    EXPECT_EQ(shake->decrease, 0.0015f);
    EXPECT_FALSE(shake->showTestButton) << "the developer's test button is off unless a scene turns it on";
    QE::Transform* camera = shake->get_transform().Get();
    camera->set_position(QE::Vector3{2.0f, 1.0f, -10.0f});
    RunFrame();
    EXPECT_EQ(camera->get_position().z, -10.0f) << "no shake, no move";

    shake->Shake(1.0f, 0.1f, 0.0015f);
    int holdFrames = 0;
    int decayFrames = 0;
    // The hold and the decay take about 117 frames together; the cap of 400 ends the loop if the
    // amount never reaches zero.
    for (int frame = 0; frame < 400 && shake->amount > 0.0f; ++frame)
    {
        const QE::Vector3 before = camera->get_position();
        const float amount = shake->amount;
        // Sampled before the frame runs, so the frame that uses up the last of the duration still
        // counts as a hold frame.
        const bool holding = shake->duration > 0.0f;
        RunFrame();
        const QE::Vector3 after = camera->get_position();
        (holding ? holdFrames : decayFrames) += 1;
        EXPECT_EQ(after.z, -70.0f);
        // The offset is measured from the previous frame's place, not from where the shake began:
        // each shake step starts at the camera's current position, and the amount bounds that step
        // on each axis. The small margin covers float rounding.
        EXPECT_LE(std::fabs(after.x - before.x), amount + 1e-6f);
        EXPECT_LE(std::fabs(after.y - before.y), amount + 1e-6f);
    }
    // A second at 0.02 s a frame, then about 0.1 / 0.0015 frames of decay.
    EXPECT_NEAR(holdFrames, 50, 1);
    // 0.1 / 0.0015 is 66.7, so the 67th decay frame brings the amount to zero or below.
    EXPECT_NEAR(decayFrames, 67, 1);
    const QE::Vector3 rest = camera->get_position();
    RunFrame();
    EXPECT_EQ(camera->get_position().x, rest.x) << "an ended shake leaves the camera";
}

TEST_F(CameraScene, TheLookAheadIsRenewedOnlyByAMoveAboveTheThreshold)
{
    Game::CameraFollow* follow = MakeFollow();
    follow->lookAheadMoveThreshold = 0.5f;
    RunFrame();
    // The offset is the camera's z less the target's: -10 - 0.
    EXPECT_EQ(follow->zOffset, -10.0f);
    // A step of 1 exceeds the threshold of 0.5. The look-ahead becomes 3 here and -3 after the
    // step of -0.75 below, so its size does not depend on the length of the step, only its sign on
    // the direction.
    MoveTarget(1.0f);
    RunFrame();
    EXPECT_EQ(follow->lookAheadPosition.x, 3.0f);
    // Exactly the threshold each frame: the look-ahead falls back by 0.5 units a second.
    MoveTarget(0.5f);
    // A step equal to the threshold does not renew, so one frame of 0.02 s takes 0.01 off and
    // leaves 2.99.
    RunFrame();
    EXPECT_FLOAT_EQ(follow->lookAheadPosition.x, 3.0f - 0.5f * 0.02f);
    MoveTarget(-0.75f);
    RunFrame();
    EXPECT_EQ(follow->lookAheadPosition.x, -3.0f) << "renewed the other way";
    EXPECT_EQ(follow->get_transform()->get_position().z, -10.0f) << "z keeps the offset";
}

TEST_F(CameraScene, TheBoundsClampTheLowerFirstThenTheUpper)
{
    struct Case
    {
        float minX, maxX, targetX, cameraX;
    };
    // With minX above maxX a smoothed x below minX gives minX, any other maxX.
    const Case cases[] = {{-5.0f, 5.0f, 50.0f, 5.0f}, {-5.0f, 5.0f, -50.0f, -5.0f}, {4.0f, 2.0f, -50.0f, 4.0f},
                          {4.0f, 2.0f, 50.0f, 2.0f},  {4.0f, 2.0f, 3.0f, 4.0f}, {4.0f, 2.0f, 4.0f, 2.0f}};
    // In the crossed cases (4, 2), x = 3 is below 4 and gives 4, which is not then cut to 2; x = 4
    // is not below 4 but is above 2, so it gives 2. Clamping against both bounds in turn would
    // give 2 for both.
    for (const Case& c : cases)
    {
        Game::CameraFollow* follow = MakeFollow();
        follow->minX = c.minX;
        follow->maxX = c.maxX;
        // The camera starts on its target and hardly smooths, so the position after Update is
        // decided by the bounds alone.
        follow->smoothTime = 0.0001f;
        follow->lookAheadFactor = 0.0f;
        m_Target->set_position(QE::Vector3{c.targetX, 0.0f, 0.0f});
        follow->get_transform()->set_position(QE::Vector3{c.targetX, 0.0f, -10.0f});
        // Start must follow the placing of target and camera, as it reads where they stand. Both
        // calls are made by hand, with no frame run.
        follow->Start();
        follow->Update();
        EXPECT_EQ(follow->get_transform()->get_position().x, c.cameraX) << c.minX << " " << c.maxX << " " << c.targetX;
    }
}

TEST_F(CameraScene, AnUntrustedSmoothingTimeNeverMakesTheCameraNaN)
{
    const float times[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f,
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    for (float smoothTime : times)
    {
        Game::CameraFollow* follow = MakeFollow();
        follow->smoothTime = smoothTime;
        // The first frame lets Start run with the odd smoothing time before the target begins to
        // move.
        RunFrame();
        for (int frame = 0; frame < 5; ++frame)
        {
            MoveTarget(1.0f);
            RunFrame();
        }
        const QE::Vector3 at = follow->get_transform()->get_position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << smoothTime;
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(CameraScene, AFollowWithoutATargetRaisesEachFrame)
{
    auto* follow = AddBehaviour<Game::CameraFollowVertical>("Main Camera");
    RunFrame();
    RunFrame();
    // The first frame gives two exceptions and the second one, so a raise in Start does not keep
    // Update from running.
    EXPECT_EQ(Exceptions().size(), 3u) << "Start, then Update of each frame";
    (void)follow;
}

TEST_F(CameraScene, TheZoomSnapsWithEaseOneAndNeverMovesWithEaseZero)
{
    Quarn::GameObject* native = CreateGameObjectWithComponents("Zoomed", "Transform", "Camera", nullptr);
    ASSERT_NE(native, nullptr);
    QE::GameObject* go = Handle<QE::GameObject>(native);
    QE::Camera* camera = (QE::GetComponentOf<QE::Camera>(go)).Get();
    ASSERT_NE(camera, nullptr);
    camera->set_orthographicSize(5.0f);
    auto* zoom = static_cast<Game::CameraZoom*>(static_cast<void*>(go->AddComponent(
        tollan::GetTypeObject(tollan::GetClassType(Game::CameraZoom::ManagedClass()))).Get()));
    ASSERT_NE(zoom, nullptr);
    zoom->Start();
    EXPECT_EQ(zoom->targetSize, 3.5f) << "0 means the default, whose 0 means 3.5";
    // The size is 5 and the target 3.5, so there is a gap of 1.5 to close; an unchanged 5 shows
    // that ease 0 closes none of it.
    zoom->ease = 0.0f;
    zoom->Update();
    EXPECT_EQ(camera->get_orthographicSize(), 5.0f);
    // The new target of 8 differs from both the current size and the old target, so reaching it in
    // one Update proves the setter as well as the ease.
    zoom->ease = 1.0f;
    zoom->SetTargetSize(8.0f);
    zoom->Update();
    EXPECT_EQ(camera->get_orthographicSize(), 8.0f);
}
