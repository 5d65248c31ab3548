// The instance-ID map's preallocated range: local IDs inside it map to start + 2 x ID, and any other local ID
// (negative, past the range, or so large that twice it leaves 64 bits, as a hostile reference's path ID may be)
// goes through the look-up maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Runtime/Serialize/PersistentManager/FileObjectIDMap.h"

namespace file_object_id_map_tests
{
TEST(FileObjectIDMap, TheRangeCoversItsLocalIDsAndAnyOtherIDGoesThroughTheMaps)
{
    FileObjectIDMap map;
    ASSERT_TRUE(map.ActivateRange(3, 10));
    const InstanceID start = map.GetRangeStart();
    EXPECT_EQ(map.Find(3, 0), start);
    EXPECT_EQ(map.GetOrCreate(3, 10), start + 20);
    EXPECT_EQ(map.Find(3, 10), start + 20);

    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const int64_t outside[] = {11, -1, kMax, kMax / 2, int64_t(1) << 62, 7402565882016170219, kMin};
    InstanceID last = start + 20;
    for (const int64_t localID : outside)
    {
        SCOPED_TRACE(localID);
        EXPECT_EQ(map.Find(3, localID), 0);
        const InstanceID made = map.GetOrCreate(3, localID);
        EXPECT_GT(made, last) << "a fresh ID past the range";
        EXPECT_EQ(map.Find(3, localID), made);
        FileObjectKey key;
        ASSERT_TRUE(map.FindKey(made, key));
        EXPECT_EQ(key, (FileObjectKey{3, localID}));
        last = made;
    }
}
} // namespace file_object_id_map_tests
