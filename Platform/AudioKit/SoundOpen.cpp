// Opening sounds: the bank's bytes are read through the file hooks (or taken from memory), parsed, and each
// sample becomes a sub-sound; samples opened decoded are decoded at once. Sounds opened without blocking are
// opened on the loader thread, which publishes the open state when it is done.
#include <algorithm>
#include <cstdio>

#include "Platform/AudioKit/Bank/VorbisSetups.h"
#include "Platform/AudioKit/Decoders/Decoder.h"
#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
struct StdioFile
{
    std::FILE* file = nullptr;
};

// Copies `length` bytes from `offset` of the named file into `out`; a length of 0 means up to the
// end. Once the open succeeds every path runs on to the close, so later steps test `result`
// instead of returning. For a 1000-byte file, offset 200 with length 0 gives 800 bytes, while
// offset 200 with length 900 fails because 1100 lies past the end.
RESULT ReadThroughHooks(FILE_OPENCALLBACK open, FILE_CLOSECALLBACK close, FILE_READCALLBACK read, FILE_SEEKCALLBACK seek,
                        void* userdata, const std::string& name, uint64_t offset, uint64_t length, SampleBuffer<uint8_t>& out)
{
    unsigned int fileSize = 0;
    void* handle = nullptr;
    // The open hook gets the address of this copy and may replace the value; what it leaves there
    // is handed to the seek, read and close hooks.
    void* openData = userdata;
    RESULT result = open(name.c_str(), 0, &fileSize, &handle, &openData);
    if (result != AUDIOKIT_OK)
        return result;
    if (offset > fileSize)
        result = AUDIOKIT_ERR_FILE_BAD;
    if (result == AUDIOKIT_OK && length == 0)
        length = fileSize - offset;
    // The length asked for must lie inside the file, which bounds what is allocated.
    if (result == AUDIOKIT_OK && offset + length > fileSize)
        result = AUDIOKIT_ERR_FILE_BAD;
    if (result == AUDIOKIT_OK && offset != 0)
        result = seek(handle, unsigned(offset), openData) == AUDIOKIT_OK ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
    if (result == AUDIOKIT_OK)
    {
        out.resize(size_t(length));
        size_t done = 0;
        while (done < out.size())
        {
            unsigned int got = 0;
            const unsigned int want = unsigned(std::min<size_t>(out.size() - done, 1u << 20));
            const RESULT r = read(handle, out.data() + done, want, &got, openData);
            // The bytes are counted before the result is looked at, because a hook may deliver its
            // last bytes together with an end-of-file result. Capping at `want` keeps `done`
            // inside the buffer whatever count the hook reports.
            done += std::min<size_t>(got, want);
            if (r != AUDIOKIT_OK || got == 0)
                break;
        }
        // Success depends on whether all the bytes arrived, not on how the last read ended.
        if (done < out.size())
            result = AUDIOKIT_ERR_FILE_BAD;
    }
    close(handle, openData);
    return result;
}

// The stdio set of hooks, used when neither the sound nor the system brings a full set. The handle
// is the FILE itself.
RESULT StdioOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return AUDIOKIT_ERR_FILE_NOTFOUND;
    // The size is found by seeking to the end. The file must be put back at its start, as
    // ReadThroughHooks seeks only for a non-zero offset.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // ftell gives a negative value on failure, and the hook reports the size in 32 bits, so a
    // larger file is refused rather than its size cut short.
    if (size < 0 || uint64_t(size) > 0xFFFFFFFFu)
    {
        std::fclose(file);
        return AUDIOKIT_ERR_FILE_BAD;
    }
    *filesize = unsigned(size);
    *handle = file;
    return AUDIOKIT_OK;
}

RESULT StdioClose(void* handle, void*)
{
    return std::fclose(static_cast<std::FILE*>(handle)) == 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_BAD;
}

RESULT StdioRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesread, void*)
{
    *bytesread = unsigned(std::fread(buffer, 1, size, static_cast<std::FILE*>(handle)));
    return *bytesread < size ? AUDIOKIT_ERR_FILE_EOF : AUDIOKIT_OK;
}

RESULT StdioSeek(void* handle, unsigned int pos, void*)
{
    return std::fseek(static_cast<std::FILE*>(handle), long(pos), SEEK_SET) == 0 ? AUDIOKIT_OK : AUDIOKIT_ERR_FILE_COULDNOTSEEK;
}

