// Shared test fixture of the runtime tests: the runtime started once per process, a test image
// "TollanTests.dll" with a small class hierarchy, and helpers that capture the runtime's log.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
class Class;
class Image;
class Method;
} // namespace tollan

namespace tollan_test
{
/// Tests.Shape (abstract, implements nothing): sides at 16, name at 24.
struct Shape : tollan::Object
{
    int32_t sides;
    tollan::String* name;

    int32_t GetSides() const { return sides; }
    tollan::String* Describe();
};

/// Tests.Square : Shape, implements IMeasurable; side at 32.
struct Square : Shape
{
    float side;

    double Area() const { return static_cast<double>(side) * side; }
    tollan::String* DescribeSquare();
    float Measure() const { return side * 4.0f; }
};

/// Tests.Cube : Square, with a new-slot Describe.
struct Cube : Square
{
    tollan::String* DescribeCube();
};

/// Tests.Point, a value type of two floats.
struct Point
{
    float x;
    float y;

    float LengthSquared() const { return x * x + y * y; }
    void Translate(float dx) { x += dx; }
};

/// Tests.Pair, a value type that holds a reference.
struct Pair
{
    tollan::Object* first;
    int32_t second;
};

/// Tests.Node: next at 16, payload at 24, an inline Pair at 32.
struct Node : tollan::Object
{
    Node* next;
    tollan::Object* payload;
    Pair pair;
    int32_t value;
};

/// Statics of Tests.Node: root at 0 and a Pair at 8.
struct NodeStatics
{
    Node* root;
    Pair pinned;
};

/// Tests.Resource: a finalizable object with an id.
struct Resource : tollan::Object
{
    int32_t id;
    void Finalize();
};

/// Tests.Counter: its constructor sets count to 42.
struct Counter : tollan::Object
{
    int32_t count;
    void Construct() { count = 42; }
    int32_t Accumulate(int32_t amount) { return count += amount; }
};

/// Tests.BadCtor: its constructor raises.
struct BadCtor : tollan::Object
{
    void Construct();
};

enum class Color : uint8_t
{
    kRed = 1,
    kGreen = 2,
};

/// The function behind Tests.Calculator.Scale: its Point parameter names no managed class by itself.
Point ScalePoint(Point p, float factor);

struct TestClasses
{
    tollan::Image* image;
    tollan::Class* markerAttribute;
    tollan::Class* specialMarkerAttribute;
    tollan::Class* measurable;
    tollan::Class* shape;
    tollan::Class* square;
    tollan::Class* cube;
    tollan::Class* point;
    tollan::Class* pair;
    tollan::Class* color;
    tollan::Class* status;
    tollan::Class* node;
    tollan::Class* resource;
    tollan::Class* counter;
    tollan::Class* badCtor;
    tollan::Class* calculator;
    tollan::Class* thrower;
    tollan::Class* boxDefinition;
    tollan::Class* boxOfInt;
    tollan::Class* outer;
    tollan::Class* inner;
    tollan::Class* unrelated;

    tollan::Method* shapeArea;
    tollan::Method* shapeDescribe;
    tollan::Method* shapeGetSides;
    tollan::Method* squareArea;
    tollan::Method* squareDescribe;
    tollan::Method* squareMeasure;
    tollan::Method* cubeDescribe;
    tollan::Method* measurableMeasure;
};

/// The runtime's test classes (registered when the test program starts).
const TestClasses& Classes();

/// Finalizers run so far: the ids and the threads they ran on.
struct FinalizerLog
{
    std::mutex mutex;
    std::vector<int32_t> ids;
    std::vector<std::thread::id> threads;
};
FinalizerLog& Finalized();
bool WasFinalized(int32_t id);
size_t FinalizedCount();

/// Collects the runtime's log messages while it exists.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Messages() const;
    /// True when a message contains the text.
    bool Contains(const std::string& text) const;
};

/// Overwrites a good stretch of the stack below the caller, so that no stale reference lingers there.
void ClobberStack();

/// The name of an object's class as "Namespace.Name".
std::string ClassNameOf(const tollan::Object* object);

/// UTF-16 units of a string.
std::u16string Units(const tollan::String* string);
} // namespace tollan_test
