// Faults in declaration files: each is refused with the generator's message and the line it lies on.
#include <gtest/gtest.h>

#include "Tools/ManagedClassGenerator/Tests/GeneratorTestSupport.h"

namespace
{
using mcg_tests::Generate;

struct Fault
{
    const char* what;
    const char* text;
    const char* message; ///< the whole message, "path:line: " included
};

const Fault kFaults[] = {
    {"an override without a virtual member of that signature",
     "image \"Test.dll\";\n"
     "namespace Ns {\n"
     "class Base { public virtual void Tick(int steps); }\n"
     "class Leaf : Base {\n"
     "  public override void Tick(float steps);\n"
     "}\n}\n",
     "Test.decl:5: Tick overrides nothing in the bases of Leaf"},
    {"a type declared twice",
     "image \"Test.dll\";\nnamespace Ns {\nclass Shape { }\n\nstruct Shape { }\n}\n",
     "Test.decl:5: the type Ns.Shape is declared twice"},
    {"an internal call whose stated name differs from its signature's",
     "image \"Test.dll\";\nnamespace Ns {\nclass Lamp {\n"
     "  [InternalCall(\"Ns.Lamp::SetBrightness(System.Int32)\")]\n"
     "  public extern void SetBrightness(float value);\n}\n}\n",
     "Test.decl:5: the internal call is declared as \"Ns.Lamp::SetBrightness(System.Int32)\" but its signature "
     "gives \"Ns.Lamp::SetBrightness(System.Single)\""},
    {"a struct holding itself through another struct",
     "image \"Test.dll\";\nnamespace Ns {\nstruct Outer { public Inner inner; }\nstruct Inner { public Outer outer; }\n}\n",
     "Test.decl:4: Ns.Inner holds itself by value"},
    {"a struct holding itself",
     "image \"Test.dll\";\nstruct Loop { public int count; public Loop next; }\n",
     "Test.decl:2: Loop holds itself by value"},
    {"an unknown type",
     "image \"Test.dll\";\nclass Holder {\n  public Missing thing;\n}\n", "Test.decl:3: unknown type Missing"},
    {"an internal call on a generic definition",
     "image \"Test.dll\";\nclass Box<T> {\n  [InternalCall] public extern int Count();\n}\n",
     "Test.decl:3: a generic definition cannot declare the internal call Count"},
    {"an instance of too many arguments",
     "image \"Test.dll\";\nclass Box<T> { public T value; }\ninstantiate Box<int, int>;\n",
     "Test.decl:3: unknown type Box`2"},
    {"no image", "class Lonely { }\n", "Test.decl:1: the file names no image (image \"Name.dll\";)"},
    {"a modifier given twice", "image \"Test.dll\";\nclass C {\n  public public int x;\n}\n",
     "Test.decl:3: the modifier public is given twice"},
    {"an unterminated string", "image \"Test.dll;\n", "Test.decl:1: unterminated string"},
    {"an unterminated type", "image \"Test.dll\";\nclass Open {\n  public int x;\n",
     "Test.decl:4: unterminated type Open"},
    {"a forwarder passing more than its internal call takes",
     "image \"Test.dll\";\nclass Lamp {\n  [InternalCall] private extern void INTERNAL_set_level(ref float value);\n"
     "  public void set_level(float value, float extra) = INTERNAL_set_level;\n}\n",
     "Test.decl:4: set_level passes more arguments than INTERNAL_set_level takes"},
};

TEST(DeclarationErrors, EachFaultIsRefusedWithItsMessageAndLine)
{
    for (const Fault& fault : kFaults)
    {
        const mcg_tests::Generated generated = Generate(fault.text);
        EXPECT_FALSE(generated.ok) << fault.what;
        EXPECT_EQ(generated.error, fault.message) << fault.what;
    }
}

TEST(DeclarationErrors, TheSameNamesInAnotherImageOrAnotherArityAreNoClash)
{
    // A generic definition beside a type of its name is another type ("Event`1" beside "Event"), and another
    // image's namespace does not clash with this one's.
    const mcg_tests::Generated generated = Generate(
        "image \"Test.dll\";\nnamespace Ns {\nclass Event { }\nclass Event<T> { public T last; }\n}\n",
        {"image \"Other.dll\";\nnamespace Ns { class Unrelated { } }\n"});
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_NE(generated.header.find("struct Event1 : tollan::Object\n"), std::string::npos);
    EXPECT_NE(generated.source.find("DeclareClass(image, \"Ns\", \"Event`1\")"), std::string::npos);
}
} // namespace
