// The type trees of GameObject, Component and NamedObject: field order, type names, sizes and meta flags.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace GameObjectTests
{
namespace
{
/// Pre-order "depth name type size meta" lines of a tree.
std::vector<std::string> Describe(const TypeTree& tree)
{
    std::vector<std::string> lines;
    // Nodes are read by index in stored order, where a parent precedes its children, so the level
    // in front of each line is enough to recognise the nesting.
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, i);
        // Bit 0x8000 is masked out of the meta flags, so the expected lines do not depend on it.
        lines.push_back(std::to_string(cursor.GetNode().m_Level) + " " + cursor.Name() + " " + cursor.Type() + " " +
                        std::to_string(cursor.ByteSize()) + " " + std::to_string(cursor.MetaFlags() & ~0x8000u));
    }
    return lines;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ObjectTypeTrees : public GameObjectFixture
{
};
} // namespace

TEST_F(ObjectTypeTrees, GameObjectLayout)
{
    GameObject* go = CreateGameObject("tree");
    TypeTree tree;
    GenerateTypeTree(*go, tree, 0);
    const std::vector<std::string> lines = Describe(tree);
    // Guards the iterator arithmetic below, which reaches up to element 11.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(tree.Root().Version(), 4);
    EXPECT_EQ(std::string(tree.Root().Type()), "GameObject");
    // The sizes add up: a reference takes 4 + 8 = 12 bytes and a pair 4 + 12 = 16. Parts whose
    // length varies, such as the vector and the string, report -1.
    const std::vector<std::string> expectedPrefix = {
        "1 m_Component vector -1 65601",
        "2 Array Array -1 65601",
        "3 size int 4 65601",
        "3 data pair 16 65601",
        "4 first int 4 65601",
        "4 second PPtr<Component> 12 65601",
        "5 m_FileID int 4 65601",
        "5 m_PathID SInt64 8 65601",
        "1 m_Layer unsigned int 4 0",
        "1 m_Name string -1 16384",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 11), expectedPrefix);
    // The last two fields are addressed from the end, because the string's own child nodes come
    // after the name and shift the positions counted from the front.
    EXPECT_EQ(lines[lines.size() - 2], "1 m_Tag UInt16 2 0");
    EXPECT_EQ(lines.back(), "1 m_IsActive bool 1 0");

    // Cloning leaves the component list out of the description too.
    TypeTree cloned;
    GenerateTypeTree(*go, cloned, kIsCloningObject);
    // With the cloning flag the eight lines of the component list disappear, and the layer moves
    // up to directly behind the root.
    EXPECT_EQ(Describe(cloned)[1], "1 m_Layer unsigned int 4 0");
}

TEST_F(ObjectTypeTrees, ComponentAndNamedObjectLayouts)
{
    GameObject* go = CreateGameObject("owner");
    Quarn::Transform* transform = AddTransform(go);
    RecordingComponent* component = AddRecorder(go, "plain");
    // A component that adds no fields of its own is exactly the component layout.
    TypeTree tree;
    GenerateTypeTree(*component, tree, 0);
    const std::vector<std::string> lines = Describe(tree);
    // The root plus three lines: the reference to the game object and its two parts.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1 m_GameObject PPtr<GameObject> 12 65601");
    EXPECT_EQ(lines[2], "2 m_FileID int 4 65601");
    EXPECT_EQ(lines[3], "2 m_PathID SInt64 8 65601");

    // The transform's own fields follow the same component layout.
    TypeTree transformTree;
    GenerateTypeTree(*transform, transformTree, 0);
    const std::vector<std::string> transformLines = Describe(transformTree);
    ASSERT_GT(transformLines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(transformLines.begin() + 1, transformLines.begin() + 4),
              std::vector<std::string>(lines.begin() + 1, lines.end()));
}
} // namespace GameObjectTests

