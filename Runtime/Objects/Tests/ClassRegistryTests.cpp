// The class registry: registration records and their callbacks, the derivation matrix, look-ups.

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

using namespace ObjectTests;

namespace
{
// Leaves ObjectFixture's own registration choice in force, so its tests check that certain classes
// are present rather than how many there are. Checks on exact lists or counts belong in
// ControlledClassesTest.
class ClassRegistryTest : public ObjectFixture
{
};

/// A registry holding a fixed set of classes only.
class ControlledClassesTest : public ObjectFixture
{
protected:
    // The count of 14 and the exact ID lists in this fixture's tests hold as long as nothing is
    // registered besides the controlled set; a class added to that set changes both.
    bool RegistersNativeClasses() const override { return false; }
    void SetUp() override
    {
        ObjectFixture::SetUp();
        RegisterControlledClassSet();
    }
};

// The callbacks are plain functions without arguments, so they report through this shared list. No
// fixture resets it, hence each test clears it just before the walks it wants to observe.
std::vector<std::string> gCalls;
void RecordA() { gCalls.push_back("A"); }
void RecordB() { gCalls.push_back("B"); }
void Init600() { gCalls.push_back("init 600"); }
void Init700() { gCalls.push_back("init 700"); }
void Graphics600() { gCalls.push_back("graphics 600"); }
void Cleanup700() { gCalls.push_back("cleanup 700"); }
void Cleanup600() { gCalls.push_back("cleanup 600"); }
} // namespace

