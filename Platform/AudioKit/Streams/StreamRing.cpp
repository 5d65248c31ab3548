// Stream rings: decoding ahead in play order, the loop's wrap and seeks through the voice's own decoder.
#include "Platform/AudioKit/Streams/StreamRing.h"

#include <algorithm>

namespace AudioKit
{
StreamRing::StreamRing(std::unique_ptr<Decoder> decoder, int channels)
    : m_Decoder(std::move(decoder)), m_Channels(size_t(channels)), m_Frames(size_t(kCapacityFrames) * size_t(channels))
{
}

void StreamRing::RequestSeek(uint64_t frame)
{
    m_SeekFrame = frame;
    m_SeekPending.store(true, std::memory_order_release);
}

uint64_t StreamRing::Fill(const PlaySpan& span, uint64_t frames)
{
    // While a seek is pending the mixer reads nothing of the ring, its cursor included.
    if (m_SeekPending.load(std::memory_order_acquire))
    {
        m_Written.store(0, std::memory_order_relaxed);
        m_Consumed.store(0, std::memory_order_relaxed);
        m_Cursor = 0.0;
        m_StartFrame = std::min(m_SeekFrame, span.last + 1);
        m_DecoderFrame = m_StartFrame;
        m_DecoderEnded.store(!m_Decoder->Seek(m_DecoderFrame), std::memory_order_relaxed);
        m_SeekPending.store(false, std::memory_order_release);
    }
    uint64_t written = m_Written.load(std::memory_order_relaxed);
    uint64_t done = 0;
    while (done < frames && !m_DecoderEnded.load(std::memory_order_relaxed))
    {
        if (m_DecoderFrame > span.last)
        {
            // The loop comes round through the same decoder; a voice that does not loop has ended.
            if (!span.looping || !m_Decoder->Seek(span.loopStart))
            {
                m_DecoderEnded.store(true, std::memory_order_release);
                break;
            }
            m_DecoderFrame = span.loopStart;
        }
        const uint64_t free = kCapacityFrames - (written - m_Consumed.load(std::memory_order_acquire));
        const uint64_t contiguous = kCapacityFrames - written % kCapacityFrames;
        const uint64_t want = std::min({frames - done, free, contiguous, span.last + 1 - m_DecoderFrame});
        if (want == 0)
            break;
        const unsigned got = m_Decoder->Read(&m_Frames[size_t(written % kCapacityFrames) * m_Channels], unsigned(want));
        if (got == 0)
        {
            // The data ended before its stated length: the frames up to here are the sound.
            if (span.looping && m_DecoderFrame > span.loopStart && m_Decoder->Seek(span.loopStart))
            {
                m_DecoderFrame = span.loopStart;
                continue;
            }
            m_DecoderEnded.store(true, std::memory_order_release);
            break;
        }
        written += got;
        m_Written.store(written, std::memory_order_release);
        m_DecoderFrame += got;
        done += got;
    }
    return done;
}
} // namespace AudioKit
