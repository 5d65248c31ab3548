// Dropping the version, culture and key parts of a stored type name.
#include "ScriptingAPI/Events/StoredTypeName.h"

namespace QuarnEngine
{
namespace
{
/// One replacement: every occurrence of `key` and what follows it up to ',' or ']' goes.
std::u16string RemoveParts(std::u16string_view text, std::u16string_view key)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (text.compare(i, key.size(), key) == 0)
        {
            i += key.size();
            while (i < text.size() && text[i] != u',' && text[i] != u']')
                ++i;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}
} // namespace

std::u16string NormalizeStoredTypeName(std::u16string_view name)
{
    std::u16string text = RemoveParts(name, u", Version=");
    text = RemoveParts(text, u", Culture=");
    return RemoveParts(text, u", PublicKeyToken=");
}
} // namespace QuarnEngine