/// An upper bound of the frames a sample's bytes can decode to, so that a stated length cannot make the
/// decoded buffer larger than the data allows.
uint64_t DecodableFrames(const BankSample& sample, uint32_t codec)
{
    // A divisor below, so the sample must have at least one channel.
    const uint64_t channels = uint64_t(sample.channels);
    switch (codec)
    {
    case kBankCodecPCM8:
        return sample.dataSize / channels;
    case kBankCodecPCM16:
        // Two bytes for each channel of a frame: 4000 bytes of stereo make 1000 frames, and a
        // partial frame at the end is dropped.
        return sample.dataSize / (2 * channels);
    case kBankCodecPCMFloat:
        return sample.dataSize / (4 * channels);
    case kBankCodecIMAADPCM:
        // Dividing first counts whole blocks only, so a cut-off last block adds no frames.
        return sample.dataSize / (kAdpcmBlockBytes * channels) * kAdpcmBlockFrames;
    case kBankCodecMPEG:
        // A loose ceiling, not a count: 2400 bytes give (100 + 1) × 1152 = 116352 frames.
        return (sample.dataSize / 24 + 1) * 1152;
    default:
        return (sample.dataSize / 3 + 1) * 4096;
    }
}

// Fills one sub-sound from its bank entry: format, length and loop, then the Vorbis headers, then
// the decoded frames unless the bank was opened as a stream or compressed. The bank's bytes must
// already be in place, as the setup and the sample data are read from them by offset.
RESULT PrepareSample(Sound& bank, Sound& sound, const BankSample& sample)
{
    sound.m_Codec = bank.m_Bank.codec;
    sound.m_Sample = sample;
    sound.m_Channels = sample.channels;
    sound.m_Frequency = float(sample.frequency);
    sound.m_LengthFrames = std::min(sample.lengthFrames, DecodableFrames(sample, sound.m_Codec));
    sound.m_LoopStart = sample.hasLoop ? sample.loopStart : 0;
    // The loop end is the last frame played, not one past it: without a loop of its own, a sample
    // of 1000 frames gets 0 to 999.
    sound.m_LoopEnd = sample.hasLoop ? sample.loopEnd : sound.m_LengthFrames > 0 ? uint32_t(sound.m_LengthFrames - 1) : 0;
    if (sound.m_Codec == kBankCodecVorbis)
    {
        // A setup header carried in the bank wins, and its identification header is built from the
        // channels and rate. Otherwise both come from the known setups, looked up by checksum;
        // with neither, the sample cannot be decoded and the open fails.
        if (sample.vorbisSetupSize != 0)
        {
            const uint8_t* setup = bank.m_BankBytes.data() + sample.vorbisSetupOffset;
            sound.m_VorbisSetup.assign(setup, setup + sample.vorbisSetupSize);
            sound.m_VorbisIdentification = MakeVorbisIdentification(sample.channels, sample.frequency);
        }
        else if (const VorbisSetup* known = FindVorbisSetup(sample.vorbisSetupCRC))
        {
            sound.m_VorbisSetup = known->setup;
            sound.m_VorbisIdentification = known->identification;
        }
        else
        {
            return AUDIOKIT_ERR_INTERNAL;
        }
    }
    const bool decodeNow = (bank.m_Mode & (AUDIOKIT_CREATESTREAM | AUDIOKIT_CREATECOMPRESSEDSAMPLE)) == 0;
    if (!decodeNow)
        return AUDIOKIT_OK;
    DecoderSource input;
    input.codec = sound.m_Codec;
    input.data = bank.m_BankBytes.data() + sample.dataOffset;
    input.size = size_t(sample.dataSize);
    input.channels = sample.channels;
    input.frequency = sample.frequency;
    input.lengthFrames = sound.m_LengthFrames;
    input.identification = sound.m_VorbisIdentification.data();
    input.identificationSize = sound.m_VorbisIdentification.size();
    input.setup = sound.m_VorbisSetup.data();
    input.setupSize = sound.m_VorbisSetup.size();
    std::unique_ptr<Decoder> decoder = CreateDecoder(input);
    if (decoder == nullptr)
        return AUDIOKIT_ERR_FORMAT;
    const size_t chunk = 4096;
    SampleBuffer<float>& pcm = sound.m_PCM;
    uint64_t frames = 0;
    // Makes room for one more chunk, decodes into it and stops at the first empty read. With full
    // reads, 10000 frames arrive as 4096, 4096, 1808 and 0; the unused room is then trimmed off.
    for (;;)
    {
        pcm.resize(size_t(frames + chunk) * size_t(sample.channels));
        const unsigned got = decoder->Read(pcm.data() + size_t(frames) * size_t(sample.channels), unsigned(chunk));
        frames += got;
        if (got == 0)
            break;
    }
    pcm.resize(size_t(frames) * size_t(sample.channels));
    pcm.shrink_to_fit();
    // The decoded count replaces the stated length, and the loop must follow it: if only 9000
    // frames came out, a loop end of 9999 becomes 8999, and a start beyond the new end falls back
    // to 0.
    sound.m_LengthFrames = frames;
    if (sound.m_LoopEnd >= frames)
        sound.m_LoopEnd = frames > 0 ? uint32_t(frames - 1) : 0;
    if (sound.m_LoopStart > sound.m_LoopEnd)
        sound.m_LoopStart = 0;
    sound.m_Decoded = true;
    return AUDIOKIT_OK;
}
} // namespace

