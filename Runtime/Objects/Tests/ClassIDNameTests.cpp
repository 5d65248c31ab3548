// A class ID has one definition, in the class table: every other source names it by its class (the class's
// kClassID or ClassIDOf). This test reads the tree's sources and reports every integer literal that stands
// where a class ID is expected, and every constant outside a class that copies a class's ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 sees the regex automaton's moved states as maybe uninitialized when it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/Registry/ClassTable.h"

namespace
{
namespace fs = std::filesystem;

/// The folders of engine, game, tool, benchmark and fuzz sources.
const char* const kScannedFolders[] = {"Platform", "Runtime", "Classes", "ScriptingAPI",
                                       "Game",     "Tools",   "bench",   "fuzz"};
/// The one file that writes class IDs as numbers.
const char* const kClassTablePath = "Runtime/Objects/Registry/ClassTable.h";

struct SourceText
{
    std::string path;
    /// The text with comments, string and character literals blanked out (line breaks kept).
    std::string code;
    /// Whether the file is a test's (in a Tests/ folder).
    bool isTest = false;
};

/// Blanks out comments and string and character literals, keeping line breaks and the text's length.
std::string StripCommentsAndLiterals(const std::string& text)
{
    std::string out = text;
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [&](size_t from, size_t to)
    {
        for (size_t k = from; k < to && k < n; ++k)
        {
            if (out[k] != '\n')
                out[k] = ' ';
        }
    };
    while (i < n)
    {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/')
        {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? n : end;
            blank(i, stop);
            i = stop;
        }
        else if (c == '/' && i + 1 < n && text[i + 1] == '*')
        {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            blank(i, stop);
            i = stop;
        }
        else if (c == 'R' && i + 1 < n && text[i + 1] == '"')
        {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos)
                break;
            const std::string delimiter = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(delimiter, open);
            const size_t stop = end == std::string::npos ? n : end + delimiter.size();
            blank(i + 1, stop);
            i = stop;
        }
        else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])))))
        {
            size_t k = i + 1;
            while (k < n && text[k] != c && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        }
        else
            ++i;
    }
    return out;
}

/// How a literal stands where a class ID is expected.
enum class LiteralUse
{
    /// The value of a ClassIDType variable, constant or default argument.
    Declared,
    /// Assigned to a class-ID variable or member.
    Assigned,
    /// Passed as a class-ID argument, compared with a class ID, or a case of a switch over one.
    Used,
};

/// A literal that is the ID of a class of the class table is a fault: the class's constant names it. Zero may
/// start a class-ID variable before its value is read or found. Tests may pass and compare numbers (the
/// values they check) but define no constant of their own for a class of the table.
bool IsFaultyClassIDLiteral(const SourceText& source, long value, LiteralUse use)
{
    if (FindClassTableIndexByID(static_cast<int32_t>(value)) < 0)
        return false;
    if (value == 0 && use != LiteralUse::Used)
        return false;
    return !source.isTest || use == LiteralUse::Declared;
}

size_t LineOf(const std::string& code, size_t offset)
{
    return 1 + static_cast<size_t>(std::count(code.begin(), code.begin() + static_cast<long>(offset), '\n'));
}

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

/// Splits the text between a bracket at `open` and its partner into top-level arguments; false when unbalanced.
bool SplitArguments(const std::string& code, size_t open, std::vector<std::string>& arguments, size_t& close)
{
    int depth = 0;
    size_t start = open + 1;
    for (size_t i = open; i < code.size(); ++i)
    {
        const char c = code[i];
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']')
        {
            if (--depth == 0)
            {
                arguments.push_back(code.substr(start, i - start));
                close = i;
                return true;
            }
        }
        else if (c == ',' && depth == 1)
        {
            arguments.push_back(code.substr(start, i - start));
            start = i + 1;
        }
        else if (c == ';' && depth == 1)
            return false;
    }
    return false;
}

