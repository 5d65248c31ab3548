// String operations on paths.
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <cstring>

LabelledString JoinPath(std::string_view a, std::string_view b)
{
    if (a.empty())
        return LabelledString(b);
    if (b.empty())
        return LabelledString(a);
    LabelledString result(a);
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        result.append(b.substr(1));
    else if (aSlash || bSlash)
        result.append(b);
    else
    {
        result.push_back('/');
        result.append(b);
    }
    return result;
}

LabelledString AppendFileExtension(std::string_view path, std::string_view extension)
{
    LabelledString result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

LabelledString GetFileExtension(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return LabelledString();
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return LabelledString();
    return LabelledString(path.substr(dot + 1));
}

LabelledString StripFileExtension(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return LabelledString(path);
    const size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot)
        return LabelledString(path);
    return LabelledString(path.substr(0, dot));
}

LabelledString ParentPath(std::string_view path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    const std::string_view trimmed = path.substr(0, end);
    size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos)
    {
        // Only "/" characters (the root) or no separator at all.
        return end == 0 && !path.empty() ? LabelledString("/") : LabelledString();
    }
    while (slash > 0 && trimmed[slash - 1] == '/')
        --slash;
    if (slash == 0)
        return LabelledString("/");
    return LabelledString(trimmed.substr(0, slash));
}

LabelledString GetFileNameFromPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return LabelledString(path);
    return LabelledString(path.substr(slash + 1));
}

LabelledString RemoveFirstPathComponent(std::string_view path)
{
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos)
        return LabelledString();
    return LabelledString(path.substr(slash + 1));
}

LabelledString StripLeadingSlash(std::string_view path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return LabelledString(path.substr(1));
    return LabelledString(path);
}

void ConvertBackslashes(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
}

LabelledString SkipPathPrefix(std::string_view path, const char* prefix, size_t prefixLength, bool atStart)
{
    if (prefix == nullptr)
        return LabelledString(path);
    const std::string_view wanted(prefix, prefixLength);
    size_t at;
    if (atStart)
    {
        if (path.substr(0, wanted.size()) != wanted)
            return LabelledString(path);
        at = 0;
    }
    else
    {
        at = path.find(wanted);
        if (at == std::string_view::npos)
            return LabelledString(path);
    }
    size_t rest = at + wanted.size();
    while (rest < path.size() && path[rest] == '/')
        ++rest;
    return LabelledString(path.substr(rest));
}

std::vector<LabelledString> SplitString(const char* text, size_t length, char separator)
{
    std::vector<LabelledString> pieces;
    if (text == nullptr)
        return pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
