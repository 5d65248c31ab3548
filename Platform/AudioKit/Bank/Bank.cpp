// The sound bank reader. Every length, offset and count read from the bank is checked against the block it
// lies in before it is used: a bank that points outside itself is refused as a bad file.
#include "Platform/AudioKit/Bank/Bank.h"

#include <cstring>

#include "Platform/AudioKit/Bank/VorbisSetups.h"

namespace AudioKit
{
namespace
{
// Assembles the value byte by byte, lowest first, so it works at any alignment and on any host
// byte order: bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t BankRead32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t BankRead64(const uint8_t* p)
{
    return uint64_t(BankRead32(p)) | uint64_t(BankRead32(p + 4)) << 32;
}

constexpr uint32_t kBankFrequencies[] = {4000, 8000, 11000, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
constexpr int kBankChannelCounts[] = {1, 2, 6, 8};

// Sizes are held in 64 bits although the bank stores 32, so the sums of blocks and offsets made
// from them cannot wrap before they are compared with the bank's length.
struct BankLayout
{
    uint64_t headerSize = 60;
    uint64_t sampleHeadersSize = 0;
    uint64_t nameTableSize = 0;
    uint64_t sampleDataSize = 0;
    uint32_t sampleCount = 0;
    uint32_t setupWord = 0;
};

// Leaves the sample with either an inline setup (vorbisSetupSize not 0) or just a CRC that the
// built-in table is known to hold. The chunk's form depends on setupWord: nonzero means it starts
// with the CRC, zero means a 16-byte head with the CRC at 4, a skip at 8 and a setup length at 12.
RESULT ReadVorbisChunk(const uint8_t* chunk, uint32_t size, uint64_t chunkOffset, uint32_t setupWord, BankSample& sample)
{
    if (setupWord != 0)
    {
        if (size < 4)
            return AUDIOKIT_ERR_FILE_BAD;
        sample.vorbisSetupCRC = BankRead32(chunk);
    }
    else
    {
        if (size < 16)
            return AUDIOKIT_ERR_FILE_BAD;
        sample.vorbisSetupCRC = BankRead32(chunk + 4);
        const uint64_t skip = BankRead32(chunk + 8);
        const uint64_t length = BankRead32(chunk + 12);
        // Both values are 64-bit here, so a huge skip or length cannot wrap round and pass the
        // test.
        if (16 + skip + length > size)
            return AUDIOKIT_ERR_FILE_BAD;
        if (length >= 1)
        {
            const uint8_t* setup = chunk + 16 + skip;
            // A Vorbis setup packet opens with the byte 5 and the word "vorbis", seven bytes in
            // all. The length is tested first so that the compare stays inside the chunk.
            if (length < 7 || setup[0] != 5 || std::memcmp(setup + 1, "vorbis", 6) != 0)
                return AUDIOKIT_ERR_FORMAT;
            // chunkOffset is where the chunk's payload starts in the bank, which makes the stored
            // offset relative to the bank, not to the chunk.
            sample.vorbisSetupOffset = chunkOffset + 16 + skip;
            sample.vorbisSetupSize = uint32_t(length);
            return AUDIOKIT_OK;
        }
    }
    // Reached when the bank carries only a CRC, including an inline length of 0. An unknown CRC
    // fails here, at load, and fails the whole bank.
    return FindVorbisSetup(sample.vorbisSetupCRC) != nullptr ? AUDIOKIT_OK : AUDIOKIT_ERR_INTERNAL;
}

/// Walks the chunks of one sample header from `at` to at most `end` (both relative to the bank).
RESULT ReadBankChunks(const uint8_t* data, uint64_t& at, uint64_t end, uint32_t setupWord, BankSample& sample,
                      bool& hasChannelOrder)
{
    // Each pass moves `at` on by at least the 4-byte chunk header and never past `end`, so the
    // walk finishes even on a damaged bank. On success `at` is left just after the last chunk,
    // where the next sample header begins.
    for (;;)
    {
        if (at + 4 > end)
            return AUDIOKIT_ERR_FILE_BAD;
        // Bit 0 says another chunk follows, bits 1 to 24 hold the payload size and bits 25 to 31
        // the type. For example 0x16000021 is type 11, 16 bytes, with more to come.
        const uint32_t header = BankRead32(data + at);
        const bool more = (header & 1) != 0;
        const uint32_t size = (header >> 1) & 0xFFFFFF;
        const uint32_t type = header >> 25;
        at += 4;
        if (at + size > end)
            return AUDIOKIT_ERR_FILE_BAD;
        const uint8_t* chunk = data + at;
        switch (type)
        {
        case 0:
            if (size != 4)
                return AUDIOKIT_ERR_INTERNAL;
            break;
        case 1:
            if (size != 1)
                return AUDIOKIT_ERR_INTERNAL;
            // Replaces the count taken from the sample header and may be any byte value; the
            // caller refuses 0 once the walk is done.
            sample.channels = chunk[0];
            break;
        case 2:
            if (size != 4)
                return AUDIOKIT_ERR_INTERNAL;
            sample.frequency = BankRead32(chunk);
            break;
        case 3:
            if (size != 8)
                return AUDIOKIT_ERR_INTERNAL;
            sample.hasLoop = true;
            sample.loopStart = BankRead32(chunk);
            sample.loopEnd = BankRead32(chunk + 4);
            break;
        case 4:
            if (size % 260 != 0)
                return AUDIOKIT_ERR_FILE_BAD;
            // Records are 260 bytes long and only the first four bytes of each are kept, so a
            // 520-byte chunk adds two sync points.
            for (uint32_t i = 0; i < size; i += 260)
                sample.syncPoints.push_back(BankRead32(chunk + i));
            break;
        case 5:
            if (size % 4 != 0)
                return AUDIOKIT_ERR_FILE_BAD;
            for (uint32_t i = 0; i < size; i += 4)
                sample.syncPoints.push_back(BankRead32(chunk + i));
            break;
        case 8:
            if (size != 1)
                return AUDIOKIT_ERR_INTERNAL;
            // The payload itself is not stored; its presence only stops the caller from giving the
            // sample a default channel mask.
            hasChannelOrder = true;
            break;
        case 11:
        {
            const RESULT result = ReadVorbisChunk(chunk, size, at, setupWord, sample);
            if (result != AUDIOKIT_OK)
                return result;
            break;
        }
        default:
            // An unlisted type is refused rather than skipped, although its size is known.
            return AUDIOKIT_ERR_FORMAT;
        }
        at += size;
        if (!more)
            return AUDIOKIT_OK;
    }
}

// The table opens with one 32-bit offset per sample, counted from the table's own start. The
// samples must already be resized, as their number decides how many offsets are read.
RESULT ReadBankNames(const uint8_t* table, uint64_t tableSize, Bank& bank)
{
    const uint64_t count = bank.samples.size();
    if (count * 4 > tableSize)
        return AUDIOKIT_ERR_FILE_BAD;
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t offset = BankRead32(table + i * 4);
        if (offset >= tableSize)
            return AUDIOKIT_ERR_FILE_BAD;
        // The search stops at the table's end, so a name without a terminator inside the table is
        // refused instead of being read beyond it.
        const void* end = std::memchr(table + offset, 0, size_t(tableSize - offset));
        if (end == nullptr)
            return AUDIOKIT_ERR_FILE_BAD;
        size_t length = size_t(static_cast<const uint8_t*>(end) - (table + offset));
        if (length > 256)
            length = 256;
        bank.samples[i].name.assign(reinterpret_cast<const char*>(table + offset), length);
    }
    return AUDIOKIT_OK;
}

// Fills the layout and the bank's version, codec and flags from the fixed header. The block sizes
// are checked against the bank's length before the sample count is checked against its block.
RESULT ReadBankLayout(const uint8_t* data, size_t size, BankLayout& layout, Bank& bank)
{
    if (size < 60 || std::memcmp(data, kBankMagic, 4) != 0)
        return AUDIOKIT_ERR_FORMAT;
    bank.version = BankRead32(data + 4);
    if (bank.version > 1)
        return AUDIOKIT_ERR_FORMAT;
    const int32_t count = int32_t(BankRead32(data + 8));
    layout.sampleHeadersSize = BankRead32(data + 12);
    layout.nameTableSize = BankRead32(data + 16);
    layout.sampleDataSize = BankRead32(data + 20);
    bank.codec = BankRead32(data + 24);
    layout.setupWord = BankRead32(data + 28);
    bank.flags = BankRead32(data + 32);
    const uint64_t blocks = layout.sampleHeadersSize + layout.nameTableSize + layout.sampleDataSize;
    if (bank.version == 0)
    {
        if (blocks + 60 > size)
            return AUDIOKIT_ERR_FILE_BAD;
        // A version-0 bank does not state its header size; it is what remains after the three
        // blocks. A 1064-byte bank whose blocks total 1000 has a 64-byte header. Other versions
        // keep the default of 60.
        layout.headerSize = size - blocks;
        if (layout.headerSize == 64)
        {
            if (size < 64)
                return AUDIOKIT_ERR_FILE_BAD;
            bank.flags = BankRead32(data + 32);
        }
    }
    else if (blocks + 60 > size)
    {
        return AUDIOKIT_ERR_FILE_BAD;
    }
    // The count is read as signed, so a value with the top bit set is refused here along with
    // zero.
    if (count <= 0)
        return AUDIOKIT_ERR_FILE_BAD;
    // Every sample header takes at least its 8-byte value, which bounds the count by the block's size.
    if (uint64_t(count) * 8 > layout.sampleHeadersSize)
        return AUDIOKIT_ERR_FILE_BAD;
    layout.sampleCount = uint32_t(count);
    return AUDIOKIT_OK;
}
} // namespace

RESULT ReadBank(const uint8_t* data, size_t size, MODE mode, Bank& bank)
{
    // Clears anything from an earlier read. After a failure the bank may hold part of what was
    // parsed, so callers must go by the result.
    bank = Bank();
    if (data == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    BankLayout layout;
    RESULT result = ReadBankLayout(data, size, layout, bank);
    if (result != AUDIOKIT_OK)
        return result;
    if ((bank.flags & 2) != 0 && (mode & (AUDIOKIT_SOFTWARE | AUDIOKIT_CREATESTREAM)) != 0)
        return AUDIOKIT_ERR_FORMAT;
    // This stands before the codec switch, so codecs 3 and 4 with this flag and mode report the
    // pointing error rather than a format error.
    if ((bank.flags & 1) != 0 && bank.codec >= 2 && bank.codec <= 5 && (mode & AUDIOKIT_OPENMEMORY_POINT) != 0)
        return AUDIOKIT_ERR_MEMORY_CANTPOINT;
    switch (bank.codec)
    {
    case kBankCodecPCM8:
    case kBankCodecPCM16:
    case kBankCodecPCMFloat:
    case kBankCodecIMAADPCM:
    case kBankCodecMPEG:
    case kBankCodecVorbis:
        break;
    default:
        return AUDIOKIT_ERR_FORMAT;
    }

    // The sample headers follow the 60 bytes read (or the 64-byte header of a version-0 bank).
    const uint64_t headersStart = layout.headerSize == 64 ? 64 : 60;
    const uint64_t headersEnd = headersStart + layout.sampleHeadersSize;
    const uint64_t namesStart = headersEnd;
    const uint64_t dataStart = layout.headerSize + layout.sampleHeadersSize + layout.nameTableSize;
    if (headersEnd + layout.nameTableSize > size || dataStart + layout.sampleDataSize > size)
        return AUDIOKIT_ERR_FILE_BAD;

    // The count was bounded by the header block's size in ReadBankLayout, so a false count cannot
    // force a huge allocation.
    bank.samples.resize(layout.sampleCount);
    uint64_t at = headersStart;
    for (uint32_t i = 0; i < layout.sampleCount; ++i)
    {
        BankSample& sample = bank.samples[i];
        if (at + 8 > headersEnd)
            return AUDIOKIT_ERR_FILE_BAD;
        // Bit 0 announces chunks, bits 1 to 4 the frequency code, bits 5 and 6 the channel code,
        // bits 7 to 33 the data offset in 32-byte units and the top 30 bits the length in frames.
        // A low part of 0xB0 means no chunks, 44100 Hz, two channels and offset 32.
        const uint64_t value = BankRead64(data + at);
        at += 8;
        const uint32_t frequencyCode = uint32_t(value >> 1) & 0xF;
        // Four bits reach 15 but the frequency table ends at index 10.
        if (frequencyCode > 10)
            return AUDIOKIT_ERR_INTERNAL;
        sample.frequency = kBankFrequencies[frequencyCode];
        sample.channels = kBankChannelCounts[(value >> 5) & 3];
        sample.dataOffset = ((value >> 7) & 0x7FFFFFF) * 32;
        sample.lengthFrames = value >> 34;
        bool hasChannelOrder = false;
        if ((value & 1) != 0)
        {
            result = ReadBankChunks(data, at, headersEnd, layout.setupWord, sample, hasChannelOrder);
            if (result != AUDIOKIT_OK)
                return result;
        }
        // Tested after the chunks because they can overwrite both values with zero.
        if (sample.channels <= 0 || sample.frequency == 0)
            return AUDIOKIT_ERR_FILE_BAD;
        if (!hasChannelOrder)
            sample.channelMask = sample.channels == 6 ? 0x3F : sample.channels == 4 ? 0x33 : 0;
        if ((mode & AUDIOKIT_CREATESTREAM) == 0 && (bank.codec == kBankCodecMPEG || bank.codec == 12) && sample.channels > 2)
            return AUDIOKIT_ERR_TOOMANYCHANNELS;
        // An empty or reversed loop becomes a loop over the whole sample: 1000 frames give 0 to
        // 999.
        if (sample.hasLoop && (sample.loopStart >= sample.loopEnd))
        {
            sample.loopStart = 0;
            sample.loopEnd = sample.lengthFrames > 0 ? uint32_t(sample.lengthFrames - 1) : 0;
        }
        if (uint32_t(sample.channels) > bank.maxChannels)
            bank.maxChannels = uint32_t(sample.channels);
    }

    // Data ranges: each sample runs to the next one's offset, the last to the end of the sample data.
    for (uint32_t i = 0; i < layout.sampleCount; ++i)
    {
        BankSample& sample = bank.samples[i];
        // The next offset is still relative to the sample data, because each sample is rebased
        // only in its own turn. Offsets 0 and 320 in 1000 bytes give sizes 320 and 680; equal
        // offsets give an empty sample, and a decreasing one is refused.
        const uint64_t end = i + 1 < layout.sampleCount ? bank.samples[i + 1].dataOffset : layout.sampleDataSize;
        if (sample.dataOffset > layout.sampleDataSize || end > layout.sampleDataSize || end < sample.dataOffset)
            return AUDIOKIT_ERR_FILE_BAD;
        sample.dataSize = end - sample.dataOffset;
        sample.dataOffset += dataStart;
    }

    // In low-memory mode the names stay empty and the table's contents are not checked.
    if (layout.nameTableSize != 0 && (mode & AUDIOKIT_LOWMEM) == 0)
    {
        result = ReadBankNames(data + namesStart, layout.nameTableSize, bank);
        if (result != AUDIOKIT_OK)
            return result;
    }
    return AUDIOKIT_OK;
}
} // namespace AudioKit