/// The integer literals an argument consists of: a literal, or a brace list of literals.
bool LiteralsOf(const std::string& argument, std::vector<long>& values)
{
    static const std::regex literal(R"(^\s*(-?\s*[0-9]+)[uUlL]*\s*$)");
    std::string text = Trim(argument);
    if (!text.empty() && text.front() == '{' && text.back() == '}')
    {
        std::stringstream items(text.substr(1, text.size() - 2));
        std::string item;
        bool any = false;
        while (std::getline(items, item, ','))
        {
            std::smatch match;
            if (std::regex_match(item, match, literal))
            {
                std::string digits = match[1].str();
                digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
                values.push_back(std::strtol(digits.c_str(), nullptr, 10));
                any = true;
            }
        }
        return any;
    }
    std::smatch match;
    if (!std::regex_match(text, match, literal))
        return false;
    std::string digits = match[1].str();
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    values.push_back(std::strtol(digits.c_str(), nullptr, 10));
    return true;
}

/// Whether a declared parameter holds a class ID: of type ClassIDType (or a list of them), or an integer named
/// as one.
bool IsClassIDParameter(const std::string& parameter)
{
    static const std::regex typed(
        R"(^(const\s+)?((std::)?initializer_list<\s*ClassIDType\s*>|ClassIDType)(\s+\w+)?(\s*=[\s\S]*)?$)");
    static const std::regex named(R"(^(const\s+)?(int32_t|int)\s+\w*(classID|ClassID)(\s*=[\s\S]*)?$)");
    if (parameter.find("lassID") == std::string::npos)
        return false;
    const std::string text = Trim(parameter);
    return std::regex_match(text, typed) || std::regex_match(text, named);
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// Names a call can share with a declaration without being one of its callers.
bool IsKeyword(const std::string& name)
{
    static const std::set<std::string> keywords = {"if",       "for",           "while",   "switch", "return", "sizeof",
                                                   "decltype", "static_assert", "alignof", "catch",  "defined"};
    return keywords.count(name) != 0;
}

/// The identifier right before the bracket at `open` (blanks between allowed), or "".
std::string NameBefore(const std::string& code, size_t open)
{
    size_t end = open;
    while (end > 0 && (code[end - 1] == ' ' || code[end - 1] == '\t'))
        --end;
    size_t begin = end;
    while (begin > 0 && IsIdentifierChar(code[begin - 1]))
        --begin;
    if (begin == end || std::isdigit(static_cast<unsigned char>(code[begin])))
        return "";
    return code.substr(begin, end - begin);
}

/// A declared function's class-ID parameter positions and how many arguments a call of it has.
struct ClassIDSignature
{
    size_t minArguments = 0;
    size_t maxArguments = 0;
    std::set<size_t> positions;
};

using ClassIDFunctions = std::map<std::string, std::vector<ClassIDSignature>>;

/// Every function (or constructor, or macro) of the tree that takes a class ID, by name.
ClassIDFunctions CollectClassIDFunctions(const std::vector<SourceText>& sources)
{
    ClassIDFunctions functions;
    for (const SourceText& source : sources)
    {
        const std::string& code = source.code;
        for (size_t i = 1; i < code.size(); ++i)
        {
            if (code[i] != '(')
                continue;
            const std::string name = NameBefore(code, i);
            std::vector<std::string> parameters;
            size_t close = 0;
            if (name.empty() || IsKeyword(name) || !SplitArguments(code, i, parameters, close))
                continue;
            ClassIDSignature signature;
            signature.maxArguments = parameters.size();
            for (size_t p = 0; p < parameters.size(); ++p)
            {
                if (IsClassIDParameter(parameters[p]))
                    signature.positions.insert(p);
                if (parameters[p].find('=') == std::string::npos)
                    signature.minArguments = p + 1;
            }
            if (!signature.positions.empty())
                functions[name].push_back(signature);
        }
    }
    return functions;
}

struct Finding
{
    std::string where;
    /// The number found, or "copy" for a second definition.
    std::string found;
    std::string what;
};

/// Adds a finding unless the same one on the same line is reported already (by another rule).
void Report(std::vector<Finding>& findings, const SourceText& source, size_t offset, const std::string& found,
            const std::string& what)
{
    const std::string where = source.path + ":" + std::to_string(LineOf(source.code, offset));
    for (const Finding& finding : findings)
    {
        if (finding.where == where && finding.found == found)
            return;
    }
    findings.push_back({where, found, what});
}

void Report(std::vector<Finding>& findings, const SourceText& source, size_t offset, long value,
            const std::string& what)
{
    Report(findings, source, offset, std::to_string(value), what);
}

/// Constants outside a class that copy a class's ID (from ClassIDOf or the class's kClassID): the ID then has
/// a second definition, and such copies multiply.
void FindSecondDefinitions(const SourceText& source, std::vector<Finding>& findings)
{
    static const std::regex copy(
        R"(^[ \t]*(constexpr|const)\s+ClassIDType\s+(\w+)\s*=\s*(ClassIDOf\s*\(|[\w:]+::kClassID\b))");
    if (source.isTest)
        return;
    const std::string& code = source.code;
    for (size_t hit = code.find("ClassIDType"); hit != std::string::npos; hit = code.find("ClassIDType", hit + 1))
    {
        const size_t lineStart = code.rfind('\n', hit) == std::string::npos ? 0 : code.rfind('\n', hit) + 1;
        const std::string line = code.substr(lineStart, code.find('\n', hit) - lineStart);
        std::smatch match;
        if (std::regex_search(line, match, copy))
            Report(findings, source, hit, "copy", match[2].str() + " copies a class ID; name the class's own");
    }
}

/// Literals passed at a class-ID position of a function of the tree.
void FindLiteralArguments(const SourceText& source, const ClassIDFunctions& functions, std::vector<Finding>& findings)
{
    const std::string& code = source.code;
    for (size_t i = 1; i < code.size(); ++i)
    {
        if (code[i] != '(')
            continue;
        const auto function = functions.find(NameBefore(code, i));
        std::vector<std::string> arguments;
        size_t close = 0;
        if (function == functions.end() || !SplitArguments(code, i, arguments, close))
            continue;
        std::set<size_t> positions;
        for (const ClassIDSignature& signature : function->second)
        {
            if (arguments.size() >= signature.minArguments && arguments.size() <= signature.maxArguments)
                positions.insert(signature.positions.begin(), signature.positions.end());
        }
        for (size_t position : positions)
        {
            std::vector<long> values;
            if (position >= arguments.size() || !LiteralsOf(arguments[position], values))
                continue;
            for (long value : values)
            {
                if (IsFaultyClassIDLiteral(source, value, LiteralUse::Used))
                    Report(findings, source, i, value,
                           function->first + "(...) takes class ID " + std::to_string(value) + " as a number");
            }
        }
    }
}

/// Literals given to, compared with or assigned to a class-ID variable, constant, member or result.
void FindLiteralValues(const SourceText& source, std::vector<Finding>& findings)
{
    // A ClassIDType declared from a literal or a list of literals, with any name.
    static const std::regex declared(R"(\bClassIDType\s+[\w:]+\s*(\[\s*\w*\s*\])?\s*=?\s*(\{[^;{}]*\}|-?\s*[0-9]+\b))");
    // A name that ends in classID / ClassID (or such a call) assigned, initialized or compared with a literal.
    static const std::regex named(
        R"(\b(\w*(classID|ClassID))\s*(\(\s*\))?\s*(==|!=|=|\{)\s*(-?\s*[0-9]+)\b(?!\s*[.\w]))");
    static const std::regex reversed(R"((-?\b[0-9]+)\s*(==|!=)\s*[\w.>-]*(classID|ClassID)\b)");
    const std::string& code = source.code;
    // Only the statements around a line that names a class ID are searched: from the line's start to the end
    // of its statement.
    size_t searchedUpTo = 0;
    for (size_t hit = code.find("lassID"); hit != std::string::npos; hit = code.find("lassID", hit + 1))
    {
        const size_t lineStart = code.rfind('\n', hit) == std::string::npos ? 0 : code.rfind('\n', hit) + 1;
        if (lineStart < searchedUpTo)
            continue;
        const size_t statementEnd = std::min(code.size(), code.find_first_of(";", hit));
        searchedUpTo = statementEnd;
        const std::string window = code.substr(lineStart, statementEnd - lineStart);
        auto at = [&](const std::smatch& match) { return lineStart + static_cast<size_t>(match.position()); };
        for (auto it = std::sregex_iterator(window.begin(), window.end(), declared); it != std::sregex_iterator(); ++it)
        {
            std::vector<long> values;
            if (!LiteralsOf((*it)[2].str(), values))
                continue;
            for (long value : values)
            {
                if (IsFaultyClassIDLiteral(source, value, LiteralUse::Declared))
                    Report(findings, source, at(*it), value, "a ClassIDType is set to " + std::to_string(value));
            }
        }
        for (auto it = std::sregex_iterator(window.begin(), window.end(), named); it != std::sregex_iterator(); ++it)
        {
            const std::string name = (*it)[1].str();
            if (name.find("Max") != std::string::npos || name.find("Count") != std::string::npos)
                continue;
            const bool compared = (*it)[4].str() == "==" || (*it)[4].str() == "!=";
            std::vector<long> values;
            LiteralsOf((*it)[5].str(), values);
            for (long value : values)
            {
                if (IsFaultyClassIDLiteral(source, value, compared ? LiteralUse::Used : LiteralUse::Assigned))
                    Report(findings, source, at(*it), value,
                           name + (compared ? " is compared with " : " is set to ") + std::to_string(value));
            }
        }
        for (auto it = std::sregex_iterator(window.begin(), window.end(), reversed); it != std::sregex_iterator(); ++it)
        {
            const long value = std::strtol((*it)[1].str().c_str(), nullptr, 10);
            if (IsFaultyClassIDLiteral(source, value, LiteralUse::Used))
                Report(findings, source, at(*it), value, "a class ID is compared with " + std::to_string(value));
        }
    }
}

/// `case` literals of a switch over a class ID.
void FindLiteralCases(const SourceText& source, std::vector<Finding>& findings)
{
    static const std::regex switchOnClassID(R"(\bswitch\s*\(([^;{]*(classID|ClassID)[^;{]*)\)\s*\{)");
    static const std::regex caseLiteral(R"(\bcase\s+(-?[0-9]+)\s*:)");
    const std::string& code = source.code;
    for (size_t hit = code.find("switch"); hit != std::string::npos; hit = code.find("switch", hit + 1))
    {
        const size_t headEnd = std::min(code.size(), code.find('{', hit) + 1);
        const std::string head = code.substr(hit, headEnd - hit);
        std::smatch match;
        if (!std::regex_search(head, match, switchOnClassID) || match.position() != 0)
            continue;
        const size_t open = hit + static_cast<size_t>(match.length() - 1);
        size_t close = 0;
        int depth = 0;
        for (close = open; close < code.size(); ++close)
        {
            if (code[close] == '{')
                ++depth;
            else if (code[close] == '}' && --depth == 0)
                break;
        }
        const std::string body = code.substr(open, close - open);
        for (auto c = std::sregex_iterator(body.begin(), body.end(), caseLiteral); c != std::sregex_iterator(); ++c)
        {
            const long value = std::strtol((*c)[1].str().c_str(), nullptr, 10);
            if (IsFaultyClassIDLiteral(source, value, LiteralUse::Used))
                Report(findings, source, open + static_cast<size_t>(c->position()), value,
                       "a switch over a class ID has case " + std::to_string(value));
        }
    }
}

std::vector<SourceText> ReadTree(const fs::path& root)
{
    std::vector<SourceText> sources;
    for (const char* folder : kScannedFolders)
    {
        if (!fs::exists(root / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp" && extension != ".decl"))
                continue;
            const std::string path = fs::relative(entry.path(), root).generic_string();
            if (path == kClassTablePath)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            SourceText source;
            source.path = path;
            source.code = StripCommentsAndLiterals(text.str());
            source.isTest = path.find("/Tests/") != std::string::npos;
            sources.push_back(std::move(source));
        }
    }
    std::sort(sources.begin(), sources.end(), [](const SourceText& a, const SourceText& b) { return a.path < b.path; });
    return sources;
}

std::vector<Finding> FindClassIDLiterals(const std::vector<SourceText>& sources)
{
    const ClassIDFunctions functions = CollectClassIDFunctions(sources);
    std::vector<Finding> findings;
    for (const SourceText& source : sources)
    {
        FindLiteralArguments(source, functions, findings);
        FindLiteralValues(source, findings);
        FindLiteralCases(source, findings);
        FindSecondDefinitions(source, findings);
    }
    return findings;
}

std::string Describe(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& finding : findings)
        text += "  " + finding.where + ": " + finding.what + "\n";
    return text;
}

SourceText SourceOf(const std::string& path, const std::string& text)
{
    SourceText source;
    source.path = path;
    source.code = StripCommentsAndLiterals(text);
    source.isTest = path.find("/Tests/") != std::string::npos;
    return source;
}
} // namespace

