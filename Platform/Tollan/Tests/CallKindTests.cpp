// Every kind of managed call with its exact result and its exception behaviour: instance, a virtual method
// overridden three levels deep, an interface method, static methods, internal calls, delegates (single and
// multicast) and static constructors touched first by two threads at once.
#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;
// Named one by one: a jumbo unit shares this namespace with the other test files.
using tollan_test::Animal;
using tollan_test::ClassNameOf;
using tollan_test::ConfiguredRuns;
using tollan_test::ConfiguredThread;
using tollan_test::Counter;
using tollan_test::Dog;
using tollan_test::Greeter;
using tollan_test::Inner;
using tollan_test::LoudGreeter;
using tollan_test::Multiplier;
using tollan_test::NativeCalls;
using tollan_test::Point;
using tollan_test::Probe;
using tollan_test::Puppy;
using tollan_test::RecordConfiguredToucher;
using tollan_test::RegistrationLog;
using tollan_test::TollanTestsClasses;
using tollan_test::Transform;
using tollan_test::TransformCalls;
using tollan_test::GetTollanTestsClasses;
using tollan_test::IGreeter;
using tollan_test::Configured;

const TollanTestsClasses& Declared()
{
    return GetTollanTestsClasses();
}

// Allocates an instance without calling a constructor; the tests set the fields they need
// themselves. The cast is unchecked, so `klass` has to be the class declared for T.
template <class T>
T* Make(Class* klass)
{
    return static_cast<T*>(NewObject(klass));
}

/// The result of a call as text: the returned value, or "!" and the class of the exception.
std::string Outcome(Object* result, Object* exception)
{
    // The exception is looked at first, so a raised call reads "!System.ArgumentException" and not
    // "null".
    if (exception != nullptr)
        return "!" + ClassNameOf(exception);
    if (result == nullptr)
        return "null";
    if (GetObjectClass(result) == GetCoreClasses().string)
        return StringToUTF8(static_cast<String*>(result));
    // Only strings and boxed 32-bit integers are shown by value. Another result gives just its
    // class name, so a test of such a value must unbox it itself.
    if (GetObjectClass(result) == GetCoreClasses().int32)
        return std::to_string(*static_cast<int32_t*>(Unbox(result)));
    return ClassNameOf(result);
}

/// Calls the implementation the target runs for `method` (a virtual or interface method), as scripts do.
std::string CallThroughInvoke(const Method* method, Object* target, void* const* arguments)
{
    Object* exception = nullptr;
    // A static method has no target and is invoked as it is. With a target, the override is found
    // first, because Invoke runs exactly the method it is given.
    const Method* implementation = target != nullptr ? GetVirtualMethod(target, method) : method;
    Object* result = Invoke(implementation, target, arguments, &exception);
    return Outcome(result, exception);
}

