// IMA ADPCM: per block and channel a 16-bit predictor and a step index, then 64 four-bit codes, low nibble
// first. Blocks of all channels of one 64-frame stretch lie side by side.
#include "Platform/AudioKit/Decoders/AdpcmDecoder.h"

namespace AudioKit
{
namespace
{
// Decodes IMA ADPCM to interleaved floats and encodes 16-bit samples to the same layout. `Read`
// walks the frames, has `DecodeBlock` expand a block only when the position enters one it does not
// hold, and copies from that buffer. Each block header carries the full predictor state, so `Seek`
// only has to move the position. The encoder runs the decoder's own step function, which keeps
// both sides on identical state.
constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Codes 0 to 3 mean a small change and shrink the step; 4 to 7 grow it. The second half repeats
// the first because bit 8 is only the sign.
constexpr int kImaIndexAdjust[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ImaState
{
    int predictor = 0;
    int index = 0;
};

// Rebuilds the difference from the code's bits as fractions of the step and then adapts the step.
// From a fresh state (step 7), code 6 gives 0 + 7 + 3 = 10, and the index rises by 6. `code` must
// be 0 to 15.
int ImaDecodeNibble(ImaState& state, int code)
{
    const int step = kImaSteps[state.index];
    int diff = step >> 3;
    if (code & 4)
        diff += step;
    if (code & 2)
        diff += step >> 1;
    if (code & 1)
        diff += step >> 2;
    state.predictor += (code & 8) ? -diff : diff;
    if (state.predictor > 32767)
        state.predictor = 32767;
    if (state.predictor < -32768)
        state.predictor = -32768;
    state.index += kImaIndexAdjust[code];
    // Both limits keep the index inside the 89-entry step table for the next call.
    if (state.index < 0)
        state.index = 0;
    if (state.index > 88)
        state.index = 88;
    return state.predictor;
}

// Picks the code by successive subtraction. For sample 10 in a fresh state, 10 reaches 7 (bit 4),
// the remaining 3 reaches 3 (bit 2), and 0 is left: code 6.
int ImaEncodeSample(ImaState& state, int sample)
{
    const int step = kImaSteps[state.index];
    int diff = sample - state.predictor;
    int code = 0;
    if (diff < 0)
    {
        code = 8;
        diff = -diff;
    }
    if (diff >= step)
    {
        code |= 4;
        diff -= step;
    }
    if (diff >= step >> 1)
    {
        code |= 2;
        diff -= step >> 1;
    }
    if (diff >= step >> 2)
        code |= 1;
    // Moves the state to what the decoder will reconstruct, not to the true sample, so coding
    // errors are corrected by later codes instead of piling up.
    ImaDecodeNibble(state, code);
    return code;
}
} // namespace

AdpcmDecoder::AdpcmDecoder(const uint8_t* data, size_t size, int channels, uint64_t lengthFrames)
    : m_Data(data), m_Channels(channels), m_Block(size_t(kAdpcmBlockFrames) * size_t(channels))
{
    // Counts only blocks complete for all channels; a cut-off tail is ignored. `channels` must be
    // at least 1. The data is not copied and must outlive the decoder.
    const uint64_t blocks = size / (uint64_t(kAdpcmBlockBytes) * uint64_t(channels));
    const uint64_t available = blocks * kAdpcmBlockFrames;
    // The shorter length wins: 100 frames claimed over a single block gives 64, while over two
    // blocks it gives 100 and hides the padding.
    m_Frames = lengthFrames < available ? lengthFrames : available;
}

void AdpcmDecoder::DecodeBlock(uint64_t block)
{
    const uint8_t* base = m_Data + size_t(block) * kAdpcmBlockBytes * size_t(m_Channels);
    for (int c = 0; c < m_Channels; ++c)
    {
        const uint8_t* p = base + size_t(c) * kAdpcmBlockBytes;
        ImaState state;
        state.predictor = int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
        // The header byte can hold up to 255, so it is limited before it indexes the step table.
        state.index = p[2] > 88 ? 88 : p[2];
        for (unsigned i = 0; i < kAdpcmBlockFrames; ++i)
        {
            const uint8_t byte = p[4 + i / 2];
            const int code = (i & 1) ? byte >> 4 : byte & 0xF;
            // Scales to -1 up to just below 1, and places channel `c` of frame `i` in interleaved
            // order.
            m_Block[size_t(i) * size_t(m_Channels) + size_t(c)] = float(ImaDecodeNibble(state, code)) * (1.0f / 32768.0f);
        }
    }
    m_DecodedBlock = block;
}

unsigned AdpcmDecoder::Read(float* out, unsigned frames)
{
    unsigned written = 0;
    while (written < frames && m_Position < m_Frames)
    {
        const uint64_t block = m_Position / kAdpcmBlockFrames;
        if (block != m_DecodedBlock)
            DecodeBlock(block);
        const unsigned inBlock = unsigned(m_Position % kAdpcmBlockFrames);
        // Each pass copies up to the nearest of three ends: the block, the request or the sound.
        // Reading 10 frames from position 60 takes 4 from block 0 and then 6 from block 1. At the
        // end of the sound the result is short, or 0.
        unsigned count = kAdpcmBlockFrames - inBlock;
        if (count > frames - written)
            count = frames - written;
        if (uint64_t(count) > m_Frames - m_Position)
            count = unsigned(m_Frames - m_Position);
        const size_t channels = size_t(m_Channels);
        for (size_t i = 0; i < size_t(count) * channels; ++i)
            out[size_t(written) * channels + i] = m_Block[size_t(inBlock) * channels + i];
        written += count;
        m_Position += count;
    }
    return written;
}

bool AdpcmDecoder::Seek(uint64_t frame)
{
    // The end itself is a valid target; the next `Read` then returns 0.
    if (frame > m_Frames)
        return false;
    m_Position = frame;
    return true;
}

std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, size_t frames, int channels)
{
    // Rounds up, so 65 frames take two blocks and no frames give an empty result.
    const size_t blocks = (frames + kAdpcmBlockFrames - 1) / kAdpcmBlockFrames;
    // The zero fill is needed because the codes are merged in with `|=`, two to a byte.
    std::vector<uint8_t> out(blocks * kAdpcmBlockBytes * size_t(channels), 0);
    // One state per channel, kept across blocks, so the step size stays adapted at block borders.
    std::vector<ImaState> states(static_cast<size_t>(channels), ImaState{});
    for (size_t b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < channels; ++c)
        {
            uint8_t* p = out.data() + (b * size_t(channels) + size_t(c)) * kAdpcmBlockBytes;
            ImaState& state = states[size_t(c)];
            // The header stores the state from before the block's first code, which is where
            // `DecodeBlock` starts.
            p[0] = uint8_t(state.predictor & 0xFF);
            p[1] = uint8_t((state.predictor >> 8) & 0xFF);
            p[2] = uint8_t(state.index);
            for (unsigned i = 0; i < kAdpcmBlockFrames; ++i)
            {
                const size_t frame = b * kAdpcmBlockFrames + i;
                // The last block is filled up with silence past the end of the input.
                const int sample = frame < frames ? samples[frame * size_t(channels) + size_t(c)] : 0;
                const int code = ImaEncodeSample(state, sample);
                p[4 + i / 2] |= uint8_t((i & 1) ? code << 4 : code);
            }
        }
    }
    return out;
}
} // namespace AudioKit
