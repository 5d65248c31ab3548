// Transform poses: scale kinds and matrix types, world queries against the cached matrix, deep hierarchies
// and the inverse queries with zero scales.
#include "Runtime/Objects/Tests/TransformTestSupport.h"

namespace TransformTests
{
namespace
{
class TransformPose : public TransformFixture
{
};
} // namespace

TEST_F(TransformPose, ScaleKindsAndMatrixTypes)
{
    Transform* fresh = NewTransform();
    Matrix4x4f matrix;
    matrix.m_Data[0] = 7.0f;
    EXPECT_EQ(fresh->GetLocalToWorldMatrix(matrix), 0);
    EXPECT_EQ(matrix, Matrix4x4f{});

    struct Case
    {
        Vector3f scale;
        uint8_t kind;
    };
    const Case cases[] = {
        {{2, 2, 2}, 0x1},       {{-1, -1, -1}, 0x6}, {{1, 2, 1}, 0x2},   {{1.00005f, 1, 1}, 0x0},
        {{1.0002f, 1, 1}, 0x2}, {{1, 1, -1}, 0x6},   {{-2, -3, 1}, 0x2}, {{0, 1, 1}, 0x2},
    };
    for (const Case& c : cases)
    {
        Transform* t = NewTransform();
        t->SetLocalScale(c.scale);
        EXPECT_EQ(t->GetScaleKind(), c.kind) << ToString(c.scale);
        EXPECT_EQ(t->GetLocalToWorldMatrix(matrix), c.kind) << ToString(c.scale);
        EXPECT_TRUE(t->IsCacheValid());
    }

    // Two mirrorings cancel: non-uniform without the odd-negative bit; a uniform child of a non-uniform
    // parent loses the uniform bit.
    Transform* parent = NewTransform();
    Transform* child = NewTransform();
    ASSERT_TRUE(child->SetParent(parent, Quarn::kLocalPositionStays));
    parent->SetLocalScale({-1, 1, 1});
    child->SetLocalScale({1, 1, -1});
    EXPECT_EQ(child->GetLocalToWorldMatrix(matrix), 0x2);
    EXPECT_EQ(parent->GetLocalToWorldMatrix(matrix), 0x6);
    child->SetLocalScale({3, 3, 3});
    EXPECT_EQ(child->GetLocalToWorldMatrix(matrix), 0x6);
}

TEST_F(TransformPose, WorldQueriesAgreeWithTheCachedMatrix)
{
    Transform* parent = NewTransform();
    Transform* child = NewTransform();
    ASSERT_TRUE(child->SetParent(parent, Quarn::kLocalPositionStays));
    const Quaternionf quarterY = AxisAngle({0, 1, 0}, float(M_PI / 2));
    parent->SetLocalTRS({1, 2, 3}, quarterY, {2, 2, 2});
    child->SetLocalTRS({1, 0, 0}, AxisAngle({0, 0, 1}, float(M_PI / 2)), {1, 3, 1});

    // The y quarter turn maps +x to -z; the parent's scale doubles the offset.
    EXPECT_TRUE(Near(child->GetPosition(), {1, 2, 1})) << ToString(child->GetPosition());
    const Matrix4x4f world = child->GetLocalToWorldMatrix();
    EXPECT_TRUE(Near(world.GetPosition(), child->GetPosition()));
    const Vector3f localPoint{0.5f, -2, 4};
    EXPECT_TRUE(Near(world.MultiplyPoint3(localPoint), child->TransformPoint(localPoint)));
    EXPECT_TRUE(Near(child->InverseTransformPoint(child->TransformPoint(localPoint)), localPoint));
    const Matrix4x4f inverse = child->GetWorldToLocalMatrix();
    EXPECT_TRUE(Near(inverse.MultiplyPoint3(world.MultiplyPoint3(localPoint)), localPoint));
    EXPECT_TRUE(NearRotation(child->GetRotation(), quarterY * child->GetLocalRotation()));

    // The lossy scale of a child rotated 90° about z under a uniform parent: the local scales times 2.
    EXPECT_TRUE(Near(child->GetLossyScale(), {2, 6, 2})) << ToString(child->GetLossyScale());

    // The no-scale matrices hold the world position and rotation only.
    const Matrix4x4f noScale = child->GetLocalToWorldMatrixNoScale();
    EXPECT_TRUE(Near(noScale.GetPosition(), child->GetPosition()));
    EXPECT_TRUE(
        Near(child->GetWorldToLocalMatrixNoScale().MultiplyPoint3(noScale.MultiplyPoint3(localPoint)), localPoint));

    // World setters land where asked.
    child->SetPosition({-4, 5, 6});
    EXPECT_TRUE(Near(child->GetPosition(), {-4, 5, 6}));
    const Quaternionf target = AxisAngle({1, 0, 0}, 0.3f);
    child->SetRotationSafe(target);
    EXPECT_TRUE(NearRotation(child->GetRotation(), target));
    child->MoveLocalPointToWorldPoint({10, 10, 10}, localPoint);
    EXPECT_TRUE(Near(child->TransformPoint(localPoint), {10, 10, 10}, 1e-3f));
}

TEST_F(TransformPose, ZeroScaleComponentsMapToZeroInsteadOfDividing)
{
    Transform* t = NewTransform();
    t->SetLocalScale({0, 1, 1});
    t->SetLocalPosition({1, 0, 0});
    for (const Vector3f& point : {Vector3f{5, 2, 3}, Vector3f{-100, 0, 1}})
    {
        const Vector3f local = t->InverseTransformPoint(point);
        EXPECT_EQ(local.x, 0.0f);
        EXPECT_TRUE(Near(local, {0, point.y, point.z}));
    }
    const Matrix4x4f inverse = t->GetWorldToLocalMatrix();
    for (float value : inverse.m_Data)
        EXPECT_TRUE(std::isfinite(value));
}

TEST_F(TransformPose, DeepHierarchyMatricesAndCacheInvalidation)
{
    // 100 levels: more than the iterative walk collects at once.
    std::vector<Transform*> chain;
    for (int i = 0; i < 100; ++i)
    {
        Transform* t = NewTransform();
        if (!chain.empty())
        {
            ASSERT_TRUE(t->SetParent(chain.back(), Quarn::kLocalPositionStays));
        }
        t->SetLocalPosition({1, 0, 0});
        chain.push_back(t);
    }
    chain[50]->SetLocalScale({1, 2, 1});

    Matrix4x4f matrix;
    EXPECT_EQ(chain.back()->GetLocalToWorldMatrix(matrix), 0x2);
    EXPECT_TRUE(Near(matrix.GetPosition(), {100, 0, 0}));
    // Every cache reported valid holds the right matrix.
    for (int i = 0; i < 100; ++i)
    {
        if (!chain[size_t(i)]->IsCacheValid())
            continue;
        Matrix4x4f cached;
        chain[size_t(i)]->GetLocalToWorldMatrix(cached);
        EXPECT_TRUE(Near(cached.GetPosition(), {float(i + 1), 0, 0})) << i;
        EXPECT_TRUE(Near(cached.GetPosition(), chain[size_t(i)]->GetPosition())) << i;
    }

    // A change high up invalidates the subtree; the recomputed matrices follow it.
    chain[10]->SetLocalPosition({0, 1, 0});
    EXPECT_FALSE(chain.back()->IsCacheValid());
    EXPECT_FALSE(chain[10]->IsCacheValid());
    chain.back()->GetLocalToWorldMatrix(matrix);
    EXPECT_TRUE(Near(matrix.GetPosition(), {99, 1, 0}));
    EXPECT_TRUE(Near(matrix.GetPosition(), chain.back()->GetPosition()));
}

TEST_F(TransformPose, SettersNormaliseAndCompare)
{
    Transform* t = NewTransform();
    t->SetLocalRotationSafe({0, 0, 0, 0});
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf{});
    t->SetLocalRotationSafe({0, 0, 2, 0});
    EXPECT_EQ(t->GetLocalRotation(), (Quaternionf{0, 0, 1, 0}));
    // The plain setter stores without normalising.
    t->SetLocalRotation({0, 0, 2, 0});
    EXPECT_EQ(t->GetLocalRotation(), (Quaternionf{0, 0, 2, 0}));
    t->SetLocalTRS({1, 1, 1}, {0, 0, 0, 3}, {1, 1, 1});
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf{});

    // RotateAround turns about a world axis.
    Transform* spinner = NewTransform();
    spinner->RotateAround({0, 1, 0}, float(M_PI / 2));
    EXPECT_TRUE(Near(spinner->TransformDirection({1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(Near(spinner->InverseTransformDirection({0, 0, -1}), {1, 0, 0}));
    const Quaternionf before = spinner->GetLocalRotation();
    spinner->RotateAround({0, 0, 0}, 1.0f);
    EXPECT_EQ(spinner->GetLocalRotation(), before);
}
} // namespace TransformTests
