/*
 * Turns one record of a shader blob into a ParsedSubProgram. Loading first finds the record's byte
 * range through the table at the front of the blob, then walks that range once, front to back,
 * with a single cursor. Fields carry no offsets of their own, so the order of the reads is the
 * format, and a field that is not needed must still be read past. The first failed read ends the
 * whole record and the partly filled result is dropped. Keyword names wait in a separate list
 * until the record has been read completely.
 */
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
// Assembles the word byte by byte, so neither the alignment of `at` nor the host's byte order
// matters: A6 C8 02 0C gives 0x0C02C8A6.
uint32_t LoadWord(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. The sum is 64-bit because 0xFFFFFFFF
// would wrap to 0 in 32 bits and pass the bounds checks.
uint64_t PaddedLength(uint32_t length)
{
    return (uint64_t(length) + 3) & ~uint64_t(3);
}

/// A bounded cursor: a failed read leaves `ok` false and every later read fails too.
class RecordCursor
{
public:
    RecordCursor(const uint8_t* begin, const uint8_t* end) : m_Begin(begin), m_Size(size_t(end - begin)) {}

    bool Word(uint32_t& out)
    {
        // Comparing against the bytes left cannot wrap, since the position never passes the size.
        if (!m_Ok || m_Size - m_Pos < 4)
            return m_Ok = false;
        out = LoadWord(m_Begin + m_Pos);
        m_Pos += 4;
        return true;
    }
    bool Int(int32_t& out)
    {
        uint32_t word = 0;
        if (!Word(word))
            return false;
        out = int32_t(word);
        return true;
    }
    bool String(std::string& out)
    {
        uint32_t length = 0;
        if (!Word(length))
            return false;
        // Unlike Bytes, a string needs its padding present too: a length of 5 is refused when only
        // 6 bytes remain.
        if (PaddedLength(length) > m_Size - m_Pos)
            return m_Ok = false;
        out.assign(reinterpret_cast<const char*>(m_Begin + m_Pos), length);
        m_Pos += size_t(PaddedLength(length));
        return true;
    }
    /// `length` bytes must remain; the cursor then moves past their padding, or to the end when it is missing.
    const uint8_t* Bytes(uint32_t length)
    {
        if (!m_Ok || length > m_Size - m_Pos)
        {
            m_Ok = false;
            return nullptr;
        }
        // A length of 0 still yields a non-null pointer, so null means failure and nothing else.
        const uint8_t* at = m_Begin + m_Pos;
        const uint64_t padded = PaddedLength(length);
        m_Pos = padded > m_Size - m_Pos ? m_Size : m_Pos + size_t(padded);
        return at;
    }
    bool Skip(int words)
    {
        uint32_t ignored = 0;
        for (int i = 0; i < words; ++i)
            if (!Word(ignored))
                return false;
        return true;
    }

private:
    const uint8_t* m_Begin;
    size_t m_Size;
    size_t m_Pos = 0;
    bool m_Ok = true;
};

bool ReadParameter(RecordCursor& cursor, ParsedSubProgram& out)
{
    std::string name;
    int32_t index = 0, rows = 0, columns = 0, isMatrix = 0, dataType = 0;
    if (!cursor.String(name) || !cursor.Int(index) || !cursor.Int(rows) || !cursor.Int(columns) ||
        !cursor.Int(isMatrix) || !cursor.Skip(1) || !cursor.Int(dataType))
        return false;
    // The destination depends on how far the record has been read: before any constant buffer
    // exists parameters go to the program's own lists, afterwards to the buffer added last.
    ParsedSubProgram::ConstantBuffer* buffer = out.constantBuffers.empty() ? nullptr : &out.constantBuffers.back();
    // Both dimensions are stored for each parameter, but a matrix keeps only its rows and a vector
    // only its columns.
    if (isMatrix != 0)
        (buffer ? buffer->matrices : out.matrices).push_back({std::move(name), dataType, index, rows});
    else
        (buffer ? buffer->vectors : out.vectors).push_back({std::move(name), dataType, index, columns});
    return true;
}

bool ReadResource(RecordCursor& cursor, ParsedSubProgram& out)
{
    std::string name;
    int32_t kind = 0, index = 0;
    uint32_t packed = 0;
    if (!cursor.String(name) || !cursor.Int(kind) || !cursor.Int(index) || !cursor.Word(packed))
        return false;
    switch (kind)
    {
    case 0: {
        // The low 8 bits hold the dimension and the upper 24 the sampler: 0x00000302 is sampler 3
        // with dimension 2, while 0xFFFFFF02 means no sampler of its own.
        const uint32_t sampler = packed >> 8;
        out.textures.push_back({std::move(name), index, sampler == 0xFFFFFF ? -1 : int32_t(sampler),
                                int32_t(packed & 0xFF)});
        break;
    }
    case 1:
        out.constantBufferBindings.push_back({std::move(name), index});
        break;
    case 2:
        out.buffers.push_back({std::move(name), index});
        break;
    default:
        break; // kinds of newer writers are read past
    }
    return true;
}

/// Reads one record; its keyword names are handed back, not registered: hostile data that fails later must
/// not take slots of the process-wide keyword table.
bool ReadRecord(RecordCursor& cursor, ParsedSubProgram& out, std::vector<std::string>& keywordNames)
{
    uint32_t magic = 0;
    if (!cursor.Word(magic) || magic != kShaderBinaryMagic || !cursor.Int(out.programType) || !cursor.Skip(3))
        return false;

    uint32_t keywordCount = 0;
    if (!cursor.Word(keywordCount))
        return false;
    std::string name;
    // The count is not used to reserve memory. Each name takes at least its 4-byte length word, so
    // an inflated count fails once the bytes run out.
    for (uint32_t k = 0; k < keywordCount; ++k)
    {
        if (!cursor.String(name))
            return false;
        keywordNames.push_back(name);
    }

    uint32_t codeSize = 0;
    if (!cursor.Word(codeSize))
        return false;
    const uint8_t* code = cursor.Bytes(codeSize);
    // The code is copied, so the result does not depend on the blob staying in memory.
    if (code == nullptr || !out.code.assign(code, code + codeSize))
        return false;

    uint32_t extraSources = 0, bindingCount = 0;
    if (!cursor.Word(extraSources) || !cursor.Word(bindingCount))
        return false;
    for (uint32_t b = 0; b < bindingCount; ++b)
    {
        int32_t source = 0, target = 0;
        if (!cursor.Int(source) || !cursor.Int(target) || !out.bindings.Bind(source, target))
            return false;
    }
    // Adds sources beyond those of the bindings: a binding of source 1 sets mask 2, and extra
    // sources of 5 make it 7.
    out.bindings.sourceMask |= extraSources;

    uint32_t groupCount = 0;
    if (!cursor.Word(groupCount))
        return false;
    for (uint32_t g = 0; g < groupCount; ++g)
    {
        int32_t size = 0;
        uint32_t parameterCount = 0;
        if (!cursor.String(name) || !cursor.Int(size))
            return false;
        // Group 0 holds the parameters outside any constant buffer, so its name and size are
        // dropped; three groups give two buffers. The buffer must be added before its parameters
        // are read, because ReadParameter appends to the last one.
        if (g >= 1)
            out.constantBuffers.push_back({name, {}, {}, size});
        if (!cursor.Word(parameterCount))
            return false;
        for (uint32_t p = 0; p < parameterCount; ++p)
            if (!ReadParameter(cursor, out))
                return false;
    }

    uint32_t resourceCount = 0;
    if (!cursor.Word(resourceCount))
        return false;
    for (uint32_t r = 0; r < resourceCount; ++r)
        if (!ReadResource(cursor, out))
            return false;
    return true;
}
} // namespace

