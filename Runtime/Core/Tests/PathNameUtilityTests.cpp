// Path string operations: joining, extensions, parents, components, prefixes and splitting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
// One row of a table for a function of two arguments; the inputs are printed when a row fails.
struct BinaryCase
{
    const char* a;
    const char* b;
    const char* expected;
};

struct UnaryCase
{
    const char* input;
    const char* expected;
};
} // namespace

// At most one slash is dropped from each side of the joint, so "a//" and "b" keep their double
// slash. With an empty part no separator is added, and "/" with "/x" gives "/x".
TEST(PathNameUtility, JoinPathPutsExactlyOneSeparatorBetweenNonEmptyParts)
{
    const BinaryCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"},   {"", "b", "b"},     {"a", "", "a"},
        {"a/", "b", "a/b"},  {"a", "/b", "a/b"},  {"/", "/x", "/x"},  {"", "", ""},
        {"a//", "b", "a//b"}, {"dir/sub", "f.txt", "dir/sub/f.txt"},
    };
    for (const BinaryCase& c : cases)
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << "JoinPath(\"" << c.a << "\", \"" << c.b << "\")";
}

TEST(PathNameUtility, ExtensionsLookOnlyAtTheLastComponent)
{
    // The dot in "dir.d/file" belongs to a directory and does not count. "file." has a dot with
    // nothing after it, so its extension is empty, just as without a dot.
    const UnaryCase extension[] = {
        {"a.tar.gz", "gz"}, {"dir.d/file", ""}, {"file", ""}, {"dir/file.txt", "txt"}, {"file.", ""}, {"", ""},
    };
    for (const UnaryCase& c : extension)
        EXPECT_EQ(GetFileExtension(c.input), c.expected) << "GetFileExtension(\"" << c.input << "\")";

    // Only the last extension goes, so "a.tar.gz" becomes "a.tar". A leading dot counts as the
    // start of an extension, which leaves nothing of ".profile".
    const UnaryCase strip[] = {
        {"dir.d/file", "dir.d/file"}, {"a.tar.gz", "a.tar"}, {"dir/file.txt", "dir/file"}, {"file", "file"},
        {".profile", ""},
    };
    for (const UnaryCase& c : strip)
        EXPECT_EQ(StripFileExtension(c.input), c.expected) << "StripFileExtension(\"" << c.input << "\")";

    EXPECT_EQ(AppendFileExtension("a/b", "txt"), "a/b.txt");
    // An empty extension adds no dot either.
    EXPECT_EQ(AppendFileExtension("a/b", ""), "a/b");
}

TEST(PathNameUtility, ParentPathDropsTheLastComponent)
{
    // Trailing slashes are ignored before the last component is dropped: "/a/b//" is read as
    // "/a/b" and gives "/a". Runs of slashes before that component go too, but a path at the root
    // keeps one slash.
    const UnaryCase cases[] = {
        {"a/b/c", "a/b"}, {"/abc", "/"}, {"abc", ""}, {"a/b/", "a"}, {"a//b", "a"},
        {"//abc", "/"},  {"abc/", ""},  {"", ""},    {"/a/b//", "/a"},
    };
    for (const UnaryCase& c : cases)
        EXPECT_EQ(ParentPath(c.input), c.expected) << "ParentPath(\"" << c.input << "\")";
}

TEST(PathNameUtility, ComponentsAndLeadingSlash)
{
    // A trailing slash means an empty file name here, whereas ParentPath looks past it.
    const UnaryCase fileName[] = {{"a/b/c.txt", "c.txt"}, {"name", "name"}, {"dir/", ""}};
    for (const UnaryCase& c : fileName)
        EXPECT_EQ(GetFileNameFromPath(c.input), c.expected) << "GetFileNameFromPath(\"" << c.input << "\")";

    // In "/x" the part before the slash is empty and counts as the first component, so "x"
    // remains.
    const UnaryCase first[] = {{"a/b/c", "b/c"}, {"abc", ""}, {"/x", "x"}};
    for (const UnaryCase& c : first)
        EXPECT_EQ(RemoveFirstPathComponent(c.input), c.expected) << "RemoveFirstPathComponent(\"" << c.input << "\")";

    // A double slash at the start is kept whole, and so is a lone "/"; otherwise one leading slash
    // goes.
    const UnaryCase leading[] = {{"//server/x", "//server/x"}, {"/", "/"}, {"/x", "x"}, {"x", "x"}, {"", ""}};
    for (const UnaryCase& c : leading)
        EXPECT_EQ(StripLeadingSlash(c.input), c.expected) << "StripLeadingSlash(\"" << c.input << "\")";
}

TEST(PathNameUtility, ConvertBackslashesRewritesInPlace)
{
    // The escapes stand for a\b\\c/d. Each backslash becomes one slash and doubled ones are not
    // merged, so the length stays the same. The text has to be a writable array, not a literal.
    char text[] = "a\\b\\\\c/d";
    ConvertBackslashes(text);
    EXPECT_STREQ(text, "a/b//c/d");
    ConvertBackslashes(nullptr); // must not crash
}

TEST(PathNameUtility, SkipPathPrefixAtStartOrAnywhere)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool atStart;
        const char* expected;
    };
    const Case cases[] = {
        {"mem://a/b", "mem:", true, "a/b"},     {"x/mem:/a", "mem:", true, "x/mem:/a"},
        {"x/mem:/a", "mem:", false, "a"},       {"plain", "mem:", false, "plain"},
        {"mem:", "mem:", true, ""},             {"archive:/CAB-1/f", "archive:", true, "CAB-1/f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkipPathPrefix(c.path, c.prefix, std::strlen(c.prefix), c.atStart), c.expected)
            << "SkipPathPrefix(\"" << c.path << "\", \"" << c.prefix << "\", " << c.atStart << ")";
}

TEST(PathNameUtility, SplitStringKeepsOnlyNonEmptyPieces)
{
    const char text[] = "a,,b";
    // The length is 4, without the closing null. The empty piece between the two commas is
    // dropped.
    EXPECT_EQ(SplitString(text, 4, ','), (std::vector<LabelledString>{"a", "b"}));
    EXPECT_EQ(SplitString(",x,", 3, ','), (std::vector<LabelledString>{"x"}));
    EXPECT_TRUE(SplitString(",,", 2, ',').empty());
    // Only `length` characters are looked at.
    EXPECT_EQ(SplitString("ab,cd", 4, ','), (std::vector<LabelledString>{"ab", "c"}));
}
