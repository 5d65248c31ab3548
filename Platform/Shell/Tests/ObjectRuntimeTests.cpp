// The class runtime's lookups through base classes, a method set on a subclass alone, and the notification
// centre's observers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/ObjectRuntime.h"

namespace
{
using Answer = int (*)(const ShellObject*);
int BaseAnswer(const ShellObject*)
{
    return 1;
}
int SubclassAnswer(const ShellObject*)
{
    return 2;
}
// Implementations are stored under one common function pointer type. Method<Answer> hands them
// back as Answer, and that type has to match the real function, since calling through another
// signature is undefined behaviour.
ShellImplementation Erase(Answer answer)
{
    return reinterpret_cast<ShellImplementation>(answer);
}

TEST(ObjectRuntime, MessagesAreLookedUpThroughTheBaseClasses)
{
    // Only the root gets the method, so a lookup that starts at CustomView has to pass two classes
    // without it.
    ShellClass root("Root", nullptr);
    ShellClass view("View", &root);
    ShellClass custom("CustomView", &view);
    EXPECT_TRUE(root.AddMethod("answer", Erase(&BaseAnswer), "i8@0:4"));
    // A class takes a name once: this add is refused and the first implementation stays, which is
    // why the call below answers 1 and not 2.
    EXPECT_FALSE(root.AddMethod("answer", Erase(&SubclassAnswer), "i8@0:4"));
    ShellObject object(&custom);
    EXPECT_TRUE(object.RespondsTo("answer"));
    EXPECT_FALSE(object.RespondsTo("other"));
    // An unknown name gives a null pointer, so a caller has to check it before calling through it.
    EXPECT_EQ(object.Method<Answer>("other"), nullptr);
    EXPECT_EQ(object.Method<Answer>("answer")(&object), 1);
    EXPECT_TRUE(custom.IsSubclassOf(&root));
    EXPECT_FALSE(root.IsSubclassOf(&custom));
}

TEST(ObjectRuntime, SettingAKnownMethodOnASubclassLeavesItsBaseUnchanged)
{
    ShellClass base("Controller", nullptr);
    ShellClass sub("LockedController", &base);
    base.AddMethod("answer", Erase(&BaseAnswer), "i8@0:4");
    // The method is found on the base, but the new implementation goes to the subclass alone.
    // Objects of the base still answer 1 and those of the subclass 2.
    ObjCSetKnownInstanceMethod(&sub, "answer", Erase(&SubclassAnswer));
    ShellObject onBase(&base), onSub(&sub);
    EXPECT_EQ(onBase.Method<Answer>("answer")(&onBase), 1);
    EXPECT_EQ(onSub.Method<Answer>("answer")(&onSub), 2);
    EXPECT_EQ(sub.FindInstanceMethod("answer")->types, "i8@0:4"); // the found method's encoding
    // A second time replaces the subclass's own.
    ObjCSetKnownInstanceMethod(&sub, "answer", Erase(&BaseAnswer));
    EXPECT_EQ(onSub.Method<Answer>("answer")(&onSub), 1);
    // Neither class knows this name, so there is no method to take the encoding from and the
    // process dies. The death test runs the call in a child process, and the pattern looks for a
    // literal "(m)" in its error output.
    EXPECT_DEATH(ObjCSetKnownInstanceMethod(&sub, "unknown", Erase(&BaseAnswer)), "\\(m\\)");
}

TEST(NotificationCenter, PostsReachTheObserversOfTheNameAtOnceUntilRemoved)
{
    NotificationCenter center;
    std::vector<std::string> heard;
    int first = 0, second = 0;
    const int sender = 0;
    // The addresses of first and second stand for the observers; their values are not used. The
    // sender is likewise compared by address.
    center.AddObserver(&first, "kLayout", [&](const void* object) { heard.push_back(object == &sender ? "first" : "?"); });
    center.AddObserver(&second, "kLayout", [&](const void*) { heard.push_back("second"); });
    center.AddObserver(&second, "kAppear", [&](const void*) { heard.push_back("appear"); });
    center.Post("kLayout", &sender);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    // Removal by name ends one registration, so the second observer still hears kAppear. Removal
    // without a name, further down, ends the rest of that observer's registrations.
    center.RemoveObserver(&second, "kLayout");
    center.Post("kLayout", &sender);
    center.Post("kAppear", nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first", "appear"}));
    center.RemoveObserver(&first);
    center.RemoveObserver(&second);
    center.Post("kLayout", nullptr);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(center.GetObserverCount("kAppear"), 0u);
}
} // namespace
