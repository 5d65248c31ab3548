// The audio kit beside bare loops: 32 voices of 22050 Hz 16-bit PCM resampled to 48000 Hz with volume and pan
// for 10 s of output, the same resample-and-add as a plain loop; a 4 s Vorbis chord decoded through the kit
// and through vorbisfile's ov_read into the same buffer; one update with 512 virtual voices, 32 of them real; the
// worst and the mean block of a streamed voice that loops, seeks and goes virtual.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ogg/ogg.h>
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

AudioKit::System* PulledKit(int realVoices, int virtualVoices, AudioKit::OUTPUTTYPE output)
{
    AudioKit::System* system = nullptr;
    AudioKit::System_Create(&system);
    system->setOutput(output);
    system->setOutputFrameRate(1);
    system->setSoftwareFormat(kOutputRate, AudioKit::AUDIOKIT_SOUND_FORMAT_PCMFLOAT, 0, 8, 1);
    system->setSoftwareChannels(realVoices);
    system->init(virtualVoices, 0, nullptr);
    return system;
}

AudioKit::Sound* BankSound(AudioKit::System& system, const std::vector<uint8_t>& bank, AudioKit::MODE mode)
{
    AudioKit::CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(bank.size());
    AudioKit::Sound* sound = nullptr;
    system.createSound(reinterpret_cast<const char*>(bank.data()), mode | AudioKit::AUDIOKIT_OPENMEMORY, &info, &sound);
    return sound;
}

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
    const double step = double(kSourceRate) / double(kOutputRate);
    std::vector<double> positions(kVoices, 0.0);
    for (auto _ : state)
    {
        for (size_t block = 0; block < frames; block += size_t(kOutputRate))
        {
            std::memset(out.data(), 0, out.size() * sizeof(float));
            for (int v = 0; v < kVoices; ++v)
            {
                const float volume = 0.5f + 0.01f * float(v);
                const float pan = -1.0f + 2.0f * float(v) / float(kVoices - 1);
                const float left = volume * std::min(1.0f, 1.0f - pan), right = volume * std::min(1.0f, 1.0f + pan);
                double position = positions[size_t(v)];
                const size_t last = pcm.size() - 1;
                for (size_t i = 0; i < size_t(kOutputRate); ++i)
                {
                    if (position >= double(last + 1))
                        position -= double(last + 1);
                    const size_t index = size_t(position);
                    const float frac = float(position - double(index));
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

struct EncodedMusic
{
    SoundBankWriter::EncodedSample sample;
    std::vector<unsigned char> ogg;
};

/// The same 4 s chord as bank packets and as an Ogg stream for vorbisfile.
const EncodedMusic& Music()
{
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
        auto flush = [&](bool all) {
            while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
            {
                m.ogg.insert(m.ogg.end(), page.header, page.header + page.header_len);
                m.ogg.insert(m.ogg.end(), page.body, page.body + page.body_len);
            }
        };
        flush(true);
        const size_t frames = pcm.size() / 2;
        for (size_t at = 0; at <= frames; at += 1024)
        {
            const size_t n = std::min<size_t>(1024, frames - at);
            if (n == 0)
                vorbis_analysis_wrote(&dsp, 0);
            else
            {
                float** buffer = vorbis_analysis_buffer(&dsp, int(n));
                for (size_t i = 0; i < n; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer[c][i] = float(pcm[(at + i) * 2 + size_t(c)]) / 32768.0f;
                vorbis_analysis_wrote(&dsp, int(n));
            }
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
        flush(true);
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return m;
    }();
    return music;
}

void BM_KitDecodeMusic(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    const AudioKit::VorbisSetup* setup = AudioKit::FindVorbisSetup(music.sample.vorbisSetupCRC);
    AudioKit::DecoderSource source;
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
        while (unsigned got = decoder->Read(buffer.data(), 4096))
            frames += got;
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_KitDecodeMusic)->Unit(benchmark::kMillisecond);

struct OggMemory
{
    const std::vector<unsigned char>* bytes;
    size_t at;
};

size_t OggRead(void* out, size_t size, size_t count, void* source)
{
    OggMemory* m = static_cast<OggMemory*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size != 0 ? n / size : 0;
}

void BM_VorbisfileDecodeMusic(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    std::vector<float> buffer(4096 * 2);
    for (auto _ : state)
    {
        OggMemory memory{&music.ogg, 0};
        OggVorbis_File file;
        ov_callbacks callbacks{&OggRead, nullptr, nullptr, nullptr};
        ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
        int section = 0;
        size_t bytes = 0;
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

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// A streamed voice over 60 s of 1024-frame blocks: the 4 s Vorbis chord loops, seeks twice and goes virtual for
/// 5 s behind a more important voice. Its rings are topped up between the blocks, as the stream thread does;
/// only the blocks are timed: the worst block beside the mean.
void BM_KitStreamedVoiceBlocks(benchmark::State& state)
{
    const EncodedMusic& music = Music();
    AudioKit::System* system = PulledKit(1, 8, AudioKit::AUDIOKIT_OUTPUTTYPE_WAVWRITER);
    const std::vector<uint8_t> streamBank = SoundBankWriter::WriteBank(15, {music.sample});
    const std::vector<int16_t> pcm = MixTone(kSourceRate, 1, 220, kSourceRate);
    const std::vector<uint8_t> shortBank = SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(pcm, 1, kSourceRate)});
    AudioKit::Sound* stream =
        BankSound(*system, streamBank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESTREAM);
    AudioKit::Sound* other =
        BankSound(*system, shortBank, AudioKit::AUDIOKIT_LOOP_NORMAL | AudioKit::AUDIOKIT_2D | AudioKit::AUDIOKIT_CREATESAMPLE);
    constexpr unsigned kBlock = 1024;
    const int blocks = 60 * kOutputRate / int(kBlock);
    std::vector<float> out(kBlock * 2);
    double total = 0.0, worst = 0.0, cpuTotal = 0.0, cpuWorst = 0.0;
    int64_t timed = 0;
    int worstBlock = -1, cpuWorstBlock = -1;
    for (auto _ : state)
    {
        AudioKit::Channel* streamed = nullptr;
        system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, stream, false, &streamed);
        AudioKit::Channel* interrupting = nullptr;
        for (int b = 0; b < blocks; ++b)
        {
            if (b == blocks / 6 || b == blocks / 2)
                streamed->setPosition(unsigned(b * 777 % 100000), AudioKit::AUDIOKIT_TIMEUNIT_PCM);
            if (b == blocks / 3)
            {
                system->playSound(AudioKit::AUDIOKIT_CHANNEL_FREE, other, true, &interrupting);
                interrupting->setPriority(0);
                interrupting->setPaused(false);
            }
            if (b == blocks / 3 + 5 * kOutputRate / int(kBlock))
                interrupting->stop();
            system->FillStreams(AudioKit::StreamRing::kCapacityFrames);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadSeconds();
            system->MixBlock(out.data(), kBlock);
            const double cpu = ThreadSeconds() - cpuStart;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpuTotal += cpu;
            if (cpu > cpuWorst)
                cpuWorstBlock = b;
            cpuWorst = std::max(cpuWorst, cpu);
            total += seconds;
            if (seconds > worst)
                worstBlock = b;
            worst = std::max(worst, seconds);
            ++timed;
            benchmark::DoNotOptimize(out.data());
        }
        streamed->stop();
    }
    state.counters["mean_block_ms"] = total / double(std::max<int64_t>(timed, 1)) * 1000.0;
    state.counters["worst_block_ms"] = worst * 1000.0;
    state.counters["worst_block"] = double(worstBlock);
    // The thread's own time leaves out the time the machine gave other threads during a block.
    state.counters["cpu_mean_block_ms"] = cpuTotal / double(std::max<int64_t>(timed, 1)) * 1000.0;
    state.counters["cpu_worst_block_ms"] = cpuWorst * 1000.0;
    state.counters["cpu_worst_block"] = double(cpuWorstBlock);
    state.counters["worst_over_mean"] = worst / (total / double(std::max<int64_t>(timed, 1)));
    stream->release();
    other->release();
    system->release();
}
BENCHMARK(BM_KitStreamedVoiceBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

float BenchRolloff(AudioKit::Channel*, float distance)
{
    return 1.0f / std::max(distance, 1.0f);
}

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
