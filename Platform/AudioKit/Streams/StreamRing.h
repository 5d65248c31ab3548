// A stream ring: the frames of a voice that decodes as it plays, decoded ahead (by the stream thread, or by
// the update of a pulled output) in the order they play, a loop's wrap included, so that the mixer only reads
// frames: it never decodes, seeks or allocates. One producer fills it at a time (the callers of the decoding
// side hold the system's fill lock) and the mixer reads it without a lock: the written and consumed counts
// and the seek flag are the hand-over between the two.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/Memory.h"

namespace AudioKit
{
/// The frames a voice plays through: a looping one wraps inside [loopStart, last], any other ends after last.
struct PlaySpan
{
    bool looping = false;
    uint64_t loopStart = 0;
    uint64_t last = 0;
};

class StreamRing : public KitAllocated<AUDIOKIT_MEMORY_STREAM_DECODE>
{
public:
    /// The frames a ring holds; a block of the mixer reads at most a few thousand.
    static constexpr uint64_t kCapacityFrames = 16384;
    /// The frames a voice's first fill decodes at once.
    static constexpr uint64_t kFirstFillFrames = 4096;

    StreamRing(std::unique_ptr<Decoder> decoder, int channels);

    // The decoding side (under the system's fill lock).
    /// The span the fills decode through, from the voice's sound and mode.
    const PlaySpan& Span() const { return m_Span; }
    void SetSpan(const PlaySpan& span) { m_Span = span; }
    /// Carries out a pending seek, then decodes up to `frames` more frames into the free part of the ring,
    /// wrapping round the span's loop; the frames decoded.
    uint64_t Fill(const PlaySpan& span, uint64_t frames);
    /// Starts the ring again at the sound's `frame` on the next fill (what was decoded is dropped). The mixer
    /// asks only while no seek is pending; until the fill carries it out the mixer reads nothing.
    void RequestSeek(uint64_t frame);
    bool SeekPending() const { return m_SeekPending.load(std::memory_order_acquire); }

    // The mixer's side: frames by their play index, from 0 at the last seek.
    /// The frame at the play index, or null when it is not decoded yet or past the end.
    const float* Frame(uint64_t index) const
    {
        const uint64_t written = m_Written.load(std::memory_order_acquire);
        return index < written && index + kCapacityFrames >= written ? &m_Frames[size_t(index % kCapacityFrames) * m_Channels]
                                                                    : nullptr;
    }
    /// Frames before the play index may be decoded over.
    void Consume(uint64_t index)
    {
        const uint64_t written = m_Written.load(std::memory_order_acquire);
        m_Consumed.store(index < written ? index : written, std::memory_order_release);
    }
    /// True once the sound's last frame (of a voice that does not loop) is decoded and the play index passed it.
    bool EndedAt(uint64_t index) const
    {
        // The end is published after the last frames: read it first.
        return m_DecoderEnded.load(std::memory_order_acquire) && index >= m_Written.load(std::memory_order_acquire);
    }
    uint64_t Written() const { return m_Written.load(std::memory_order_acquire); }
    /// The sound's frame at play index 0.
    uint64_t StartFrame() const { return m_StartFrame; }
    /// The mixer's fractional play position.
    double m_Cursor = 0.0;

private:
    std::unique_ptr<Decoder> m_Decoder;
    size_t m_Channels;
    StreamBuffer<float> m_Frames;
    PlaySpan m_Span;
    std::atomic<uint64_t> m_Written{0};
    std::atomic<uint64_t> m_Consumed{0};
    uint64_t m_StartFrame = 0;
    /// The sound's frame the decoder gives next.
    uint64_t m_DecoderFrame = 0;
    std::atomic<bool> m_DecoderEnded{false};
    std::atomic<bool> m_SeekPending{false};
    uint64_t m_SeekFrame = 0;
};
} // namespace AudioKit