TEST(ClassIDNames, EachFormOfABareNumberOrCopiedIDIsFound)
{
    const std::vector<SourceText> sources = {
        SourceOf("Runtime/A/Api.h", "bool Require(std::initializer_list<ClassIDType> ids, ClassIDType required);\n"
                                    "Object* Produce(int32_t classID, int mode);\n"
                                    "bool IsBelow(int32_t classID, int32_t baseClassID, bool strict = false);\n"),
        SourceOf("Runtime/A/Uses.cpp",
                 "void F(Object* o, ClassIDType classID)\n{\n"
                 "    Require({25, 33}, 4);\n"
                 "    Produce(114, 0); Produce(0, 1); Produce(-1, 114);\n"
                 "    constexpr ClassIDType kShader = 48; ClassIDType found = 0;\n"
                 "    if (o->GetDynamicClassID() == 21 || IsBelow(found, 8)) {}\n"
                 "    if (28 == entry.classID) entry.classID = 218;\n"
                 "    switch (classID)\n    {\n    case 115:\n    case 1011:\n        break;\n    }\n"
                 "    constexpr ClassIDType kEarly[] = {74, 156};\n}\n"
                 "constexpr ClassIDType kCameraClassID = ClassIDOf(\"Camera\");\n"
                 "const ClassIDType kShaderClass = Shader::kClassID;\n"
                 "struct S\n{\n    static constexpr ClassIDType kOwn = ClassIDOf(\"S\");\n};\n"),
        SourceOf("Runtime/A/Tests/Named.cpp",
                 "constexpr ClassIDType kTestClassID = 250; // a test class\n"
                 "constexpr ClassIDType kRenderer = 23;\n"
                 "void H() { Produce(23, 0); /* Produce(20, 0) */ Log(\"kClassID = 20\"); }\n"),
    };
    std::vector<std::string> found;
    for (const Finding& finding : FindClassIDLiterals(sources))
        found.push_back(finding.where + " " + finding.found);
    std::sort(found.begin(), found.end());
    // Not found: -1, zero starting a variable, IDs outside the class table (218, 1011, 156, 250), comments and
    // texts, numbers a test passes, and a class member naming an ID.
    std::vector<std::string> expected = {
        "Runtime/A/Uses.cpp:3 25",    "Runtime/A/Uses.cpp:3 33",       "Runtime/A/Uses.cpp:3 4",
        "Runtime/A/Uses.cpp:4 114",   "Runtime/A/Uses.cpp:4 0",        "Runtime/A/Uses.cpp:5 48",
        "Runtime/A/Uses.cpp:6 21",    "Runtime/A/Uses.cpp:6 8",        "Runtime/A/Uses.cpp:7 28",
        "Runtime/A/Uses.cpp:10 115",  "Runtime/A/Uses.cpp:14 74",      "Runtime/A/Uses.cpp:16 copy",
        "Runtime/A/Uses.cpp:17 copy", "Runtime/A/Tests/Named.cpp:2 23"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(ClassIDNames, SourcesNameEveryClassIDByItsClass)
{
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "QUARN_SOURCE_DIR names the source tree";
    const std::vector<SourceText> sources = ReadTree(root);
    ASSERT_GT(sources.size(), 100u);
    const std::vector<Finding> findings = FindClassIDLiterals(sources);
    EXPECT_TRUE(findings.empty()) << "Class IDs written as numbers or copied (name them by their class: "
                                     "Type::kClassID or ClassIDOf(\"Name\")):\n"
                                  << Describe(findings);
}
