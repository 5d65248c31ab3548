// Writes the sound bank target's seeds (one bank per codec, as the data builder encodes its clips) and runs
// the truncation sweep over them: each bank cut at every byte, and each sample's data cut inside its ADPCM
// blocks, MPEG frames and Vorbis packets, read and decoded without reading past the cut.
#include <cmath>
#include <cstdio>
#include <string>

#include "Tools/SoundBankWriter/SoundBankWriter.h"
#include "fuzz/SoundBankFuzzInput.h"

namespace
{
std::vector<int16_t> SeedTone(size_t frames, int channels)
{
    std::vector<int16_t> out(frames * size_t(channels));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(8000.0 * std::sin(double(i) * 0.05));
    return out;
}

void WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: SoundBankSeeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct SeedBank
    {
        std::string name;
        uint32_t codec;
        SoundBankWriter::EncodedSample sample;
    };
    std::vector<SeedBank> banks;
    banks.push_back({"pcm16.bank", AudioKit::kBankCodecPCM16, SoundBankWriter::EncodePcm16(SeedTone(300, 1), 1, 44100)});
    banks.push_back({"adpcm.bank", AudioKit::kBankCodecIMAADPCM, SoundBankWriter::EncodeImaAdpcm(SeedTone(300, 2), 2, 22050)});
    SoundBankWriter::EncodedSample encoded;
    if (SoundBankWriter::EncodeVorbis(SeedTone(2048, 2), 2, 44100, 0.4f, encoded))
        banks.push_back({"vorbis.bank", AudioKit::kBankCodecVorbis, encoded});
    if (SoundBankWriter::EncodeMpeg(SeedTone(2304, 1), 1, 44100, 64, encoded))
        banks.push_back({"mpeg.bank", AudioKit::kBankCodecMPEG, encoded});
    size_t runs = 0;
    for (const SeedBank& seed : banks)
    {
        const std::vector<uint8_t> bytes = SoundBankWriter::WriteBank(seed.codec, {seed.sample});
        WriteSeed(folder + "/" + seed.name, bytes);
        for (size_t cut = 0; cut <= bytes.size(); ++cut, ++runs)
            RunSoundBankInput(bytes.data(), cut);
        // The sample's data cut at every byte inside a consistent bank: blocks, frames and packets end early.
        for (size_t cut = 0; cut < seed.sample.data.size(); ++cut, ++runs)
        {
            SoundBankWriter::EncodedSample cutSample = seed.sample;
            cutSample.data.resize(cut);
            const std::vector<uint8_t> cutBank = SoundBankWriter::WriteBank(seed.codec, {cutSample});
            RunSoundBankInput(cutBank.data(), cutBank.size());
        }
    }
    std::printf("SoundBankSeeds: %zu banks, %zu cuts read\n", banks.size(), runs);
    return 0;
}
