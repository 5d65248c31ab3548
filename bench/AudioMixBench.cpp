// The audio kit beside bare loops: 32 voices of 22050 Hz 16-bit PCM resampled to 48000 Hz with volume and pan
// for 10 s of output, the same resample-and-add as a plain loop; a 4 s Vorbis chord decoded through the kit
// and through vorbisfile's ov_read into the same buffer; one update with 512 virtual voices, 32 of them real; the
// worst and the mean block of a streamed voice that loops, seeks and goes virtual, beside a plain ring read by a
// plain loop and beside a fixed chain of arithmetic timed the same way (what the machine itself adds to a block).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ogg/ogg.h>
#include <sched.h>
#include <sys/resource.h>
#include <vector>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include "Platform/AudioKit/Bank/VorbisSetups.h"
#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/System.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

namespace
{
constexpr int kVoices = 32;
constexpr int kOutputRate = 48000;
constexpr int kSourceRate = 22050;
constexpr int kSeconds = 10;

// Interleaved 16-bit samples of a three-note chord, the same in every channel. The amplitudes add
// up to 2.0 at most, so a sample stays within 12000 and the cast cannot overflow.
std::vector<int16_t> MixTone(size_t frames, int channels, double frequency, double rate)
{
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double t = double(i) / rate;
            const double v = std::sin(2 * M_PI * frequency * t) + 0.6 * std::sin(2 * M_PI * frequency * 1.25 * t) +
                             0.4 * std::sin(2 * M_PI * frequency * 1.5 * t);
            out[i * size_t(channels) + size_t(c)] = int16_t(6000.0 * v);
        }
    return out;
}

// Makes a system with realVoices mixed voices out of virtualVoices playable ones. Everything is
// set between creation and init, and the caller releases the result.
AudioKit::System* PulledKit(int realVoices, int virtualVoices, AudioKit::OUTPUTTYPE output)
{
    AudioKit::System* system = nullptr;
    AudioKit::System_Create(&system);
    system->setOutput(output);
    // One update a second, so each update call stands for one second of output. BM_KitMix32Voices
    // relies on this when it calls update kSeconds times for 10 s.
    system->setOutputFrameRate(1);
    system->setSoftwareFormat(kOutputRate, AudioKit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
    system->setSoftwareChannels(realVoices);
    system->init(virtualVoices, 0, nullptr);
    return system;
}

// Opens a bank that lies in memory. The name argument then carries the data pointer, so the length
// has to come through info. The callers keep the bank vector alive until they have released the
// sound.
AudioKit::Sound* BankSound(AudioKit::System& system, const std::vector<uint8_t>& bank, AudioKit::MODE mode)
{
    AudioKit::CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    AudioKit::Sound* sound = nullptr;
    system.createSound(reinterpret_cast<const char*>(bank.data()), mode | AudioKit::AUDIOKIT_OPENMEMORY, &info, &sound);
    return sound;
}

// Only the updates are timed. The voices start once before the loop and, as the sound loops, keep
// playing through all iterations.
void BM_KitMix32Voices(benchmark::State& state)
{
    AudioKit::System* system = PulledKit(kVoices, 512, AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    const std::vector<int16_t> pcm = MixTone(kSourceRate, 1, 220, kSourceRate);
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(pcm, 1, kSourceRate)});
    AudioKit::Sound* sound = BankSound(*system, bank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESAMPLE);
    for (int i = 0; i < kVoices; ++i)
    {
        AudioKit::Channel* channel = nullptr;
        system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, sound, false, &channel);
        // Each voice gets its own gain and place: volume rises from 0.50 to 0.81 and pan from -1
        // to 1 over the 32 voices. BM_BareMix32Voices uses the same formulas, so change both
        // together.
        channel->setVolume(0.5f + 0.01f * float(i));
        channel->setPan(-1.0f + 2.0f * float(i) / float(kVoices - 1));
    }
    for (auto _ : state)
        for (int s = 0; s < kSeconds; ++s)
            system->update();
    state.counters["output_s"] = double(kSeconds);
    sound->release();
    system->release();
}
BENCHMARK(BM_KitMix32Voices)->Unit(benchmark::kMillisecond);