TEST_F(ControlledClassesTest, DerivationMatrixAnswersFromTheBaseLinks)
{
    struct Case
    {
        ClassIDType derived, base;
        bool expected;
    };
    // Pairs read as derived, base. 224 reaches 18 through 4 and 2, so all three bases answer true,
    // while the reversed pair 2, 4 is false. An unregistered ID such as 7 is not even derived from
    // itself, and IDs outside the range (-1, 5000) must answer false rather than index the matrix.
    const Case cases[] = {
        {224, 2, true},  {4, 4, true},   {2, 4, false},  {224, 4, true},  {224, 18, true}, {114, 8, true},
        {8, 114, false}, {23, 25, true}, {23, 8, false}, {1, 2, false},   {2, 1, false},   {3, 9, true},
        {6, 9, true},    {3, 6, false},  {9, 18, false}, {18, 18, true},  {7, 7, false},   {7, 0, false},
        {0, 7, false},   {0, 18, false}, {-1, 0, false}, {0, -1, false},  {327, 0, false}, {0, 327, false},
        {5000, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDerivedFromClassID(c.derived, c.base), c.expected) << c.derived << " from " << c.base;

    // Every registered class derives from Object and from itself.
    dynamic_array<ClassIDType> all;
    Object::FindDerivedClassIDs(0, all, false);
    // The controlled set is 0, 1, 2, 3, 4, 6, 8, 9, 18, 20, 23, 25, 114 and 224. The base itself
    // is part of the result, so Object counts too.
    EXPECT_EQ(all.size(), 14u);
    for (ClassIDType id : all)
    {
        EXPECT_TRUE(IsDerivedFromClassID(id, 0)) << id;
        EXPECT_TRUE(IsDerivedFromClassID(id, id)) << id;
    }
}

TEST_F(ControlledClassesTest, FindDerivedClassIDsListsAscendingWithOrWithoutAbstractClasses)
{
    struct Case
    {
        ClassIDType base;
        bool excludeAbstract;
        std::vector<ClassIDType> expected;
    };
    // The base is listed along with its subclasses unless it is abstract and those are excluded: 2
    // stays in its concrete list, 8 drops out of its own. With 9 nothing remains, because 3, 6 and
    // 9 are all abstract. An unregistered base gives an empty list, not an error.
    const Case cases[] = {
        {2, true, {2, 4, 20, 23, 114, 224}},
        {2, false, {2, 4, 8, 20, 23, 25, 114, 224}},
        {8, true, {20, 114}},
        {8, false, {8, 20, 114}},
        {9, true, {}},
        {9, false, {3, 6, 9}},
        {7, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.base << (c.excludeAbstract ? " concrete" : " all"));
        dynamic_array<ClassIDType> result;
        Object::FindDerivedClassIDs(c.base, result, c.excludeAbstract);
        // Comparing whole vectors checks the order and the absence of duplicates as well as the
        // members.
        EXPECT_EQ(std::vector<ClassIDType>(result.begin(), result.end()), c.expected);
    }
}

TEST_F(ClassRegistryTest, NameAndBaseLookUpsOfKnownAndUnknownClasses)
{
    // A miss has to be -1, because 0 is a valid answer: the ID of Object. The match is
    // case-sensitive, so "gameobject" misses.
    const struct
    {
        const char* name;
        ClassIDType id;
    } names[] = {{"GameObject", 1}, {"Component", 2}, {"EditorExtension", 18}, {"Object", 0},
                 {"GameManager", 9}, {"NavMeshSettings", -1}, {"gameobject", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& n : names)
        EXPECT_EQ(Object::ClassNameToClassID(n.name), n.id) << (n.name ? n.name : "(null)");
    // The view covers the 17 characters of "GlobalGameManager" and has no terminator after them. A
    // look-up that read on to the terminating null would see the trailing X and miss.
    EXPECT_EQ(Object::ClassNameToClassID(std::string_view("GlobalGameManagerX").substr(0, 17)), 6);

    const struct
    {
        ClassIDType id;
        const char* name;
        // A super class of 0 is ambiguous: it is the answer for direct subclasses of Object, for
        // Object itself and for unknown IDs such as 7 and -3. Code that must tell these apart
        // needs FindClassInfo.
        ClassIDType super;
    } classes[] = {{1, "GameObject", 18}, {2, "Component", 18}, {18, "EditorExtension", 0}, {3, "LevelGameManager", 9},
                   {6, "GlobalGameManager", 9}, {9, "GameManager", 0}, {0, "Object", 0}, {7, "", 0}, {-3, "", 0}};
    for (const auto& c : classes)
    {
        EXPECT_STREQ(Object::ClassIDToClassName(c.id), c.name) << c.id;
        EXPECT_EQ(Object::GetSuperClassID(c.id), c.super) << c.id;
    }
    EXPECT_STREQ(Object::GetClassName(nullptr), "");
}

TEST_F(ClassRegistryTest, RegisteredClassesMatchTheClassTableAndLinkTheirBases)
{
    dynamic_array<ClassIDType> all;
    Object::FindDerivedClassIDs(0, all, false);
    // At least Object and the six classes that are always part of the object model.
    for (ClassIDType id : {0, 1, 2, 3, 6, 9, 18})
        EXPECT_NE(std::find(all.begin(), all.end(), id), all.end()) << id;
    for (ClassIDType id : all)
    {
        SCOPED_TRACE(id);
        const ClassInfo* info = Object::FindClassInfo(id);
        ASSERT_NE(info, nullptr);
        int32_t index = FindClassTableIndexByID(id);
        // The index is used as a subscript next, so a miss has to end the test here.
        ASSERT_GE(index, 0);
        const ClassTableEntry& entry = kClassTable[index];
        EXPECT_STREQ(info->name, entry.name);
        EXPECT_EQ(info->isAbstract, entry.isAbstract);
        EXPECT_EQ(info->classID, id);
        EXPECT_GT(info->size, 0);
        // Object's negative base ID stands for no base and maps to null. For the others the base's
        // own ClassInfo is looked up, so the comparison below is one of pointers: a copy with the
        // same name would fail.
        const ClassInfo* expectedBase = entry.baseClassID < 0 ? nullptr : Object::FindClassInfo(entry.baseClassID);
        EXPECT_EQ(info->base, expectedBase);
        // Object is the one class expected to lack a factory; being abstract does not exempt any
        // other class.
        EXPECT_EQ(info->factory == nullptr, id == 0);
    }
    // A repeated registration is silent and keeps the first.
    Object::RegisterClass(1, 2, "Impostor", 8, nullptr, true);
    EXPECT_STREQ(Object::ClassIDToClassName(1), "GameObject");
    // The rejected name must not enter the name look-up either, or "Impostor" would resolve to
    // class 1.
    EXPECT_EQ(Object::ClassNameToClassID("Impostor"), -1);
    EXPECT_TRUE(CapturedConsole().empty());
}

TEST_F(ClassRegistryTest, ClassTableHoldsTheFixedClassIDs)
{
    EXPECT_EQ(kClassTableSize, 104u);
    for (size_t i = 0; i < kClassTableSize; ++i)
    {
        const ClassTableEntry& entry = kClassTable[i];
        SCOPED_TRACE(entry.name);
        if (i > 0)
        {
            // Strictly ascending also means unique, so two entries cannot share a class ID.
            EXPECT_LT(kClassTable[i - 1].classID, entry.classID);
        }
        EXPECT_LT(entry.classID, kClassIDSlotCount);
        // Finding each entry's own index by its name also proves the names unique: of two entries
        // with the same name, one would get the other's index.
        EXPECT_EQ(FindClassTableIndexByName(entry.name), int32_t(i));
        if (entry.baseClassID >= 0)
        {
            EXPECT_GE(FindClassTableIndexByID(entry.baseClassID), 0);
        }
    }
    const struct
    {
        ClassIDType id;
        const char* name;
        ClassIDType base;
        bool isAbstract;
    } spotChecks[] = {{224, "RectTransform", 4, false}, {320, "DirectorPlayer", 8, true}, {95, "Animator", 320, false},
                      {130, "NamedObject", 18, true},   {115, "MonoScript", 49, false},   {0, "Object", -1, true}};
    for (const auto& s : spotChecks)
    {
        const ClassTableEntry& entry = kClassTable[FindClassTableIndexByID(s.id)];
        EXPECT_STREQ(entry.name, s.name);
        EXPECT_EQ(entry.baseClassID, s.base);
        EXPECT_EQ(entry.isAbstract, s.isAbstract);
    }
}

TEST_F(ClassRegistryTest, DuplicateRecordIsReportedOnceAndTheSecondRecordWins)
{
    AddClassRegistrationCallback(600, nullptr, &RecordA, nullptr, nullptr);
    EXPECT_TRUE(CapturedConsole().empty());
    AddClassRegistrationCallback(600, nullptr, &RecordB, nullptr, nullptr);
    EXPECT_EQ(CountCaptured("ClassID: 600 is already registered. ClassID's have to be unique"), 1);
    // Together with the count above, this rules out any further message beside the expected one.
    EXPECT_EQ(CapturedConsole().size(), 1u);

    gCalls.clear();
    Object::CallClassInitializeCallbacks();
    // Only "B" may appear: the second record replaces the first instead of being chained to it, so
    // RecordA must not run.
    EXPECT_EQ(gCalls, std::vector<std::string>{"B"});

    // An empty record is not a registration: filling it reports nothing.
    CapturedConsole().clear();
    AddClassRegistrationCallback(610, nullptr, nullptr, nullptr, nullptr);
    AddClassRegistrationCallback(610, nullptr, &RecordA, nullptr, nullptr);
    EXPECT_TRUE(CapturedConsole().empty());
}

TEST_F(ClassRegistryTest, RecordsOutsideTheClassIDRangeAreRefused)
{
    // One ID below the range and two above it. The huge one would reach far outside the records if
    // it were used as an index unchecked.
    for (ClassIDType id : {-1, 2048, 1 << 30})
    {
        SCOPED_TRACE(id);
        CapturedConsole().clear();
        AddClassRegistrationCallback(id, nullptr, &RecordA, nullptr, nullptr);
        EXPECT_EQ(CapturedConsole().size(), 1u);
        EXPECT_EQ(GetClassRegistrationRecord(id), nullptr);
    }
    gCalls.clear();
    Object::CallClassInitializeCallbacks();
    // Shows that no refused record was stored under some other ID, for instance one wrapped into
    // the range; its RecordA would then leave an "A" here.
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ClassRegistryTest, CallbackWalksRunInAscendingClassIDOrderAndCleanupFreesTheRecords)
{
    // 700 is added before 600 on purpose: the ascending order expected below then cannot come from
    // the order of registration.
    AddClassRegistrationCallback(700, nullptr, &Init700, nullptr, &Cleanup700);
    AddClassRegistrationCallback(600, nullptr, &Init600, &Graphics600, &Cleanup600);
    gCalls.clear();
    Object::CallClassInitializeCallbacks();
    Object::CallClassGraphicsCallbacks();
    Object::CallClassCleanupCallbacks();
    // Each walk finishes over all classes before the next begins. 700 has no graphics callback and
    // is skipped in that walk.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"init 600", "init 700", "graphics 600", "cleanup 600", "cleanup 700"}));
    // Cleanup drops every record, including those this test did not add, such as GameObject's.
    EXPECT_EQ(GetClassRegistrationRecord(1), nullptr);
    EXPECT_EQ(GetClassRegistrationRecord(600), nullptr);

    // The class driver's records come back after a new registration round.
    RegisterAllClasses();
    const ClassRegistrationRecord* record = GetClassRegistrationRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->registerClass, nullptr);
    EXPECT_EQ(record->reserved, nullptr);
    // After registration, an unused ID within the range yields an empty record rather than null,
    // which is why this can be dereferenced. Null is the answer after cleanup or for an ID out of
    // range.
    EXPECT_EQ(GetClassRegistrationRecord(7)->registerClass, nullptr);
}

TEST_F(ClassRegistryTest, LaterRecordsRegisterTheirBasesFirst)
{
    // GameObject's record (1) runs before EditorExtension's (18), GameManager's subclasses (3, 6) before
    // GameManager's own (9): the bases are registered on the way, and every record runs exactly once.
    const ClassInfo* gameObject = Object::FindClassInfo(1);
    const ClassInfo* editorExtension = Object::FindClassInfo(18);
    const ClassInfo* object = Object::FindClassInfo(0);
    ASSERT_NE(gameObject, nullptr);
    // The same pointer shows that the base registered on the way is still the one found for 18
    // after 18's own record has run.
    EXPECT_EQ(gameObject->base, editorExtension);
    EXPECT_EQ(editorExtension->base, object);
    // The null base ends the chain, although GetSuperClassID answers 0 for Object.
    EXPECT_EQ(object->base, nullptr);
    EXPECT_EQ(Object::FindClassInfo(3)->base, Object::FindClassInfo(9));
    EXPECT_EQ(Object::FindClassInfo(9)->base, object);
    EXPECT_TRUE(IsDerivedFromClassID(3, 9));
}