TEST(TollanCallKinds, EveryKindThroughInvokeGivesItsResultOrItsException)
{
    const TollanTestsClasses& c = Declared();
    auto* animal = Make<Animal>(c.Animal);
    auto* dog = Make<Dog>(c.Dog);
    auto* puppy = Make<Puppy>(c.Puppy);
    auto* counter = Make<Counter>(c.Counter);
    counter->count = 42;
    auto* greeter = Make<Greeter>(c.Greeter);
    auto* loud = Make<LoudGreeter>(c.LoudGreeter);
    auto* probe = Make<Probe>(c.Probe);
    probe->value = 5;
    // Integers are passed by address, so these variables must outlive the table's calls. Strings
    // are passed as the object pointer, and a null entry is a null string.
    int32_t three = 3, minusOne = -1, eight = 8, twentyOne = 21, a = 2, b = 40;
    String* bob = NewString("bob");
    void* threeArg[] = {&three};
    void* minusOneArg[] = {&minusOne};
    void* eightArg[] = {&eight};
    void* twentyOneArg[] = {&twentyOne};
    void* addArgs[] = {&a, &b};
    void* bobArg[] = {bob};
    void* nullArg[] = {nullptr};
    // Looked up on the base class and the interface on purpose: the overrides in the table can
    // then be reached only through the target's own class.
    Method* speak = FindMethod(c.Animal, "Speak");
    Method* name = FindMethod(c.Animal, "Name");
    Method* greet = FindMethod(c.IGreeter, "Greet");

    // The rows use fields set above: 42 + 8 gives 50 for the counter, and 5 * 3 gives 15 for the
    // probe. The interface on a class without it ends in ArgumentNullException here, while the
    // direct interface call of the next test raises MissingMethodException.
    const struct
    {
        const char* what;
        const Method* method;
        Object* target;
        void* const* arguments;
        const char* outcome;
    } cases[] = {
        {"instance", FindMethod(c.Counter, "Accumulate"), counter, eightArg, "50"},
        {"virtual, base", speak, animal, threeArg, "3"},
        {"virtual, first override", speak, dog, threeArg, "30"},
        {"virtual, second override", speak, puppy, threeArg, "300"},
        {"virtual, overridden twice, raising", speak, puppy, minusOneArg, "!System.ArgumentException"},
        {"virtual inherited unchanged", name, dog, nullptr, "animal"},
        {"virtual overridden at the third level only", name, puppy, nullptr, "puppy"},
        {"interface", greet, greeter, bobArg, "hello bob"},
        {"interface through an override", greet, loud, bobArg, "HELLO bob"},
        {"interface, raising", greet, loud, nullArg, "!System.ArgumentNullException"},
        {"interface on a class without it", greet, animal, bobArg, "!System.ArgumentNullException"},
        {"static", FindMethod(c.Calculator, "Add"), nullptr, addArgs, "42"},
        {"static, raising", FindMethod(c.Thrower, "Throw"), nullptr, bobArg, "!System.ArgumentException"},
        {"internal call", FindMethod(c.NativeCalls, "Twice"), nullptr, twentyOneArg, "42"},
        {"instance internal call", FindMethod(c.Probe, "Scaled"), probe, threeArg, "15"},
        {"internal call not registered", FindMethod(c.NativeCalls, "Unregistered"), nullptr, threeArg,
         "!System.MissingMethodException"},
    };
    for (const auto& call : cases)
        EXPECT_EQ(CallThroughInvoke(call.method, call.target, call.arguments), call.outcome) << call.what;
    // The loud greeter was called twice, but the call with a null name raised and wasn't counted.
    EXPECT_EQ(greeter->greetings, 1);
    EXPECT_EQ(loud->greetings, 1);
}

TEST(TollanCallKinds, SlotCallsRunTheOverrideAndRaiseOnThroughNativeFrames)
{
    const TollanTestsClasses& c = Declared();
    // The three classes multiply by 1, 10 and 100, so the result for 4 shows which override ran.
    Animal* animals[] = {Make<Animal>(c.Animal), Make<Dog>(c.Dog), Make<Puppy>(c.Puppy)};
    const int32_t expected[] = {4, 40, 400};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(animals[i]->VirtualSpeak(4), expected[i]) << i;
        // The return type alone is written out; the argument types are deduced from the call. The
        // cast states the exact type the method takes.
        EXPECT_EQ(CallVirtual<int32_t>(animals[i], Animal::Slots::Speak, int32_t(4)), expected[i]) << i;
    }
    // The slot numbers the declarations give are the ones sealing assigned.
    EXPECT_EQ(GetMethodSlot(FindMethod(c.Puppy, "Speak")), Animal::Slots::Speak);
    EXPECT_EQ(GetMethodSlot(FindMethod(c.Animal, "Name")), Animal::Slots::Name);
    EXPECT_EQ(StringToUTF8(animals[2]->VirtualName()), "puppy");

    auto* loud = Make<LoudGreeter>(c.LoudGreeter);
    EXPECT_EQ(StringToUTF8(IGreeter::Greet(loud, NewString("ann"))), "HELLO ann");
    // The count is 1 because this object has been greeted once so far. The raising call further
    // down comes after this check.
    EXPECT_EQ(IGreeter::Count(loud), 1);

    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* exceptionClass;
    } raising[] = {
        {"override raising", [&] { animals[2]->VirtualSpeak(-1); }, "System.ArgumentException"},
        {"null object", [] { CallVirtual<int32_t>(nullptr, Animal::Slots::Speak, int32_t(1)); },
         "System.NullReferenceException"},
        {"slot out of range", [&] { CallVirtual<int32_t>(animals[0], 999); }, "System.MissingMethodException"},
        {"interface the class lacks", [&] { IGreeter::Count(animals[0]); }, "System.MissingMethodException"},
        {"interface, raising", [&] { IGreeter::Greet(loud, nullptr); }, "System.ArgumentNullException"},
    };
    for (const auto& call : raising)
    {
        // The starting text stands when the call returns normally, so a missing exception is
        // reported as "nothing".
        std::string raised = "nothing";
        try
        {
            call.call();
        }
        catch (const ManagedException& error)
        {
            raised = ClassNameOf(error.GetObject());
        }
        EXPECT_EQ(raised, call.exceptionClass) << call.what;
    }
}