void BM_BareMix32Voices(benchmark::State& state)
{
    const std::vector<int16_t> pcm16 = MixTone(kSourceRate, 1, 220, kSourceRate);
    std::vector<float> pcm(pcm16.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = float(pcm16[i]) / 32768.0f;
    const size_t frames = size_t(kOutputRate) * kSeconds;
    std::vector<float> out(size_t(kOutputRate) * 2);
    // Source frames per output frame: 22050 / 48000 = 0.459375.
    const double step = double(kSourceRate) / double(kOutputRate);
    // Kept outside the timing loop, so each voice goes on where the last block left it, as the
    // kit's looping voices do.
    std::vector<double> positions(kVoices, 0.0);
    for (auto _ : state)
    {
        for (size_t block = 0; block < frames; block += size_t(kOutputRate))
        {
            // The voices are added into the buffer, so it must start each one-second block at
            // zero.
            std::memset(out.data(), 0, out.size() * sizeof(float));
            for (int v = 0; v < kVoices; ++v)
            {
                const float volume = 0.5f + 0.01f * float(v);
                const float pan = -1.0f + 2.0f * float(v) / float(kVoices - 1);
                // Panning lowers only the far side: pan -1 gives the left the full volume and the
                // right none, pan 0 gives both the full volume, and pan 0.5 gives the left half.
                const float left = volume * std::min(1.0f, 1.0f - pan), right = volume * std::min(1.0f, 1.0f + pan);
                double position = positions[size_t(v)];
                const size_t last = pcm.size() - 1;
                for (size_t i = 0; i < size_t(kOutputRate); ++i)
                {
                    // One subtraction is enough to wrap, because a step is shorter than one source
                    // frame. It keeps index inside pcm.
                    if (position >= double(last + 1))
                        position -= double(last + 1);
                    const size_t index = size_t(position);
                    const float frac = float(position - double(index));
                    // The neighbour of the last sample is the first one, so the loop point is
                    // interpolated too: position 22049.5 lies halfway between pcm[22049] and
                    // pcm[0].
                    const float a = pcm[index], b = pcm[index < last ? index + 1 : 0];
                    const float s = a + (b - a) * frac;
                    out[2 * i] += s * left;
                    out[2 * i + 1] += s * right;
                    position += step;
                }
                positions[size_t(v)] = position;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_BareMix32Voices)->Unit(benchmark::kMillisecond);

// One piece of music in the two forms the decoders take: packets for a sound bank and a complete
// Ogg stream. Both use the same quality, rate and channel count.
struct EncodedMusic
{
    SoundBankWriter::EncodedSample sample;
    std::vector<unsigned char> ogg;
};

/// The same 4 s chord as bank packets and as an Ogg stream for vorbisfile.
const EncodedMusic& Music()
{
    // Encoded on the first call only and kept until exit, so the decoder sources and OggMemory may
    // point into it. The benchmarks call Music before their timing loops, which keeps the encoding
    // out of the results.
    static EncodedMusic music = [] {
        EncodedMusic m;
        const std::vector<int16_t> pcm = MixTone(44100 * 4, 2, 261.6, 44100);
        SoundBankWriter::EncodeVorbis(pcm, 2, 44100, 0.4f, m.sample);
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 2, 44100, 0.4f);
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_block block;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_state stream;
        ogg_stream_init(&stream, 1);
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
        ogg_stream_packetin(&stream, &h1);
        ogg_stream_packetin(&stream, &h2);
        ogg_stream_packetin(&stream, &h3);
        ogg_page page;
        // Appends finished pages to m.ogg. With all set, it forces out whatever is waiting.
        // Otherwise it takes only the pages libogg considers full enough, which keeps the page
        // overhead low.
        auto flush = [&](bool all) {
            while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
            {
                m.ogg.insert(m.ogg.end(), page.header, page.header + page.header_len);
                m.ogg.insert(m.ogg.end(), page.body, page.body + page.body_len);
            }
        };
        // Vorbis in Ogg requires the audio to begin on a new page, so the three header packets are
        // forced out before any audio packet goes in.
        flush(true);
        const size_t frames = pcm.size() / 2;
        for (size_t at = 0; at <= frames; at += 1024)
        {
            const size_t n = std::min<size_t>(1024, frames - at);
            if (n == 0)
                vorbis_analysis_wrote(&dsp, 0);
            else
            {
                // libvorbis takes one float array per channel in the range -1 to 1, so the
                // interleaved 16-bit samples are split up and scaled here.
                float** buffer = vorbis_analysis_buffer(&dsp, int(n));
                for (size_t i = 0; i < n; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer[c][i] = float(pcm[(at + i) * 2 + size_t(c)]) / 32768.0f;
                vorbis_analysis_wrote(&dsp, int(n));
            }
            // Each written piece may complete no block, one or several, so both loops drain all
            // that is ready. The packets come from the bitrate manager, which is why
            // vorbis_analysis gets no packet to fill.
            while (vorbis_analysis_blockout(&dsp, &block) == 1)
            {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                {
                    ogg_stream_packetin(&stream, &packet);
                    flush(false);
                }
            }
            if (n == 0)
                break;
        }
        // Forces out the last packets, which may not have filled a page.
        flush(true);
        // Torn down in reverse order of set-up: the block refers to the dsp state and the dsp
        // state to info, so info is cleared last.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return m;
    }();
    return music;
}

// Decodes the whole piece from bank packets in each iteration. Creating the decoder is timed as
// well, just as opening the stream is in BM_VorbisfileDecodeMusic.
void BM_KitDecodeMusic(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    // The encoded sample names its Vorbis headers by checksum alone. The identification and setup
    // headers themselves come from the table looked up here.
    const AudioKit::VorbisSetup* setup = AudioKit::FindVorbisSetup(music.sample.vorbisSetupCRC);
    AudioKit::DecoderSource source;
    // The same codec number that BM_KitStreamedVoiceBlocks passes to WriteBank for this sample.
    source.codec = 15;
    source.data = music.sample.data.data();
    source.size = music.sample.data.size();
    source.channels = 2;
    source.frequency = 44100;
    source.lengthFrames = music.sample.lengthFrames;
    source.identification = setup->identification.data();
    source.identificationSize = setup->identification.size();
    source.setup = setup->setup.data();
    source.setupSize = setup->setup.size();
    std::vector<float> buffer(4096 * 2);
    for (auto _ : state)
    {
        auto decoder = AudioKit::CreateDecoder(source);
        size_t frames = 0;
        // Read counts in frames, so 4096 stereo frames fill the 8192 floats of the buffer. A
        // result of 0 ends the piece.
        while (unsigned got = decoder->Read(buffer.data(), 4096))
            frames += got;
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_KitDecodeMusic)->Unit(benchmark::kMillisecond);

// A read position in an Ogg stream it does not own. at never passes the size of bytes, which keeps
// the subtraction in OggRead from wrapping.
struct OggMemory
{
    const std::vector<unsigned char>* bytes;
    size_t at;
};

// Stands in for fread: copies what is left, up to the request, and returns the number of whole
// items. At the end of the data it returns 0, which vorbisfile takes as the end of the file.
size_t OggRead(void* out, size_t size, size_t count, void* source)
{
    OggMemory* m = static_cast<OggMemory*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size != 0 ? n / size : 0;
}

/// Opens vorbisfile on the Ogg stream from its start.
void OpenOgg(OggMemory& memory, OggVorbis_File& file)
{
    memory.at = 0;
    // Without a seek function vorbisfile treats the source as a plain stream, so going back to the
    // start means clearing the file and opening it again. Without a close function ov_clear leaves
    // memory alone. The file keeps a pointer to memory, which must therefore outlive it.
    ov_callbacks callbacks{&OggRead, nullptr, nullptr, nullptr};
    ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
}

void BM_VorbisfileDecodeMusic(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    std::vector<float> buffer(4096 * 2);
    for (auto _ : state)
    {
        OggMemory memory{&music.ogg, 0};
        OggVorbis_File file;
        OpenOgg(memory, file);
        int section = 0;
        size_t bytes = 0;
        // Asks for little-endian, signed 16-bit samples, the float buffer serving only as storage
        // of equal size in bytes. A call may return far less than the buffer holds, so the loop
        // runs until 0, the end, or a negative error.
        while (long got = ov_read(&file, reinterpret_cast<char*>(buffer.data()), int(buffer.size() * sizeof(float)), 0, 2, 1, &section))
        {
            if (got < 0)
                break;
            bytes += size_t(got);
        }
        ov_clear(&file);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_VorbisfileDecodeMusic)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread alone, so both readings of a pair must come from the same thread.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// Counts the interrupts the CPU the thread runs on took, from /proc/interrupts (-1 where it cannot be read):
/// a thread's own time includes the time its CPU spent in the interrupts that came during it.
class CpuInterrupts
{
public:
    // The file stays open and is rewound for each count, which saves opening it around every timed
    // block. A failed open leaves a null pointer that Count answers with -1.
    CpuInterrupts() : m_File(std::fopen("/proc/interrupts", "r")) { m_Text.resize(1 << 16); }
    ~CpuInterrupts()
    {
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    CpuInterrupts(const CpuInterrupts&) = delete;
    CpuInterrupts& operator=(const CpuInterrupts&) = delete;

    // Sums the column of one CPU over all interrupt sources. The counts run from system start, so
    // only the difference of two calls says anything about a block.
    long Count(int cpu)
    {
        if (m_File == nullptr || cpu < 0)
            return -1;
        // Drops the buffered text as well as going back to the start, so the next read gets fresh
        // counts from the kernel.
        std::rewind(m_File);
        // One byte is held back for the terminator, which strchr and strtol need to stop inside
        // the buffer.
        const size_t size = std::fread(m_Text.data(), 1, m_Text.size() - 1, m_File);
        m_Text[size] = 0;
        // The first line names the CPUs; every other line counts one source for each of them, then names it.
        const char* at = std::strchr(m_Text.data(), '\n');
        long total = 0;
        // at stands on a line end here, and the increment moves it to the next line. A zero there
        // is the end of the text.
        while (at != nullptr && *++at != 0)
        {
            const char* colon = std::strchr(at, ':');
            const char* end = std::strchr(at, '\n');
            // A line without a colon of its own is not a counter line, so counting stops there.
            if (colon == nullptr || (end != nullptr && colon > end))
                break;
            char* field = const_cast<char*>(colon + 1);
            // Reads column by column up to the wanted one: for cpu 1, "LOC: 10 20 30" adds 20.
            // Lines with fewer numbers end at the first text that is not a number and add nothing.
            for (int c = 0; c <= cpu; ++c)
            {
                char* next = nullptr;
                const long value = std::strtol(field, &next, 10);
                if (next == field)
                    break;
                if (c == cpu)
                    total += value;
                field = next;
            }
            at = end;
        }
        return total;
    }

private:
    std::FILE* m_File;
    std::vector<char> m_Text;
};

/// One timed block: its wall and thread times, and what the system did to the thread meanwhile.
struct BlockTiming
{
    double wall = 0.0;
    double cpu = 0.0;
    long faults = 0;
    long involuntarySwitches = 0;
    /// Interrupts on the block's CPU during it (-1: unknown, or the thread moved to another CPU).
    long interrupts = 0;
};

/// Times blocks, and keeps the sums of all of them.
class BlockTimer
{
public:
    // The readings are nested around the block: resource usage outermost, then interrupts, wall
    // time and thread time innermost. The slow read of /proc/interrupts thus stays out of both
    // times, while an interrupt or fault that hits the bookkeeping still marks the block as
    // disturbed.
    template <class Block> BlockTiming Time(Block&& block)
    {
        BlockTiming t;
        rusage usageBefore{};
        getrusage(RUSAGE_THREAD, &usageBefore);
        const int cpu = sched_getcpu();
        const long interruptsBefore = m_Interrupts.Count(cpu);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadSeconds();
        block();
        t.cpu = ThreadSeconds() - cpuStart;
        t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long interruptsAfter = m_Interrupts.Count(cpu);
        rusage usageAfter{};
        getrusage(RUSAGE_THREAD, &usageAfter);
        // The two counts belong to one CPU, so their difference means something only if the thread
        // is still on it.
        t.interrupts = interruptsBefore >= 0 && sched_getcpu() == cpu ? interruptsAfter - interruptsBefore : -1;
        // Minor and major page faults together.
        t.faults = usageAfter.ru_minflt - usageBefore.ru_minflt + usageAfter.ru_majflt - usageBefore.ru_majflt;
        t.involuntarySwitches = usageAfter.ru_nivcsw - usageBefore.ru_nivcsw;
        ++m_Blocks;
        // Stored after all readings are done, so a growing vector does not show up in this block's
        // numbers.
        m_CpuTimes.push_back(t.cpu);
        m_Wall += t.wall;
        m_Cpu += t.cpu;
        m_WorstWall = std::max(m_WorstWall, t.wall);
        m_WorstCpu = std::max(m_WorstCpu, t.cpu);
        // Interrupts of -1 fail this test too, so a block with an unknown count never enters the
        // undisturbed worst. If no block passes, the value stays 0.
        if (t.interrupts == 0 && t.faults == 0 && t.involuntarySwitches == 0)
            m_WorstCpuUndisturbed = std::max(m_WorstCpuUndisturbed, t.cpu);
        return t;
    }
    // The lower bound of 1 gives 0 instead of a division by zero when nothing was timed.
    double MeanCpu() const { return m_Cpu / double(std::max<int64_t>(m_Blocks, 1)); }
    /// The worst and mean block times as counters; the undisturbed worst leaves out the blocks that took an
    /// interrupt, a page fault or a preemption.
    void SetCounters(benchmark::State& state) const
    {
        const double mean = m_Wall / double(std::max<int64_t>(m_Blocks, 1));
        state.counters["mean_block_ms"] = mean * 1000.0;
        state.counters["worst_block_ms"] = m_WorstWall * 1000.0;
        // The thread's own time leaves out the time the machine gave other threads during a block.
        state.counters["cpu_mean_block_ms"] = MeanCpu() * 1000.0;
        state.counters["cpu_worst_block_ms"] = m_WorstCpu * 1000.0;
        state.counters["cpu_worst_undisturbed_ms"] = m_WorstCpuUndisturbed * 1000.0;
        // The hundredth slowest block in ten thousand, and the tenth slowest.
        std::vector<double> sorted = m_CpuTimes;
        std::sort(sorted.begin(), sorted.end());
        if (!sorted.empty())
        {
            // Integer division keeps both indexes below the size for any non-empty list. With 8436
            // blocks they are 8351 and 8427, leaving 84 and 8 blocks beyond them.
            state.counters["cpu_p99_block_ms"] = sorted[sorted.size() * 99 / 100] * 1000.0;
            state.counters["cpu_p999_block_ms"] = sorted[sorted.size() * 999 / 1000] * 1000.0;
        }
        // Compares wall times, so time the thread spent preempted counts here. The floor avoids a
        // division by zero.
        state.counters["worst_over_mean"] = m_WorstWall / std::max(mean, 1e-12);
    }

private:
    CpuInterrupts m_Interrupts;
    std::vector<double> m_CpuTimes;
    int64_t m_Blocks = 0;
    double m_Wall = 0.0, m_Cpu = 0.0, m_WorstWall = 0.0, m_WorstCpu = 0.0, m_WorstCpuUndisturbed = 0.0;
};

/// The slowest blocks by thread time first, at most ten, after a line on the blocks that took interrupts.
template <class Record> std::vector<Record> SlowestBlocks(std::vector<Record> records, const char* name, double cpuMean)
{
    long interrupted = 0, unknown = 0;
    double interruptedTime = 0.0;
    for (const Record& r : records)
    {
        unknown += r.time.interrupts < 0 ? 1 : 0;
        if (r.time.interrupts > 0)
        {
            ++interrupted;
            interruptedTime += r.time.cpu;
        }
    }
    std::printf("slowest %s blocks (thread time; mean %.1f us; %ld blocks took interrupts, %.1f us on average; "
                "%ld moved CPU):\n",
                name, cpuMean * 1e6, interrupted, interrupted > 0 ? interruptedTime / double(interrupted) * 1e6 : 0.0,
                unknown);
    const size_t shown = std::min<size_t>(10, records.size());
    // Sorts only the part that is kept; the order of the remaining records does not matter, as
    // resize drops them.
    std::partial_sort(records.begin(), records.begin() + ptrdiff_t(shown), records.end(),
                      [](const Record& x, const Record& y) { return x.time.cpu > y.time.cpu; });
    records.resize(shown);
    return records;
}

void PrintTiming(const BlockTiming& t)
{
    std::printf("cpu %5.1f us wall %5.1f us, faults %ld, preempted %ld, interrupts %ld", t.cpu * 1e6, t.wall * 1e6,
                t.faults, t.involuntarySwitches, t.interrupts);
}

/// What one block of the streamed voice did, beside its times.
struct StreamBlockRecord
{
    BlockTiming time;
    int iteration = 0;
    int block = 0;
    uint64_t cursorBefore = 0;
    uint64_t cursorAfter = 0;
    uint64_t filled = 0;
    unsigned positionBefore = 0;
    unsigned positionAfter = 0;
    bool seek = false;
    bool virtualBefore = false;
    bool virtualAfter = false;
};

/// The ring read position of the voice's ring (its play index) and the frames decoded into it so far.
void RingState(const AudioKit::Channel& channel, uint64_t& cursor, uint64_t& written)
{
    const AudioKit::StreamRing* ring = channel.GetStream();
    cursor = ring != nullptr ? uint64_t(ring->m_Cursor) : 0;
    written = ring != nullptr ? ring->Written() : 0;
}

constexpr unsigned kStreamBlock = 1024;
// 2880000 frames / 1024, rounded down to 2812 blocks, so a run is just under 60 s.
constexpr int kStreamBlocks = 60 * kOutputRate / int(kStreamBlock);

/// A streamed voice over 60 s of 1024-frame blocks: the 4 s Vorbis chord loops, seeks twice and goes virtual for
/// 5 s behind a more important voice. Its rings are topped up between the blocks, as the stream thread does;
/// only the blocks are timed: the worst block beside the mean. The slowest blocks are printed with what
/// happened in them (ring position, frames decoded before them, wrap, seek, virtual change) and to the thread
/// (page faults, preemptions, interrupts on its CPU).
void BM_KitStreamedVoiceBlocks(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    // With a single real voice, any more important voice pushes the streamed one out. The virtual
    // phase depends on this.
    AudioKit::System* system = PulledKit(1, 8, AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    const std::vector<uint8_t> streamBank = SoundBankWriter::WriteBank(15, {music.sample});
    const std::vector<int16_t> pcm = MixTone(kSourceRate, 1, 220, kSourceRate);
    const std::vector<uint8_t> shortBank = SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(pcm, 1, kSourceRate)});
    AudioKit::Sound* stream =
        BankSound(*system, streamBank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESTREAM);
    AudioKit::Sound* other =
        BankSound(*system, shortBank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESAMPLE);
    std::vector<float> out(kStreamBlock * 2);
    BlockTimer timer;
    std::vector<StreamBlockRecord> records;
    // Room for all blocks of all iterations, 3 * 2812 = 8436 records, so storing one does not move
    // the list between timed blocks.
    records.reserve(size_t(kStreamBlocks) * size_t(state.max_iterations));
    int iteration = 0;
    for (auto _ : state)
    {
        AudioKit::Channel* streamed = nullptr;
        system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, stream, false, &streamed);
        AudioKit::Channel* interrupting = nullptr;
        for (int b = 0; b < kStreamBlocks; ++b)
        {
            StreamBlockRecord r;
            r.iteration = iteration;
            r.block = b;
            // Blocks 468 and 1406, before and after the virtual phase. The targets come to frames
            // 63636 and 92462, both inside the 176400 frames of the chord.
            if (b == kStreamBlocks / 6 || b == kStreamBlocks / 2)
            {
                streamed->setPosition(unsigned(b * 777 % 100000), AudioKit::AUDIOKIT_TIMEUNIT_PCM);
                r.seek = true;
            }
            if (b == kStreamBlocks / 3)
            {
                // Started paused, so that it has its priority before it competes for the only real
                // voice at block 937.
                system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, other, true, &interrupting);
                interrupting->setPriority(0);
                interrupting->setPaused(false);
            }
            // 234 blocks later, at block 1171. The pointer is set by then, as the same loop
            // started the voice at an earlier block.
            if (b == kStreamBlocks / 3 + 5 * kOutputRate / int(kStreamBlock))
                interrupting->stop();
            uint64_t writtenBefore = 0, writtenAfter = 0, cursor = 0;
            RingState(*streamed, cursor, writtenBefore);
            // Decoding happens here, outside the timer, so the block measures mixing from a full
            // ring.
            system->FillStreams(AudioKit::StreamRing::kCapacityFrames);
            RingState(*streamed, r.cursorBefore, writtenAfter);
            // A smaller count than before means that the ring was started anew, and then all of
            // its frames are new: 9000 before and 4096 after gives 4096.
            r.filled = writtenAfter >= writtenBefore ? writtenAfter - writtenBefore : writtenAfter;
            streamed->getPosition(&r.positionBefore, AudioKit::AUDIOKIT_TIMEUNIT_PCM);
            streamed->isVirtual(&r.virtualBefore);
            r.time = timer.Time([&] { system->MixBlock(out.data(), kStreamBlock); });
            RingState(*streamed, r.cursorAfter, writtenAfter);
            streamed->getPosition(&r.positionAfter, AudioKit::AUDIOKIT_TIMEUNIT_PCM);
            streamed->isVirtual(&r.virtualAfter);
            records.push_back(r);
            benchmark::DoNotOptimize(out.data());
        }
        streamed->stop();
        ++iteration;
    }
    timer.SetCounters(state);
    // The blocks by what happened in them: their mean and worst thread times.
    struct Kind
    {
        const char* name;
        int blocks = 0;
        double sum = 0.0, worst = 0.0;
    };
    Kind kinds[] = {{"plain"}, {"loop wrap"}, {"seek"}, {"virtual change"}, {"virtual"}};
    for (const StreamBlockRecord& r : records)
    {
        // The first match wins, and the order matters: a seek may move the position backwards too,
        // and would otherwise pass for a loop wrap. Only a backward step without a seek or a
        // virtual phase counts as a wrap.
        Kind& kind = r.seek                               ? kinds[2]
                     : r.virtualBefore != r.virtualAfter  ? kinds[3]
                     : r.virtualAfter                     ? kinds[4]
                     : r.positionAfter < r.positionBefore ? kinds[1]
                                                          : kinds[0];
        ++kind.blocks;
        kind.sum += r.time.cpu;
        kind.worst = std::max(kind.worst, r.time.cpu);
    }
    std::printf("streamed-voice blocks by kind (thread time):");
    for (const Kind& kind : kinds)
        std::printf(" %s %d, mean %.1f us, worst %.1f us;", kind.name, kind.blocks,
                    kind.blocks > 0 ? kind.sum / double(kind.blocks) * 1e6 : 0.0, kind.worst * 1e6);
    std::printf("\n");
    // records is moved away here, so the statistics by kind have to come first.
    for (const StreamBlockRecord& r : SlowestBlocks(std::move(records), "streamed-voice", timer.MeanCpu()))
    {
        const bool wrapped = !r.seek && r.positionAfter < r.positionBefore;
        std::printf("  run %d block %4d: ", r.iteration, r.block);
        PrintTiming(r.time);
        std::printf("; ring %llu..%llu (slot %llu), filled %llu%s%s%s%s\n", (unsigned long long)r.cursorBefore,
                    (unsigned long long)r.cursorAfter,
                    (unsigned long long)(r.cursorBefore % AudioKit::StreamRing::kCapacityFrames),
                    (unsigned long long)r.filled, wrapped ? ", loop wrap" : "", r.seek ? ", seek" : "",
                    r.virtualBefore != r.virtualAfter ? (r.virtualAfter ? ", goes virtual" : ", comes back") : "",
                    r.virtualAfter && r.virtualBefore ? ", virtual" : "");
    }
    // The sounds belong to the system, so they are released before it.
    stream->release();
    other->release();
    system->release();
}
// A fixed iteration count also stops the library from calling the function repeatedly to find one,
// which would print the block tables several times.
BENCHMARK(BM_KitStreamedVoiceBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The streamed voice's peer: vorbisfile decodes the same chord, looping, into a plain ring of the same size
/// ahead of a plain resample-and-add loop that reads the ring, timed per block as the kit's blocks are.
void BM_BareStreamedVoiceBlocks(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    constexpr size_t kRingFrames = AudioKit::StreamRing::kCapacityFrames;
    std::vector<float> ring(kRingFrames * 2);
    std::vector<float> out(kStreamBlock * 2);
    // 0.91875 source frames per output frame, so a block of 1024 uses up about 941 frames of the
    // ring.
    const double step = 44100.0 / double(kOutputRate);
    BlockTimer timer;
    struct Record
    {
        BlockTiming time;
        int iteration;
        int block;
        uint64_t cursor;
    };
    std::vector<Record> records;
    records.reserve(size_t(kStreamBlocks) * size_t(state.max_iterations));
    int iteration = 0;
    for (auto _ : state)
    {
        OggMemory memory{&music.ogg, 0};
        OggVorbis_File file;
        OpenOgg(memory, file);
        // written and cursor count frames from the start of the run and do not wrap. Only the ring
        // index is taken modulo kRingFrames, so their difference is the number of frames ready to
        // read.
        uint64_t written = 0;
        double cursor = 0.0;
        for (int b = 0; b < kStreamBlocks; ++b)
        {
            // Top the ring up, the chord starting again at its end.
            while (written - uint64_t(cursor) < kRingFrames)
            {
                float** pcm = nullptr;
                int section = 0;
                // Limited by the free space and by the distance to the end of the ring, so one
                // call never decodes across the end.
                const size_t room =
                    std::min(kRingFrames - (written - uint64_t(cursor)), kRingFrames - written % kRingFrames);
                const long got = ov_read_float(&file, &pcm, int(room), &section);
                // The end of the chord and an error are handled alike: the stream is opened anew
                // and the loop goes on with written unchanged, so the new start follows directly
                // on the old end.
                if (got <= 0)
                {
                    ov_clear(&file);
                    OpenOgg(memory, file);
                    continue;
                }
                for (long i = 0; i < got; ++i)
                {
                    float* frame = &ring[size_t((written + uint64_t(i)) % kRingFrames) * 2];
                    // ov_read_float hands out one array per channel from its own memory, valid
                    // until the next call, so the frames are interleaved into the ring at once.
                    frame[0] = pcm[0][i];
                    frame[1] = pcm[1][i];
                }
                written += uint64_t(got);
            }
            // Takes the cursor before the block, because the timed function moves it.
            Record r{{}, iteration, b, uint64_t(cursor)};
            r.time = timer.Time([&] {
                std::memset(out.data(), 0, out.size() * sizeof(float));
                double position = cursor;
                for (unsigned i = 0; i < kStreamBlock; ++i, position += step)
                {
                    const uint64_t index = uint64_t(position);
                    const float frac = float(position - double(index));
                    const float* a = &ring[size_t(index % kRingFrames) * 2];
                    // Interpolation reads one frame past the current one, so the ring must be
                    // decoded slightly further than the block's last position.
                    const float* n = &ring[size_t((index + 1) % kRingFrames) * 2];
                    out[2 * i] += (a[0] + (n[0] - a[0]) * frac) * 0.8f;
                    out[2 * i + 1] += (a[1] + (n[1] - a[1]) * frac) * 0.8f;
                }
                cursor = position;
                // Inside the timed function, so the mixing has to be finished before the clock is
                // read.
                benchmark::DoNotOptimize(out.data());
            });
            records.push_back(r);
        }
        // Matches the last OpenOgg of the run; the earlier ones were cleared before each
        // reopening.
        ov_clear(&file);
        ++iteration;
    }
    timer.SetCounters(state);
    for (const Record& r : SlowestBlocks(std::move(records), "bare streamed-voice", timer.MeanCpu()))
    {
        std::printf("  run %d block %4d: ", r.iteration, r.block);
        PrintTiming(r.time);
        std::printf("; ring %llu (slot %llu)\n", (unsigned long long)r.cursor,
                    (unsigned long long)(r.cursor % kRingFrames));
    }
}
BENCHMARK(BM_BareStreamedVoiceBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The machine's own spread of block times: a chain of dependent multiply-adds, the same instructions every
/// block and no memory, about as long as a block of the streamed voice, timed as its blocks are. Its worst
/// blocks beside its mean are what the machine adds to any block of that length.
void BM_FixedWorkBlocks(benchmark::State& state)
{
    BlockTimer timer;
    for (auto _ : state)
        for (int b = 0; b < kStreamBlocks; ++b)
            timer.Time([] {
                double x = 1.0;
                // Each step needs the result of the one before, so the chain cannot be run in
                // parallel or shortened. x only grows to about 1.0005, so no step meets an
                // overflow or a denormal number.
                for (int i = 0; i < 5000; ++i)
                    x = x * 1.0000001 + 1e-9;
                benchmark::DoNotOptimize(x);
            });
    timer.SetCounters(state);
}
BENCHMARK(BM_FixedWorkBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

// Gain falls with distance: 4 gives 0.25. Distances below 1 count as 1, which caps the gain at 1
// and avoids a division by zero.
float BenchRolloff(AudioKit::Channel*, float distance)
{
    return 1.0f / std::max(distance, 1.0f);
}

// Times the update alone, with no output device or file. All voices start before the loop and play
// a looping sound, so every iteration meets the same 512.
void BM_KitUpdate512VirtualVoices(benchmark::State& state)
{
    AudioKit::System* system = PulledKit(32, 512, AudioKit::AUDIOKIT_OUTPUTTYPE_NOSOUND);
    system->set3DRolloffCallback(&BenchRolloff);
    const std::vector<int16_t> pcm = MixTone(kSourceRate, 1, 220, kSourceRate);
    const std::vector<uint8_t> bank = SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(pcm, 1, kSourceRate)});
    AudioKit::Sound* sound = BankSound(*system, bank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_3D | AudioKit::AUDIOKIT_CREATESAMPLE);
    for (int i = 0; i < 512; ++i)
    {
        AudioKit::Channel* channel = nullptr;
        system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, sound, false, &channel);
        // Spreads the voices over a grid 23 wide, from (0, 0) to (5, 22) for voice 511. Their
        // differing distances give the rolloff different gains, so the voices are not all equally
        // loud.
        const AudioKit::VECTOR position{float(i % 23), 0.0f, float(i / 23)};
        channel->set3DAttributes(&position, nullptr);
    }
    for (auto _ : state)
        system->update();
    sound->release();
    system->release();
}
BENCHMARK(BM_KitUpdate512VirtualVoices)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
