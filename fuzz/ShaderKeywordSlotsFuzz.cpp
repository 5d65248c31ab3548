// The process-wide keyword table (128 slots) offered hostile shader text and binary shader data: the input is
// cut at its first zero byte into a text parsed as a shader and binary data read as sub-program records.
// However many names they bring, a record that fails registers none of them, the table never passes its size,
// and the built-in keywords and the keywords of the built-in shaders' texts keep their own slots.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseShaderText.h"
#include "Runtime/Shaders/Core/Lumenkit/ParsedShader.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

namespace
{
/// The renderer that keeps every sub-program.
constexpr int32_t kRendererNone = 4;
constexpr int32_t kRegistryLimit = 20000;
/// The built-in keywords take the first slots.
constexpr int kBuiltinKeywordCount = 31;

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

/// The built-in shaders' texts, read once from the source tree.
const std::vector<std::string>& BuiltinShaderTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> read;
        for (const char* file : kBuiltinShaderFiles)
        {
            std::ifstream in(std::string(QUARN_SOURCE_ROOT) + "/" + kBuiltinShaderFolder + "/" + file, std::ios::binary);
            read.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return read;
    }();
    return texts;
}

/// The name each slot the built-ins hold must keep: the built-in keywords and those of the built-in shaders.
std::vector<std::pair<std::string, ShaderKeyword>> gKept;

/// Starts the table afresh: the built-in keywords, then the built-in shaders' keywords, recorded.
void RegisterBuiltins()
{
    CleanupShaderKeywords();
    InitShaderKeywords();
    gKept.clear();
    for (int i = 0; i < kBuiltinKeywordCount; ++i)
        gKept.emplace_back(GetShaderKeywordName(i), ShaderKeyword(i));
    for (const std::string& text : BuiltinShaderTexts())
    {
        ShaderErrors errors;
        Lumenkit::ParsedShader* shader = Lumenkit::ParseShaderText(text.data(), text.size(), kRendererNone, errors);
        if (shader == nullptr)
            __builtin_trap(); // a built-in shader parses
        Lumenkit::DestroyParsedShader(shader);
    }
    // Whatever the built-in shaders registered sits after the built-in keywords.
    for (int i = kBuiltinKeywordCount; i < GetShaderKeywordCount(); ++i)
        gKept.emplace_back(GetShaderKeywordName(i), ShaderKeyword(i));
}

void CheckKept()
{
    if (GetShaderKeywordCount() > kMaxShaderKeywords)
        __builtin_trap();
    for (const auto& [name, slot] : gKept)
        if (GetOrCreateShaderKeyword(name.c_str()) != slot || name != GetShaderKeywordName(slot))
            __builtin_trap();
}

/// Reads one record; one that fails must leave the table as it was.
void ReadRecord(const uint8_t* begin, const uint8_t* end)
{
    const int before = GetShaderKeywordCount();
    std::unique_ptr<ParsedSubProgram> record(ReadBinarySubProgram(begin, end));
    if (record == nullptr && GetShaderKeywordCount() != before)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        SetConsolePrintHook(&DiscardConsole);
        InitPropertyNameRegistry();
        RegisterBuiltins();
        return true;
    }();
    (void)started;

    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textSize = zero != nullptr ? size_t(zero - data) : size;
    const uint8_t* binary = zero != nullptr ? zero + 1 : data + size;
    const size_t binarySize = size_t(data + size - binary);

    ShaderErrors errors;
    Lumenkit::ParsedShader* shader =
        Lumenkit::ParseShaderText(reinterpret_cast<const char*>(data), textSize, kRendererNone, errors);
    Lumenkit::DestroyParsedShader(shader);
    CheckKept();

    for (uint32_t i = 0; i < 64; ++i)
    {
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        if (!LocateBinarySubProgram(binary, binarySize, i, begin, end))
            break;
        ReadRecord(begin, end);
    }
    ReadRecord(binary, binary + binarySize);
    CheckKept();

    // A full table is started afresh, so that later inputs still compete for slots.
    if (GetShaderKeywordCount() >= kMaxShaderKeywords)
        RegisterBuiltins();
    if (GetFastPropertyNameCount() > kRegistryLimit)
    {
        CleanupPropertyNameRegistry();
        CleanupShaderTags();
        InitPropertyNameRegistry();
    }
    return 0;
}