// Runs on the caller's thread or the loader thread and takes no lock itself. On failure,
// sub-sounds made so far stay in `m_SubSounds` for whoever deletes the sound.
RESULT System::OpenSound(Sound& sound)
{
    SampleBuffer<uint8_t> bytes;
    const CREATESOUNDEXINFO* exinfo = sound.m_HasExInfo ? &sound.m_ExInfo : nullptr;
    RESULT result = AUDIOKIT_OK;
    if ((sound.m_Mode & (AUDIOKIT_OPENMEMORY | AUDIOKIT_OPENMEMORY_POINT)) != 0)
    {
        if (exinfo == nullptr || sound.m_MemoryData == nullptr)
            return AUDIOKIT_ERR_INVALID_PARAM;
        // Both memory modes copy the bytes, so the caller's memory is not read again once this
        // returns.
        bytes.assign(sound.m_MemoryData, sound.m_MemoryData + exinfo->length);
    }
    else
    {
        const uint64_t offset = exinfo != nullptr ? exinfo->fileoffset : 0;
        const uint64_t length = exinfo != nullptr ? exinfo->length : 0;
        // The sound's own hooks come before the system's, and a set counts only when all four are
        // given; otherwise the next choice is taken.
        if (exinfo != nullptr && exinfo->useropen != nullptr && exinfo->userclose != nullptr && exinfo->userread != nullptr &&
            exinfo->userseek != nullptr)
            result = ReadThroughHooks(exinfo->useropen, exinfo->userclose, exinfo->userread, exinfo->userseek, exinfo->userdata,
                                      sound.m_Name, offset, length, bytes);
        else if (m_FileOpen != nullptr && m_FileClose != nullptr && m_FileRead != nullptr && m_FileSeek != nullptr)
            result = ReadThroughHooks(m_FileOpen, m_FileClose, m_FileRead, m_FileSeek, nullptr, sound.m_Name, offset, length, bytes);
        else
            result = ReadThroughHooks(&StdioOpen, &StdioClose, &StdioRead, &StdioSeek, nullptr, sound.m_Name, offset, length, bytes);
        if (result != AUDIOKIT_OK)
            return result;
    }
    if (exinfo != nullptr && exinfo->suggestedsoundtype != AUDIOKIT_SOUND_TYPE_UNKNOWN &&
        exinfo->suggestedsoundtype != AUDIOKIT_SOUND_TYPE_BANK)
        return AUDIOKIT_ERR_FORMAT;
    // Moved into the bank before parsing, because the offsets of its samples are later applied to
    // this buffer.
    sound.m_BankBytes = std::move(bytes);
    result = ReadBank(sound.m_BankBytes.data(), sound.m_BankBytes.size(), sound.m_Mode, sound.m_Bank);
    if (result != AUDIOKIT_OK)
        return result;
    for (const BankSample& sample : sound.m_Bank.samples)
    {
        Sound* sub = new Sound();
        sub->m_System = this;
        sub->m_Parent = &sound;
        sub->m_Mode = sound.m_Mode;
        // Relaxed is enough here: the bank's own state is stored afterwards with release order,
        // which publishes this too.
        sub->m_OpenState.store(AUDIOKIT_OPENSTATE_READY, std::memory_order_relaxed);
        // Listed before it is prepared, so that a failing sample is still found and deleted with
        // the bank.
        sound.m_SubSounds.push_back(sub);
        result = PrepareSample(sound, *sub, sample);
        if (result != AUDIOKIT_OK)
            return result;
    }
    // The bank itself plays as its first sample.
    const Sound& first = *sound.m_SubSounds.front();
    // The decoded frames are not copied: playSound takes them from the first sub-sound.
    sound.m_Codec = first.m_Codec;
    sound.m_Sample = first.m_Sample;
    sound.m_Channels = first.m_Channels;
    sound.m_Frequency = first.m_Frequency;
    sound.m_LengthFrames = first.m_LengthFrames;
    sound.m_LoopStart = first.m_LoopStart;
    sound.m_LoopEnd = first.m_LoopEnd;
    return AUDIOKIT_OK;
}

