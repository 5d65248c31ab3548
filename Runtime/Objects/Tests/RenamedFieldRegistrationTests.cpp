// Renames entered under every concrete class of a hierarchy through the class registry.
#include <gtest/gtest.h>

#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace ObjectTests
{
namespace
{
// Registers a small class tree of its own, enters the built-in renames and looks them up by class
// name. A rename given for a base class has to reach the concrete classes at any depth below it,
// and neither the abstract ones nor classes outside that branch.
class RenamedFieldsOfDerivedClasses : public ObjectFixture
{
protected:
    // Leaves the registry to the classes the test registers itself.
    bool RegistersNativeClasses() const override { return false; }
};
} // namespace

TEST_F(RenamedFieldsOfDerivedClasses, EveryConcreteDerivedClassGetsTheRename)
{
    Object::RegisterClass(0, -1, "Object", 32, nullptr, true);
    Object::RegisterClass(400, 0, "Joint2D", 32, &ProduceNothing, true);
    Object::RegisterClass(401, 400, "AnchoredJoint2D", 32, &ProduceNothing, true);
    // Sits two levels below Joint2D, so reaching it takes more than a look at the direct children.
    Object::RegisterClass(402, 401, "HingeJoint2D", 32, &ProduceTestObject<402>, false);
    Object::RegisterClass(403, 400, "RelativeJoint2D", 32, &ProduceTestObject<403>, false);
    Object::RegisterClass(404, 0, "Rigidbody2D", 32, &ProduceTestObject<404>, false);

    RegisterBuiltinRenamedFields();
    struct Case
    {
        const char* className;
        bool renamed;
    };
    const Case cases[] = {
        {"HingeJoint2D", true}, {"RelativeJoint2D", true}, {"AnchoredJoint2D", false},
        {"Joint2D", false},     {"Rigidbody2D", false},
    };
    for (const Case& c : cases)
    {
        const RenamedFieldRegistry::NameSet* names =
            RenamedFieldRegistry::FindOldNames(&GetRenamedFieldRegistry(), c.className, "m_EnableCollision");
        // The look-up goes from the new field name to the set of old ones and gives null when
        // there are none, hence the check before the set is used.
        EXPECT_EQ(names != nullptr && names->count("m_CollideConnected") == 1, c.renamed) << c.className;
    }
    // An unknown base class registers nothing and reports nothing.
    RegisterRenamedFieldForDerivedClasses("NoSuchJoint", "m_A", "m_B");
    EXPECT_EQ(RenamedFieldRegistry::FindOldNames(&GetRenamedFieldRegistry(), "NoSuchJoint", "m_B"), nullptr);
}
} // namespace ObjectTests
