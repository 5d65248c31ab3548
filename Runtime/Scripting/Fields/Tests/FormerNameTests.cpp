// Renamed fields read from older data: the layout-tolerant read finds a field under a former name its
// attribute gives when its own name is not stored, for plain values, arrays and nested classes.
#include "Platform/Tollan/Array.h"
#include "Runtime/Scripting/Fields/FormerFieldNames.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace FieldsTests
{
namespace
{
using FormerNames = FieldsFixture;
} // namespace

// Writes a RenamedOld instance, then reads its bytes into a Renamed one through the old layout.
// Each row of the table covers one way a field can or cannot find its stored value.
TEST_F(FormerNames, AnOldFileFillsRenamedFieldsFromTheirFormerNames)
{
    // The older layout, written as it was.
    GameObject* go = NewGameObject("go");
    MonoBehaviour* old = AddScript(go, Classes().RenamedOld);
    RenamedOld* o = Instance<RenamedOld>(old);
    o->hitPoints = 40;
    o->magic = 12;
    o->caption = NewString("old caption");
    // Stored beside the caption, so the reader has two candidates for the title and must take the
    // one under the field's own name.
    o->title = NewString("current title");
    o->oldWeights = tollan::ArrayRef<float>::New(2);
    o->oldWeights[1] = 2.5f;
    o->box = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    o->box->count = 3;
    TypeTree layout;
    // Layout and bytes come from the same unchanged instance; the tolerant read depends on the two
    // describing the same data.
    FieldsTypeTree(*old, layout);
    const std::vector<uint8_t> bytes = WriteFields(*old);

    MonoBehaviour* current = AddScript(NewGameObject("current"), Classes().Renamed);
    Renamed* r = Instance<Renamed>(current);
    // No stored field matches this one, so the value set before the read must survive it;
    // std::to_string prints 7.5 as "7.500000".
    r->pace = 7.5f;
    ASSERT_TRUE(TolerantReadFields(*current, layout, bytes));
    const struct
    {
        const char* what;
        std::string actual;
        std::string expected;
    } rows[] = {
        {"one former name", std::to_string(r->health), "40"},
        {"the second of two former names", std::to_string(r->energy), "12"},
        {"its own name wins over a former one", StringOf(r->title), "current title"},
        {"no name stored: left as it was", std::to_string(r->pace), "7.500000"},
        {"an array", r->weights != nullptr ? std::to_string(r->weights[1]) : "null",
         "2.500000"},
        {"a nested class", r->inner != nullptr ? std::to_string(r->inner->count) : "null", "3"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

TEST_F(FormerNames, FormerNamesComeInDeclarationOrder)
{
    ScriptingClassPtr renamed = Classes().Renamed;
    // The order matters to the read above: the old class stores magic but not mana, so energy gets
    // its 12 through the second name.
    EXPECT_EQ(GetFormerFieldNames(tollan::FindField(renamed, "energy")), (std::vector<std::string>{"mana", "magic"}));
    EXPECT_FALSE(HasFormerFieldNames(tollan::FindField(Classes().RenamedOld, "magic")));
    // A null field, as from a lookup that finds nothing, yields an empty list.
    EXPECT_TRUE(GetFormerFieldNames(nullptr).empty());
}
} // namespace FieldsTests
