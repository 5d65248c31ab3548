// Fields whose type changed since the data was written: the layout-tolerant read converts each stored value
// whose type differs through the converter registered for the pair, at the top level, inside nested classes
// and arrays of them, and per element of arrays, and leaves the value as it was when none is registered.
#include "Platform/Tollan/Array.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Serialize/Transfer/Tolerant/TypeConverters.h"

namespace FieldsTests
{
namespace
{
using RetypedFields = FieldsFixture;

TallyOld* NewTallyOld(int16_t count, double ratio)
{
    auto* numbers = static_cast<TallyOld*>(NewScriptingObject(TallyOld::ManagedClass()));
    numbers->count = count;
    numbers->ratio = ratio;
    return numbers;
}

Tally* NewTally(int32_t count, float ratio)
{
    auto* numbers = static_cast<Tally*>(NewScriptingObject(Tally::ManagedClass()));
    numbers->count = count;
    numbers->ratio = ratio;
    return numbers;
}
} // namespace

TEST_F(RetypedFields, StoredValuesOfAnotherTypeAreConvertedWhereverTheFieldSitsAndKeptWithoutAConverter)
{
    MonoBehaviour* old = AddScript(NewGameObject("old"), Classes().RetypedOld);
    RetypedOld* o = Instance<RetypedOld>(old);
    o->level = -7;
    o->inner = NewTallyOld(12, 0.25);
    o->list = tollan::ArrayRef<TallyOld*>::New(2);
    o->list[0] = NewTallyOld(1, 1.5);
    o->list[1] = NewTallyOld(2, 2.5);
    o->values = tollan::ArrayRef<int16_t>::New(3);
    int16_t* stored = static_cast<int16_t*>(tollan::GetArrayData(o->values.Get()));
    stored[0] = 300;
    stored[1] = -2;
    stored[2] = 9;
    TypeTree layout;
    FieldsTypeTree(*old, layout);
    const std::vector<uint8_t> bytes = WriteFields(*old);

    for (const bool converters : {true, false})
    {
        SCOPED_TRACE(converters);
        ClearTypeConverters();
        if (converters)
            RegisterBuiltinTypeConverters();
        MonoBehaviour* current = AddScript(NewGameObject("current"), Classes().Retyped);
        Retyped* r = Instance<Retyped>(current);
        r->level = 5;
        r->inner = NewTally(40, 4.0f);
        ASSERT_TRUE(TolerantReadFields(*current, layout, bytes));

        ASSERT_NE(r->inner, nullptr);
        ASSERT_NE(r->list, nullptr);
        ASSERT_NE(r->values, nullptr);
        ASSERT_EQ(tollan::GetArrayLength(r->list.Get()), 2);
        ASSERT_EQ(tollan::GetArrayLength(r->values.Get()), 3);
        Tally* const* list = static_cast<Tally**>(tollan::GetArrayData(r->list.Get()));
        const int32_t* values = static_cast<int32_t*>(tollan::GetArrayData(r->values.Get()));
        ASSERT_NE(list[0], nullptr);
        ASSERT_NE(list[1], nullptr);
        // Without a converter a value keeps what it held: the new instances and elements their defaults.
        EXPECT_EQ(r->level, converters ? -7 : 5);
        EXPECT_EQ(r->inner->count, converters ? 12 : 40);
        EXPECT_EQ(r->inner->ratio, converters ? 0.25f : 4.0f);
        EXPECT_EQ(list[0]->count, converters ? 1 : 0);
        EXPECT_EQ(list[1]->ratio, converters ? 2.5f : 0.0f);
        EXPECT_EQ(values[0], converters ? 300 : 0);
        EXPECT_EQ(values[1], converters ? -2 : 0);
    }
    // The fixture runs without the persistent manager, which is what registers them.
    ClearTypeConverters();
}
} // namespace FieldsTests
