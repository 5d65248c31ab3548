// The clean-up of a mesh render node: every shared reference it holds is dropped once, the last one frees its
// object, and the node holds none afterwards.
#include <gtest/gtest.h>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/Batching/MeshRenderNodeCallbacks.h"

namespace
{
int gDestroyed = 0;

struct CountedData : ThreadSharedObject
{
    ~CountedData() override { ++gDestroyed; }
};

TEST(MeshRenderNodeCallbacks, CleanupDropsEachHeldReferenceOnce)
{
    gDestroyed = 0;
    CountedData* kept = QUARN_NEW(CountedData, kMemVertexData)();
    kept->AddRef(); // another holder keeps it
    CountedData* last = QUARN_NEW(CountedData, kMemVertexData)();
    CountedData* alsoLast = QUARN_NEW(CountedData, kMemVertexData)();
    MeshRenderNode node;
    node.callbacks = &GetMeshRenderNodeCallbacks();
    node.sharedData[0] = kept;
    node.sharedData[1] = last;
    node.sharedData[3] = alsoLast; // slot 2 holds nothing

    node.callbacks->cleanup(node);
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(kept->GetRefCount(), 1);
    for (ThreadSharedObject* data : node.sharedData)
        EXPECT_EQ(data, nullptr);

    node.callbacks->cleanup(node); // a second clean-up has nothing left to drop
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept->Release(kMemVertexData);
    EXPECT_EQ(gDestroyed, 3);
}
} // namespace