TEST(TollanCallKinds, AnUnregisteredInternalCallIsCountedInOneWarningAndNamedInADetailWhenSealed)
{
    // The name is a detail (for a log file); the image's seal warns once with the count of such calls.
    bool named = false;
    int details = 0;
    std::vector<std::string> warnings;
    for (const std::string& message : RegistrationLog())
    {
        // The phrase with "the" in front matches the messages about single calls. The image's
        // summary says "1 internal call is" or "2 internal calls are" and is picked out separately
        // below.
        const bool unregistered = message.find("the internal call ") != std::string::npos;
        named = named || message == "detail: the internal call Tests.NativeCalls::Unregistered(System.Int32) is not "
                                    "registered; calling Tests.NativeCalls:Unregistered (System.Int32) raises "
                                    "System.MissingMethodException";
        // A search from the end limited to position 0 finds the prefix only at the very start, so
        // this tests whether the message begins with "detail: ".
        details += unregistered && message.rfind("detail: ", 0) == 0 ? 1 : 0;
        EXPECT_FALSE(unregistered && message.rfind("detail: ", 0) != 0) << message;
        if (message.find("not registered; calling") != std::string::npos && message.rfind("warning: ", 0) == 0)
            warnings.push_back(message);
    }
    EXPECT_TRUE(named);
    ASSERT_GE(details, 1);
    ASSERT_EQ(warnings.size(), 1u);
    // The expected number comes from the details counted above, so another unregistered call in
    // the test image changes both sides together. The wording switches between singular and
    // plural.
    EXPECT_EQ(warnings[0], "warning: TollanTests.dll: " + std::to_string(details) + " internal call" +
                               (details == 1 ? " is not registered; calling it" : "s are not registered; calling one") +
                               " raises System.MissingMethodException");
    int32_t value = 1;
    void* arguments[] = {&value};
    Object* exception = nullptr;
    EXPECT_EQ(Invoke(FindMethod(Declared().NativeCalls, "Unregistered"), nullptr, arguments, &exception), nullptr);
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)),
              "The internal call Tests.NativeCalls::Unregistered(System.Int32) is not registered.");

    // The C++ call site tests its slot: no call through null, the same exception.
    std::string raised;
    // Caught by hand because the message is compared as well as the class.
    try
    {
        NativeCalls::Unregistered(1);
    }
    catch (const ManagedException& error)
    {
        raised = ClassNameOf(error.GetObject()) + ": " + StringToUTF8(GetExceptionMessage(error.GetObject()));
    }
    EXPECT_EQ(raised, "System.MissingMethodException: The internal call Tests.NativeCalls::Unregistered(System.Int32) is not "
                      "registered.");
}

namespace
{
// Returns a value the real implementation never gives for the input used below, so a rebound
// Twice(21) would show -1 instead of 42.
int32_t ReplacementCall(int32_t)
{
    return -1;
}
} // namespace