int32_t GetBinarySubProgramType(const uint8_t* begin, const uint8_t* end)
{
    // The order of the tests matters: the range is known to hold two words before either is
    // loaded.
    if (begin == nullptr || end < begin || end - begin < 8 || LoadWord(begin) != kShaderBinaryMagic)
        return 0;
    return int32_t(LoadWord(begin + 4));
}

ParsedSubProgram* ReadBinarySubProgram(const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return nullptr;
    // Owned here so that a failed read frees the partial description; release hands it to the
    // caller only on success.
    std::unique_ptr<ParsedSubProgram> out(new ParsedSubProgram());
    RecordCursor cursor(begin, end);
    std::vector<std::string> keywordNames;
    if (!ReadRecord(cursor, *out, keywordNames))
        return nullptr;
    // The record is whole: only now are its keywords registered.
    for (const std::string& keyword : keywordNames)
        out->keywords.Enable(GetOrCreateShaderKeyword(keyword.c_str()));
    return out.release();
}

bool LocateBinarySubProgram(const uint8_t* blob, size_t blobSize, uint32_t index, const uint8_t*& begin,
                            const uint8_t*& end)
{
    if (blob == nullptr || blobSize < 4)
        return false;
    // Widened to 64 bits so that count * 8 cannot wrap. With 2 records the table ends at 4 + 16 =
    // 20, and the entry of record 1 starts at 12.
    const uint64_t count = LoadWord(blob);
    if (index >= count || 4 + count * 8 > blobSize)
        return false;
    const uint8_t* entry = blob + 4 + size_t(index) * 8;
    const uint64_t offset = LoadWord(entry);
    const uint64_t size = LoadWord(entry + 4);
    // Offsets count from the start of the blob, not from the end of the table. A size of 0 passes
    // here, and the resulting empty range is then refused by the reader for lack of a magic.
    if (offset + size > blobSize)
        return false;
    begin = blob + offset;
    end = begin + size;
    return true;
}

ParsedSubProgram* LoadBinarySubProgram(const uint8_t* blob, size_t blobSize, int32_t index, const char* shaderName)
{
    const char* name = shaderName != nullptr && shaderName[0] != '\0' ? shaderName : "<unknown shader>";
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // A negative index is rejected before the cast, which would otherwise turn it into a large
    // unsigned number.
    if (index < 0 || !LocateBinarySubProgram(blob, blobSize, uint32_t(index), begin, end))
    {
        ErrorString(FormatString("Failed to find expected binary shader data in '%s'.", name));
        return nullptr;
    }
    ParsedSubProgram* parsed = ReadBinarySubProgram(begin, end);
    if (parsed == nullptr)
        ErrorString(FormatString("Failed to load GpuProgram from binary shader data in '%s'.", name));
    return parsed;
}
