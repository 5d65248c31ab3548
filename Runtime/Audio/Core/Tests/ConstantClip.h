// ConstantClip: the audio tests' clips, mono at 44100 Hz over a sound bank written to a file of the test's own:
// one second of one 16-bit value, or any samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Tools/SoundBankWriter/SoundBankWriter.h"

/// Writes a bank of `samples` (mono, 44100 Hz) to `bankFile` and makes an awake clip of it; the caller destroys
/// the clip and removes the file.
inline AudioClip* MakeClipOfSamples(const std::vector<int16_t>& samples, const std::string& bankFile)
{
    const std::vector<uint8_t> bank =
        SoundBankWriter::WriteBank(2, {SoundBankWriter::EncodePcm16(samples, 1, 44100)});
    std::FILE* file = std::fopen(bankFile.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
    {
        std::fwrite(bank.data(), 1, bank.size(), file);
        std::fclose(file);
    }
    auto* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->m_Frequency = 44100;
    clip->m_Channels = 1;
    clip->m_Length = float(samples.size()) / 44100.0f;
    clip->m_Resource.m_Source = bankFile.c_str();
    clip->m_Resource.m_Size = bank.size();
    clip->AwakeAfterLoad(0);
    return clip;
}

/// Writes the bank to `bankFile` and makes an awake clip of it; the caller destroys the clip and removes the file.
inline AudioClip* MakeConstantClip(int16_t value, const std::string& bankFile)
{
    return MakeClipOfSamples(std::vector<int16_t>(44100, value), bankFile);
}