namespace GameObjectTests
{
namespace
{
/// The data of a managed script instance: a header, then the script's fields.
struct FakeScriptInstance
{
    // These 16 bytes put m_Speed at offset 16, so an offset inside the instance cannot be mistaken
    // for zero.
    uint8_t header[16];
    float m_Speed;
};

/// An object with one native field and one field kept in its script instance.
class ScriptedProbe : public Object
{
public:
    static constexpr ClassIDType kClassID = 299;
    ScriptedProbe(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }
    void TransferTypeTree(TypeTreeBuilder& builder) override
    {
        // The builder gets the object's address here and then each field by reference. It can thus
        // work out where a field lies, and m_Speed falls outside the object.
        builder.BeginTransfer("Base", "ScriptedProbe", this, 0);
        builder.Transfer(m_Native, "m_Native");
        builder.Transfer(instance->m_Speed, "m_Speed");
        builder.EndTransfer();
    }
    int32_t m_Native = 0;
    /// Lies outside the object, as a managed instance does.
    std::unique_ptr<FakeScriptInstance> instance = std::make_unique<FakeScriptInstance>();
};

/// Scripting answers that give a ScriptedProbe its script instance.
class ScriptInstanceServices : public ScriptingServices
{
public:
    // Reports the memory range of the script instance. Offsets of fields within this range are
    // counted from its start; false means that the object has no such range.
    bool GetBehaviourScriptInstanceRange(const Object& object, const void*& begin, int32_t& size) override
    {
        // The checked cast gives null for objects of other classes, for which the out parameters
        // stay unset.
        const auto* probe = dynamic_cast<const ScriptedProbe*>(&object);
        if (probe == nullptr)
            return false;
        begin = probe->instance.get();
        size = int32_t(sizeof(FakeScriptInstance));
        return true;
    }
};

Object* ProduceScriptedProbe(MemoryLabel label, ObjectCreationMode mode)
{
    return QUARN_NEW(ScriptedProbe, label)(label, mode);
}
} // namespace

TEST_F(ObjectTypeTrees, FieldsOfAScriptInstanceGetTheirOffsetWithBit31)
{
    Object::RegisterClass(ScriptedProbe::kClassID, 0, "ScriptedProbe", int32_t(sizeof(ScriptedProbe)),
                          &ProduceScriptedProbe, false);
    // The class must be registered and the classes initialised before Produce can create the
    // object by its ID.
    Object::InitializeAllClasses();
    auto* probe = static_cast<ScriptedProbe*>(Object::Produce(ScriptedProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(probe, nullptr);
    // Measured by subtracting addresses, since offsetof is only sure to work for standard-layout
    // types and a class with virtual functions is not one.
    const int32_t nativeOffset = int32_t(reinterpret_cast<uintptr_t>(&probe->m_Native) - reinterpret_cast<uintptr_t>(probe));

    struct Case
    {
        bool withInstance;
        int32_t speedOffset;
    };
    // Without the services the speed field belongs to no known range and gets -1. With them it
    // gets 0x80000000 | 16 = 0x80000010, where the top bit marks an offset into the script
    // instance.
    for (const Case c : {Case{false, -1}, Case{true, int32_t(0x80000000u | offsetof(FakeScriptInstance, m_Speed))}})
    {
        ScriptInstanceServices services;
        if (c.withInstance)
            SetScriptingServices(&services);
        TypeTree tree;
        GenerateTypeTree(*probe, tree, 0);
        // The services live only for one round of the loop, so the global pointer must be reset
        // before they go out of scope.
        SetScriptingServices(nullptr);
        // The native field keeps the same offset in both cases; the services affect only the
        // script field.
        EXPECT_EQ(TypeTree::FindNodeByPath(tree.Root(), "m_Native").GetByteOffset(), nativeOffset);
        EXPECT_EQ(TypeTree::FindNodeByPath(tree.Root(), "m_Speed").GetByteOffset(), c.speedOffset) << c.withInstance;
    }
}
} // namespace GameObjectTests
