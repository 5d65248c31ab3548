#include "Platform/Tollan/Tests/TollanTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "Platform/Tollan/CallStack.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Runtime.h"

namespace tollan_test
{
using namespace tollan;

namespace
{
TestClasses gClasses{};
FinalizerLog* gFinalized = new FinalizerLog;

std::mutex gLogMutex;
std::vector<std::string> gLogMessages;
int gCaptureDepth = 0;

void CaptureHandler(LogLevel, const char* message)
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLogMessages.emplace_back(message);
}

// Static methods of Tests.Calculator.
int32_t Add(int32_t a, int32_t b)
{
    return a + b;
}
String* Concat(String* a, String* b)
{
    return NewString((StringToUTF8(a) + StringToUTF8(b)).c_str());
}
bool TryParse(String* text, int32_t* value)
{
    std::string utf8 = StringToUTF8(text);
    if (utf8.empty() || utf8.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoi(utf8);
    return true;
}
void MakeName(String** name)
{
    *name = NewString("made");
}
int64_t Sum(Array* values)
{
    int64_t total = 0;
    for (int64_t i = 0; i < GetArrayLength(values); ++i)
        total += *static_cast<int32_t*>(GetArrayElementAddress(values, i));
    return total;
}
Color Invert(Color color)
{
    return color == Color::kRed ? Color::kGreen : Color::kRed;
}
double Mix(double d, float f, int64_t l, bool b, char16_t c, uint8_t u)
{
    return d + f + static_cast<double>(l) + (b ? 1000.0 : 0.0) + c + u;
}

// Static methods of Tests.Thrower.
void Throw(String* message)
{
    RaiseException(CreateCoreException("ArgumentException", StringToUTF8(message).c_str()));
}
void ThrowNative()
{
    throw std::runtime_error("boom");
}
int32_t Divide(int32_t a, int32_t b)
{
    if (b == 0)
        RaiseException(CreateCoreException("DivideByZeroException", "Attempted to divide by zero."));
    return a / b;
}
/// Calls Throw through the runtime without an exception slot, so the exception passes through this frame.
void CallThrow()
{
    String* message = NewString("from inside");
    void* arguments[] = {message};
    Invoke(FindMethod(gClasses.thrower, "Throw"), nullptr, arguments, nullptr);
}
/// Calls Throw with a slot of its own and hands back the caught exception's message.
String* CallThrowCaught()
{
    String* message = NewString("caught inside");
    void* arguments[] = {message};
    Object* exception = nullptr;
    Invoke(FindMethod(gClasses.thrower, "Throw"), nullptr, arguments, &exception);
    return GetExceptionMessage(exception);
}
int32_t Depth()
{
    return GetCallDepth();
}
String* Stack()
{
    return NewString(FormatCallStack().c_str());
}
/// Calls Stack through the runtime, one level deeper.
String* NestedStack()
{
    Object* exception = nullptr;
    return static_cast<String*>(Invoke(FindMethod(gClasses.thrower, "Stack"), nullptr, nullptr, &exception));
}

void RegisterTestImage()
{
    const CoreClasses& core = GetCoreClasses();
    TestClasses& c = gClasses;
    c.image = RegisterImage("TollanTests.dll");

    c.markerAttribute = ClassBuilder(c.image, "Tests", "MarkerAttribute").Parent(core.attribute);
    c.specialMarkerAttribute = ClassBuilder(c.image, "Tests", "SpecialMarkerAttribute").Parent(c.markerAttribute);

    c.measurable = ClassBuilder(c.image, "Tests", "IMeasurable").Flags(kClassInterface);
    c.measurableMeasure =
        MethodBuilder(c.measurable, "Measure").Flags(kMethodVirtual | kMethodAbstract).Returns(core.single).Get();

    c.shape = ClassBuilder(c.image, "Tests", "Shape")
                  .Flags(kClassAbstract | kClassSerializable)
                  .Layout<Shape>()
                  .Field("sides", &Shape::sides, core.int32)
                  .Field("name", &Shape::name, core.string, kFieldPrivate);
    c.shapeArea = MethodBuilder(c.shape, "Area").Flags(kMethodVirtual | kMethodAbstract).Returns(core.doubleClass).Get();
    c.shapeDescribe = MethodBuilder(c.shape, "Describe").Invoker(&Shape::Describe).Flags(kMethodVirtual).Get();
    c.shapeGetSides = MethodBuilder(c.shape, "GetSides").Invoker(&Shape::GetSides).Get();

    c.square = ClassBuilder(c.image, "Tests", "Square")
                   .Parent(c.shape)
                   .Flags(kClassSerializable)
                   .Implements(c.measurable)
                   .Attribute(c.specialMarkerAttribute)
                   .Layout<Square>()
                   .Field("side", &Square::side, core.single, kFieldPublic, {c.specialMarkerAttribute});
    c.squareArea =
        MethodBuilder(c.square, "Area").Invoker(&Square::Area).Flags(kMethodVirtual).Attribute(c.markerAttribute).Get();
    c.squareDescribe = MethodBuilder(c.square, "Describe").Invoker(&Square::DescribeSquare).Flags(kMethodVirtual).Get();
    c.squareMeasure = MethodBuilder(c.square, "Measure")
                          .Invoker(&Square::Measure)
                          .Flags(kMethodVirtual | kMethodFinal | kMethodNewSlot)
                          .Get();

    c.cube = ClassBuilder(c.image, "Tests", "Cube").Parent(c.square).Layout<Cube>();
    c.cubeDescribe = MethodBuilder(c.cube, "Describe")
                         .Invoker(&Cube::DescribeCube)
                         .Flags(kMethodVirtual | kMethodNewSlot)
                         .Get();

    c.point = ClassBuilder(c.image, "Tests", "Point")
                  .Parent(core.valueType)
                  .Flags(kClassSerializable)
                  .Layout<Point>()
                  .Field("x", &Point::x, core.single)
                  .Field("y", &Point::y, core.single);
    MethodBuilder(c.point, "get_LengthSquared").Invoker(&Point::LengthSquared);
    MethodBuilder(c.point, "Translate").Invoker(&Point::Translate);
    c.pair = ClassBuilder(c.image, "Tests", "Pair")
                 .Parent(core.valueType)
                 .Layout<Pair>()
                 .Field("first", &Pair::first, core.object)
                 .Field("second", &Pair::second, core.int32);
    c.color = ClassBuilder(c.image, "Tests", "Color").EnumUnderlying(core.byte);
    c.status = ClassBuilder(c.image, "Tests", "Status").Parent(core.enumClass);

    ClassBuilder node(c.image, "Tests", "Node");
    node.Layout<Node>()
        .Field("next", &Node::next, node.Get())
        .Field("payload", &Node::payload, core.object)
        .Field("pair", &Node::pair, c.pair)
        .Field("value", &Node::value, core.int32)
        .Statics<NodeStatics>()
        .StaticField("root", &NodeStatics::root, node.Get())
        .StaticField("pinned", &NodeStatics::pinned, c.pair);
    c.node = node;

    c.resource = ClassBuilder(c.image, "Tests", "Resource").Layout<Resource>().Field("id", &Resource::id, core.int32);
    MethodBuilder(c.resource, "Finalize").Invoker(&Resource::Finalize).Flags(kMethodVirtual);

    c.counter = ClassBuilder(c.image, "Tests", "Counter").Layout<Counter>().Field("count", &Counter::count, core.int32);
    MethodBuilder(c.counter, ".ctor").Invoker(&Counter::Construct);
    MethodBuilder(c.counter, "Accumulate").Invoker(&Counter::Accumulate);
    c.badCtor = ClassBuilder(c.image, "Tests", "BadCtor").Layout<BadCtor>();
    MethodBuilder(c.badCtor, ".ctor").Invoker(&BadCtor::Construct);

    c.calculator = ClassBuilder(c.image, "Tests", "Calculator").Flags(kClassAbstract | kClassSealed);
    MethodBuilder(c.calculator, "Add").Invoker(&Add);
    MethodBuilder(c.calculator, "Scale").Invoker(&ScalePoint).Params({c.point, core.single}).Returns(c.point);
    MethodBuilder(c.calculator, "Concat").Invoker(&Concat);
    MethodBuilder(c.calculator, "TryParse").Invoker(&TryParse);
    MethodBuilder(c.calculator, "MakeName").Invoker(&MakeName);
    MethodBuilder(c.calculator, "Sum").Invoker(&Sum).Params({GetArrayClass(core.int32)});
    MethodBuilder(c.calculator, "Invert").Invoker(&Invert).Params({c.color}).Returns(c.color);
    MethodBuilder(c.calculator, "Mix").Invoker(&Mix);

    c.thrower = ClassBuilder(c.image, "Tests", "Thrower").Flags(kClassAbstract | kClassSealed);
    MethodBuilder(c.thrower, "Throw").Invoker(&Throw);
    MethodBuilder(c.thrower, "ThrowNative").Invoker(&ThrowNative);
    MethodBuilder(c.thrower, "Divide").Invoker(&Divide);
    MethodBuilder(c.thrower, "CallThrow").Invoker(&CallThrow);
    MethodBuilder(c.thrower, "CallThrowCaught").Invoker(&CallThrowCaught);
    MethodBuilder(c.thrower, "Depth").Invoker(&Depth);
    MethodBuilder(c.thrower, "Stack").Invoker(&Stack);
    MethodBuilder(c.thrower, "NestedStack").Invoker(&NestedStack);

    c.boxDefinition = ClassBuilder(c.image, "Tests", "Box`1").GenericDefinition().Field("value", core.object, 16);
    c.boxOfInt = ClassBuilder::Instantiate(c.boxDefinition, {core.int32}).Field("value", core.int32, 16);

    c.outer = ClassBuilder(c.image, "Tests", "Outer");
    c.inner = ClassBuilder(c.image, "Tests", "Inner").DeclaringClass(c.outer);
    c.unrelated = ClassBuilder(c.image, "Tests", "Unrelated").InstanceSize(24);
}

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"TollanTests", "-flag"};
        SetCommandLineArguments(2, argv);
        SetUnhandledExceptionPolicy(0);
        ASSERT_NE(InitRuntime("Tollan Test Domain"), nullptr);
        RegisterTestImage();
    }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
} // namespace