RESULT System::createSound(const char* name_or_data, MODE mode, CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (sound == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (name_or_data == nullptr || (exinfo != nullptr && exinfo->cbsize != int(sizeof(CREATESOUNDEXINFO))))
        return AUDIOKIT_ERR_INVALID_PARAM;
    if ((mode & AUDIOKIT_OPENUSER) != 0)
        return AUDIOKIT_ERR_FORMAT;
    Sound* created = new Sound();
    created->m_System = this;
    created->m_Mode = mode;
    if ((mode & (AUDIOKIT_OPENMEMORY | AUDIOKIT_OPENMEMORY_POINT)) != 0)
        created->m_MemoryData = reinterpret_cast<const uint8_t*>(name_or_data);
    else
        created->m_Name = name_or_data;
    if (exinfo != nullptr)
    {
        created->m_ExInfo = *exinfo;
        created->m_HasExInfo = true;
    }
    // The WAV output renders frame by frame, and a run must not depend on how soon the loader thread gets to a
    // sound: there a sound asked for without blocking is opened at once, ready when the call returns.
    if ((mode & AUDIOKIT_NONBLOCKING) != 0 && m_Wav == nullptr)
    {
        {
            // Listed before it is queued, and the two locks are taken one after the other, never
            // nested.
            std::lock_guard<std::recursive_mutex> guard(m_Lock);
            m_Sounds.push_back(created);
        }
        {
            std::lock_guard<std::mutex> queue(m_LoaderMutex);
            if (!m_LoaderThread.joinable())
                m_LoaderThread = std::thread(&System::LoaderThreadMain, this);
            m_LoaderQueue.push_back(created);
        }
        m_LoaderWake.notify_one();
        *sound = created;
        return AUDIOKIT_OK;
    }
    const RESULT result = OpenSound(*created);
    if (result != AUDIOKIT_OK)
    {
        // The failed sound was not added to `m_Sounds` yet, so it is deleted here directly.
        for (Sound* sub : created->m_SubSounds)
            delete sub;
        delete created;
        return result;
    }
    created->m_OpenState.store(AUDIOKIT_OPENSTATE_READY, std::memory_order_release);
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Sounds.push_back(created);
    *sound = created;
    return AUDIOKIT_OK;
}

void System::LoaderThreadMain()
{
    for (;;)
    {
        Sound* sound = nullptr;
        {
            std::unique_lock<std::mutex> queue(m_LoaderMutex);
            m_LoaderWake.wait(queue, [this] { return m_LoaderQuit || !m_LoaderQueue.empty(); });
            // Quitting comes before the queue: sounds still waiting are left unopened.
            if (m_LoaderQuit)
                return;
            sound = m_LoaderQueue.front();
            m_LoaderQueue.pop_front();
            // Set under the same lock as the pop, so DestroySound finds a sound either in the
            // queue or as the current one, with no gap between.
            m_LoaderCurrent = sound;
        }
        const RESULT result = OpenSound(*sound);
        {
            std::lock_guard<std::mutex> queue(m_LoaderMutex);
            // Clearing the current sound lets a waiting DestroySound delete it once the lock is
            // free, so the state is stored before that and the sound is not touched afterwards.
            m_LoaderCurrent = nullptr;
            sound->m_OpenState.store(result == AUDIOKIT_OK ? AUDIOKIT_OPENSTATE_READY : AUDIOKIT_OPENSTATE_ERROR,
                                     std::memory_order_release);
        }
        m_LoaderIdle.notify_all();
    }
}

// Ignores null and sub-sounds, which are deleted with their bank. The order matters: the loader
// lets go first, then the voices end, and only then is the memory freed.
void System::DestroySound(Sound* sound)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (sound == nullptr || sound->m_Parent != nullptr)
        return;
    {
        std::unique_lock<std::mutex> queue(m_LoaderMutex);
        auto queued = std::find(m_LoaderQueue.begin(), m_LoaderQueue.end(), sound);
        if (queued != m_LoaderQueue.end())
        {
            m_LoaderQueue.erase(queued);
        }
        else if (m_LoaderCurrent == sound)
        {
            // The loader is reading the sound's bytes, which may be the caller's (a memory point or file hooks):
            // they must outlive it, so the release waits for the load to end. The loader takes no other lock.
            m_LoaderIdle.wait(queue, [this, sound] { return m_LoaderCurrent != sound; });
        }
    }
    for (const auto& slot : m_Channels)
    {
        if (!slot->m_InUse)
            continue;
        // A voice may have been started on the bank or on one of its samples; both read memory
        // that goes with the bank.
        const Sound* playing = slot->m_Sound;
        if (playing == sound || (playing != nullptr && playing->m_Parent == sound))
            EndChannel(*slot, true);
    }
    m_Sounds.erase(std::remove(m_Sounds.begin(), m_Sounds.end(), sound), m_Sounds.end());
    // A block in flight may read the sound's frames.
    if (m_Initialized)
        WaitForBlockInFlight();
    for (Sound* sub : sound->m_SubSounds)
        delete sub;
    delete sound;
}
} // namespace AudioKit