TEST(TollanCallKinds, InternalCallsBindUnderTheFullNameTheirSignatureGivesOnceWhenSealed)
{
    const TollanTestsClasses& c = Declared();
    // What the declarations state is what the runtime builds from the parameter types.
    for (Class* klass : {c.NativeCalls, c.Probe})
        for (Method* method : GetClassMethods(klass))
        {
            // Methods that aren't internal calls have an empty name and are passed over, such as
            // the probe's get_point.
            const std::string declared = GetMethodInternalCallName(method);
            if (!declared.empty())
            {
                EXPECT_EQ(declared, BuildMethodInternalCallName(method)) << GetMethodName(method);
            }
        }
    // This one signature covers the spelling rules: "&" after a type passed by reference, "[]"
    // after an array's element, "/" before a nested class, and commas without spaces.
    EXPECT_EQ(GetMethodInternalCallName(FindMethod(c.NativeCalls, "Describe")),
              "Tests.NativeCalls::Describe(System.Boolean,Tests.Point&,Tests.Point[],Tests.Outer/Inner,System.String)");
    EXPECT_EQ(GetMethodInternalCallName(FindMethod(c.Probe, "get_point")), "");

    // Booleans cross as one byte each way; the other kinds reach the native side as given.
    EXPECT_FALSE(NativeCalls::Negate(true));
    EXPECT_TRUE(NativeCalls::Negate(false));
    Point point{3.0f, 0.0f};
    Array* points = NewArray(c.Point, 2);
    // The two calls share the point and the array and differ in the boolean, the inner object and
    // the string. Those three account for 1323 - 320 = 1003, and the second call also shows that
    // null references arrive as null.
    EXPECT_EQ(NativeCalls::Describe(true, &point, tollan::ArrayRef<::tollan_test::Point>(points), Make<Inner>(c.Outer_Inner), NewString("t")), 1323);
    EXPECT_EQ(NativeCalls::Describe(false, &point, tollan::ArrayRef<::tollan_test::Point>(points), nullptr, nullptr), 320);

    // A registration made after sealing changes no call: the slot was bound once.
    RegisterInternalCall("Tests.NativeCalls::Twice", reinterpret_cast<InternalCallFunction>(&ReplacementCall));
    EXPECT_EQ(NativeCalls::Twice(21), 42);
    RegisterInternalCall("Tests.NativeCalls::Unregistered", reinterpret_cast<InternalCallFunction>(&ReplacementCall));
    // The slot was bound as unregistered when the image was sealed, so the late registration
    // doesn't cure it.
    EXPECT_THROW(NativeCalls::Unregistered(1), ManagedException);
}

