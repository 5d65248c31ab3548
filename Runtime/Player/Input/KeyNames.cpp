/*
 * Builds one table with the names of the key codes and the reverse map from name to code, and
 * answers lookups in both directions from it. Table() holds the single instance, built when first
 * needed; BuildKeyNameMap just forces that early. The table is const once built, so lookups take
 * no lock.
 */
#include "Runtime/Player/Input/KeyNames.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace
{
struct KeyNameTable
{
    std::array<std::string, kKeyCodeCount> names;
    // The transparent comparator lets a string_view be looked up without building a temporary
    // string.
    std::map<std::string, int32_t, std::less<>> codes;

    KeyNameTable()
    {
        const std::pair<int32_t, const char*> fixed[] = {
            {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
            {32, "space"}, {127, "delete"},
        };
        for (const auto& [code, name] : fixed)
            names[size_t(code)] = name;
        // Printable characters name themselves, so 48 becomes "0"; 37, the percent sign, stays
        // unnamed. Codes 65 to 90 are not filled either, so looking up "A" gives 0.
        for (int32_t c = 33; c <= 64; ++c)
            if (c != 37)
                names[size_t(c)] = std::string(1, char(c));
        for (int32_t c = 91; c <= 122; ++c)
            names[size_t(c)] = std::string(1, char(c));
        for (int32_t c = 160; c <= 255; ++c)
            names[size_t(c)] = "world " + std::to_string(c - 160);
        for (int32_t c = 256; c <= 265; ++c)
            names[size_t(c)] = "[" + std::to_string(c - 256) + "]";
        const char* const keypad[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals", "up", "down", "right",
                                      "left", "insert", "home", "end", "page up", "page down"};
        for (size_t i = 0; i < std::size(keypad); ++i)
            names[266 + i] = keypad[i];
        for (int32_t c = 282; c <= 296; ++c)
            names[size_t(c)] = "f" + std::to_string(c - 281);
        const char* const modifiers[] = {"numlock",   "caps lock",  "scroll lock", "right shift", "left shift",
                                         "right ctrl", "left ctrl", "right alt",   "left alt",    "right cmd",
                                         "left cmd",  "left super", "right super", "alt gr",      "compose",
                                         "help",      "print screen", "sys req",   "break",       "menu",
                                         "power",     "euro",       "undo"};
        // The 23 entries fill 300 to 322, right up to "mouse 0" at 323, so their order and number
        // are fixed.
        for (size_t i = 0; i < std::size(modifiers); ++i)
            names[300 + i] = modifiers[i];
        for (int32_t b = 0; b <= 6; ++b)
            names[size_t(323 + b)] = "mouse " + std::to_string(b);
        for (int32_t b = 0; b < 20; ++b)
            names[size_t(330 + b)] = "joystick button " + std::to_string(b);
        // Joystick 11, button 19 lands on 350 + 20 x 10 + 19 = 569, the last index.
        for (int32_t j = 1; j <= 11; ++j)
            for (int32_t b = 0; b < 20; ++b)
                names[size_t(350 + 20 * (j - 1) + b)] = "joystick " + std::to_string(j) + " button " + std::to_string(b);
        // A later entry with the same name overwrites.
        for (int32_t c = 0; c < kKeyCodeCount; ++c)
            codes[names[size_t(c)]] = c;
    }
};

const KeyNameTable& Table()
{
    static const KeyNameTable table;
    return table;
}
} // namespace

const char* KeyCodeToKeyName(int32_t code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return "";
    // Points into the static table, so the caller must not free it.
    return Table().names[size_t(code)].c_str();
}

int32_t KeyNameToKeyCode(const char* name)
{
    // Unnamed codes share the empty name in the map, so without this return "" would find the last
    // of them.
    if (name == nullptr || name[0] == '\0')
        return 0;
    const KeyNameTable& table = Table();
    const auto found = table.codes.find(std::string_view(name));
    return found != table.codes.end() ? found->second : 0;
}

void BuildKeyNameMap()
{
    Table();
}