String* Shape::Describe()
{
    return NewString("shape");
}

String* Square::DescribeSquare()
{
    return NewString("square");
}

String* Cube::DescribeCube()
{
    return NewString("cube");
}

void Resource::Finalize()
{
    {
        std::lock_guard<std::mutex> lock(gFinalized->mutex);
        gFinalized->ids.push_back(id);
        gFinalized->threads.push_back(std::this_thread::get_id());
    }
    if (id == -1)
        RaiseException(CreateCoreException("InvalidOperationException", "finalizer failed"));
}

void BadCtor::Construct()
{
    RaiseException(CreateCoreException("InvalidOperationException", "bad constructor"));
}

Point ScalePoint(Point p, float factor)
{
    return Point{p.x * factor, p.y * factor};
}

const TestClasses& Classes()
{
    return gClasses;
}

FinalizerLog& Finalized()
{
    return *gFinalized;
}

bool WasFinalized(int32_t id)
{
    std::lock_guard<std::mutex> lock(gFinalized->mutex);
    for (int32_t found : gFinalized->ids)
        if (found == id)
            return true;
    return false;
}

size_t FinalizedCount()
{
    std::lock_guard<std::mutex> lock(gFinalized->mutex);
    return gFinalized->ids.size();
}

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gCaptureDepth++ == 0)
        gLogMessages.clear();
    SetLogHandler(&CaptureHandler);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (--gCaptureDepth == 0)
        SetLogHandler(nullptr);
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(gLogMutex);
    return gLogMessages;
}

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& message : Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

__attribute__((noinline)) void ClobberStack()
{
    volatile char buffer[64 * 1024];
    for (size_t i = 0; i < sizeof(buffer); ++i)
        buffer[i] = 0;
}

std::string ClassNameOf(const Object* object)
{
    Class* klass = GetObjectClass(object);
    return std::string(GetClassNamespace(klass)) + "." + GetClassName(klass);
}

std::u16string Units(const String* string)
{
    return std::u16string(GetStringChars(string), static_cast<size_t>(GetStringLength(string)));
}
} // namespace tollan_test