TEST(TollanCallKinds, ManagedMembersOverValueTypeInternalCallsPassCopiesAndZeroedResults)
{
    const TollanTestsClasses& c = Declared();
    auto* probe = Make<Probe>(c.Probe);
    // Set to 7 so that the 5 expected after set_point can only come from that call.
    probe->value = 7;
    // The engine writes nothing: the getter returns zeros, not what the stack held.
    const Point read = probe->get_point();
    EXPECT_EQ(read.x, 0.0f);
    EXPECT_EQ(read.y, 0.0f);
    probe->set_point(Point{2.0f, 3.0f});
    EXPECT_EQ(probe->value, 5);
    const Point origin{1.0f, 2.0f};
    const Point moved = probe->Offset(origin, 0.5f);
    EXPECT_EQ(moved.x, 6.5f);
    EXPECT_EQ(moved.y, 2.5f);
    // The struct was handed over as a copy, so the caller's point keeps its value.
    EXPECT_EQ(origin.x, 1.0f);
    // Invoked by the runtime, the same members.
    Object* exception = nullptr;
    // Invoke returns a value type in a box, so the result is a non-null object even when the
    // struct holds only zeros.
    Object* boxed = Invoke(FindMethod(c.Probe, "get_point"), probe, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(static_cast<Point*>(Unbox(boxed))->x, 0.0f);
}

TEST(TollanCallKinds, DelegatesSingleAndMulticastWithTheInvokeExceptionPolicy)
{
    const TollanTestsClasses& c = Declared();
    Object* exception = nullptr;
    auto* multiplier = Make<Multiplier>(c.Multiplier);
    multiplier->factor = 3;
    // A delegate to a static method has a null target. The next one binds an instance method, so
    // it keeps the multiplier it runs on.
    auto* increment = static_cast<Transform*>(NewDelegate(c.Transform, nullptr, FindMethod(c.Transforms, "Increment"), &exception));
    auto* multiply = static_cast<Transform*>(NewDelegate(c.Transform, multiplier, FindMethod(c.Multiplier, "Apply"), &exception));
    auto* fail = static_cast<Transform*>(NewDelegate(c.Transform, nullptr, FindMethod(c.Transforms, "Fail"), &exception));
    ASSERT_NE(increment, nullptr);
    ASSERT_NE(multiply, nullptr);
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(increment->target, nullptr);
    EXPECT_EQ(multiply->target, multiplier);

    int32_t five = 5;
    void* arguments[] = {&five};
    // Each run has its own slot, so an exception from one delegate can't be mistaken for the
    // result of the next.
    auto run = [&](Delegate* delegate) {
        Object* raised = nullptr;
        Object* result = InvokeDelegate(delegate, arguments, &raised);
        return Outcome(result, raised);
    };
    EXPECT_EQ(run(increment), "6");
    EXPECT_EQ(run(multiply), "15");
    EXPECT_EQ(increment->Call(1), 2);

    // A multicast delegate calls each method in order and gives the last result.
    auto* both = static_cast<Transform*>(CombineDelegates(increment, multiply));
    EXPECT_EQ(GetDelegateInvocationCount(both), 2);
    // The counter keeps running across the test, so the difference is what counts.
    int32_t before = TransformCalls();
    EXPECT_EQ(run(both), "15");
    EXPECT_EQ(TransformCalls() - before, 2);

    // The first exception ends the call: later methods do not run, and the slot receives it.
    auto* failing = static_cast<Transform*>(CombineDelegates(fail, both));
    before = TransformCalls();
    EXPECT_EQ(run(failing), "!System.InvalidOperationException");
    EXPECT_EQ(TransformCalls() - before, 1);
    // Without a slot it is raised on, as Invoke does.
    std::string raised;
    try
    {
        failing->Call(5);
    }
    catch (const ManagedException& error)
    {
        raised = StringToUTF8(GetExceptionMessage(error.GetObject()));
    }
    EXPECT_EQ(raised, "transform failed");

    // Removing the failing part leaves the rest; removing everything leaves nothing.
    EXPECT_EQ(run(RemoveDelegate(failing, fail)), "15");
    EXPECT_EQ(RemoveDelegate(RemoveDelegate(both, multiply), increment), nullptr);
    EXPECT_EQ(run(nullptr), "!System.NullReferenceException");

    // Wrong signatures, missing targets and mixed classes are refused.
    EXPECT_EQ(NewDelegate(c.Transform, nullptr, FindMethod(c.Calculator, "Add"), &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(NewDelegate(c.Transform, nullptr, FindMethod(c.Multiplier, "Apply"), &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    Delegate* action = NewDelegate(GetCoreClasses().action, nullptr, FindMethod(c.Thrower, "ThrowNative"), &exception);
    ASSERT_NE(action, nullptr);
    // Both delegates are valid on their own; they can't be combined because one is an Action and
    // the other a Transform.
    EXPECT_EQ(CombineDelegates(action, increment, &exception), nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
}

TEST(TollanCallKinds, GenericDelegatesOfTheCoreLibrary)
{
    const CoreClasses& core = GetCoreClasses();
    // The index is the number of parameters, and the result type comes last in the list. The
    // actions return nothing and start at one parameter, so genericActions[0] takes a single type.
    Class* func = InstantiateDelegate(core.genericFuncs[1], {core.int32, core.int32});
    ASSERT_NE(func, nullptr);
    // The same type arguments give the same class pointer, so instantiated classes can be compared
    // by address.
    EXPECT_EQ(InstantiateDelegate(core.genericFuncs[1], {core.int32, core.int32}), func);
    EXPECT_TRUE(IsClassGenericInstance(func));
    // Func<int,int> has the signature of Tests.Transform: the same method binds to both.
    Object* exception = nullptr;
    Delegate* increment = NewDelegate(func, nullptr, FindMethod(Declared().Transforms, "Increment"), &exception);
    ASSERT_NE(increment, nullptr);
    int32_t value = 9;
    void* arguments[] = {&value};
    EXPECT_EQ(Outcome(InvokeDelegate(increment, arguments, &exception), exception), "10");
    Class* action = InstantiateDelegate(core.genericActions[0], {core.string});
    ASSERT_NE(action, nullptr);
    EXPECT_NE(NewDelegate(action, nullptr, FindMethod(Declared().Thrower, "Throw"), &exception), nullptr);
    // A wrong number of type arguments, or a class that isn't a generic delegate, gives null and
    // raises nothing.
    EXPECT_EQ(InstantiateDelegate(core.genericActions[0], {}), nullptr);
    EXPECT_EQ(InstantiateDelegate(Declared().Shape, {core.int32}), nullptr);
}

TEST(TollanCallKinds, AStaticConstructorRunsOnceWhileASecondThreadWaits)
{
    const TollanTestsClasses& c = Declared();
    // Finding the method doesn't run the static constructor. Nothing earlier in the process may
    // touch this class, or neither thread would be the one that runs it.
    Method* read = FindMethod(c.Configured, "Read");
    std::barrier start(2);
    std::string outcomes[2];
    std::thread::id ids[2];
    auto touch = [&](int index) {
        // Each new thread attaches before it invokes anything managed and detaches itself at the
        // end, after its outcome has been copied into a plain string.
        Thread* thread = AttachThread(GetCurrentDomain());
        ids[index] = std::this_thread::get_id();
        // Recorded before the barrier, so both threads are known by the time either can start the
        // constructor.
        RecordConfiguredToucher(index);
        // Neither thread goes on until both are here, which brings the two first touches as close
        // together as possible.
        start.arrive_and_wait();
        Object* exception = nullptr;
        outcomes[index] = Outcome(Invoke(read, nullptr, nullptr, &exception), exception);
        DetachThread(thread);
    };
    std::thread first(touch, 0), second(touch, 1);
    first.join();
    second.join();
    // Both saw the class as the constructor left it, so the one that did not run it waited for it.
    EXPECT_EQ(outcomes[0], "7");
    EXPECT_EQ(outcomes[1], "7");
    EXPECT_EQ(ConfiguredRuns(), 1);
    // Which thread wins is left to the scheduler, so either id is accepted.
    EXPECT_TRUE(ConfiguredThread() == ids[0] || ConfiguredThread() == ids[1]);
    EXPECT_EQ(Configured::Statics()->runs, 1);

    // A constructor that raised makes every touch raise System.TypeInitializationException.
    Method* broken = FindMethod(c.BrokenStatics, "Read");
    // The second attempt shows that the failure is remembered and that the class doesn't become
    // usable on a later touch.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Object* exception = nullptr;
        EXPECT_EQ(Invoke(broken, nullptr, nullptr, &exception), nullptr);
        EXPECT_EQ(ClassNameOf(exception), "System.TypeInitializationException") << attempt;
        // The new exception's message carries the text of the one the constructor raised, so the
        // cause isn't lost.
        EXPECT_NE(StringToUTF8(GetExceptionMessage(exception)).find("statics broken"), std::string::npos);
        // Creating an instance counts as a touch as well and fails in the same way as a call.
        EXPECT_EQ(NewObject(c.BrokenStatics, &exception), nullptr);
        EXPECT_EQ(ClassNameOf(exception), "System.TypeInitializationException");
    }
}
} // namespace
