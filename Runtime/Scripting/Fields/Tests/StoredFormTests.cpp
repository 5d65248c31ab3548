// The stored form of script fields: the byte layout of values, padding and arrays as the streamed write
// produces them, and a write then read of every value kind, plain and in arrays.
#include <cstring>

#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"

namespace FieldsTests
{
namespace
{
using StoredForm = FieldsFixture;

template <class T> T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
} // namespace

TEST_F(StoredForm, IntBoolStringVectorAndNullReferenceTakeFortyBytes)
{
    GameObject* go = NewGameObject("go");
    MonoBehaviour* behaviour = AddScript(go, Classes().Forty);
    Forty* f = Instance<Forty>(behaviour);
    f->number = 7;
    f->flag = true;
    f->text = NewString("ab");
    f->point = {1.0f, 2.0f, 3.0f};
    f->reference = nullptr;

    const std::vector<uint8_t> bytes = WriteFields(*behaviour);
    const std::vector<uint8_t> expected = {
        7, 0, 0, 0,                                                 // int32
        1, 0, 0, 0,                                                 // boolean + 3 padding
        2, 0, 0, 0, 'a', 'b', 0, 0,                                 // length, "ab", 2 padding
        0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40,          // Vector3
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                         // file ID 0, path ID 0
    };
    EXPECT_EQ(bytes, expected);
}

TEST_F(StoredForm, EachBooleanIsPaddedAndKeepsItsByte)
{
    GameObject* go = NewGameObject("go");
    MonoBehaviour* behaviour = AddScript(go, Classes().ThreeBools);
    ThreeBools* b = Instance<ThreeBools>(behaviour);
    // A byte of 2 is stored as it is.
    std::memset(&b->a, 2, 1);
    b->b = false;
    b->c = true;
    const std::vector<uint8_t> bytes = WriteFields(*behaviour);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

    b->a = false;
    ASSERT_TRUE(ReadFields(*behaviour, bytes));
    uint8_t stored = 0;
    std::memcpy(&stored, &b->a, 1);
    EXPECT_EQ(stored, 2);
}

TEST_F(StoredForm, MatrixIsStoredByRows)
{
    GameObject* go = NewGameObject("go");
    MonoBehaviour* behaviour = AddScript(go, Classes().MatrixHolder);
    float* m = &Instance<MatrixHolder>(behaviour)->matrix.m00;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    const std::vector<uint8_t> bytes = WriteFields(*behaviour);
    ASSERT_EQ(bytes.size(), 64u);
    const int rows[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At<float>(bytes, size_t(4 * i)), float(rows[i])) << i;

    for (int i = 0; i < 16; ++i)
        m[i] = -1.0f;
    ASSERT_TRUE(ReadFields(*behaviour, bytes));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], float(i));
}
} // namespace FieldsTests
