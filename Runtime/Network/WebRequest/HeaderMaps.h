// The header maps of web requests: the caller's map of request headers (names in byte order), the map of
// response headers whose names compare without ASCII case, and the parser and formatter between that map and
// a block of header lines.
#pragma once

#include <map>
#include <string>

/// Request headers: one value per name, names in plain byte order.
using HeaderMap = std::map<std::string, std::string>;

/// Byte order after mapping "A"-"Z" onto lower case (no other folding); a prefix sorts first.
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

/// Names that differ only in the case of ASCII letters are one key.
using CaseInsensitiveHeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

/// Adds the "name: value" lines of a NUL-terminated block (CR, LF or both end a line; a line without a
/// colon is skipped; blanks after the colon are skipped, trailing ones kept; the last value of a name wins).
/// Null or blank text adds nothing. Always answers 0.
int ParseHeaderText(CaseInsensitiveHeaderMap& map, const char* text);
/// "name: value\r\n" per entry in map order; an empty map gives "".
std::string FormatHeaderText(const CaseInsensitiveHeaderMap& map);
/// The request headers as the transport takes them: in byte order, the first of names equal but for case
/// keeps its value.
CaseInsensitiveHeaderMap FoldHeaderMap(const HeaderMap& headers);
