// The decoder factory.
#include "Platform/AudioKit/Decoders/Decoder.h"

#include "Platform/AudioKit/Bank/Bank.h"
#include "Platform/AudioKit/Decoders/AdpcmDecoder.h"
#include "Platform/AudioKit/Decoders/MpegDecoder.h"
#include "Platform/AudioKit/Decoders/PcmDecoder.h"
#include "Platform/AudioKit/Decoders/VorbisDecoder.h"

namespace AudioKit
{
// Picks the decoder class for a source's codec and returns it as a base pointer, or null. The PCM
// and ADPCM classes take the bytes in their constructors, while the MPEG and Vorbis ones are built
// empty and have to pass Open before they are handed out.
std::unique_ptr<Decoder> CreateDecoder(const DecoderSource& source)
{
    // PcmDecoder divides by the channel count, so zero has to stop here.
    if (source.channels <= 0 || (source.data == nullptr && source.size != 0))
        return nullptr;
    switch (source.codec)
    {
    case kBankCodecPCM8:
        return std::make_unique<PcmDecoder>(source.data, source.size, source.channels, 1, source.lengthFrames);
    // The 2 is bytes per sample: 4096 stereo bytes hold at most 1024 frames, whatever lengthFrames
    // says.
    case kBankCodecPCM16:
        return std::make_unique<PcmDecoder>(source.data, source.size, source.channels, 2, source.lengthFrames);
    case kBankCodecPCMFloat:
        return std::make_unique<PcmDecoder>(source.data, source.size, source.channels, 4, source.lengthFrames);
    case kBankCodecIMAADPCM:
        return std::make_unique<AdpcmDecoder>(source.data, source.size, source.channels, source.lengthFrames);
    case kBankCodecMPEG:
    {
        auto decoder = std::make_unique<MpegDecoder>();
        if (!decoder->Open(source))
            return nullptr;
        return decoder;
    }
    case kBankCodecVorbis:
    {
        auto decoder = std::make_unique<VorbisDecoder>();
        if (!decoder->Open(source))
            return nullptr;
        return decoder;
    }
    default:
        return nullptr;
    }
}
} // namespace AudioKit
