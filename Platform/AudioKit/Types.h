// The audio kit's plain types: sound modes, time units, open states, delay types, output types, vectors,
// the sound-creation record, the file hooks and the callbacks the kit calls back.
#pragma once

#include <cstdint>

#include "Platform/AudioKit/Result.h"

namespace AudioKit
{
class Channel;
class DSP;
class DSPConnection;
class Sound;
class System;

// MODE is a plain 32-bit integer rather than an enum type, so flags joined with | convert to it
// without a cast: AUDIOKIT_LOOP_NORMAL | AUDIOKIT_3D | AUDIOKIT_CREATESAMPLE is 0x2 + 0x10 + 0x100
// = 0x112.
typedef uint32_t MODE;
enum : uint32_t
{
    // No bit is set here, so mode & AUDIOKIT_DEFAULT is 0 for every mode; only a comparison with
    // == can detect it.
    AUDIOKIT_DEFAULT = 0x0,
    AUDIOKIT_LOOP_OFF = 0x1,
    AUDIOKIT_LOOP_NORMAL = 0x2,
    AUDIOKIT_2D = 0x8,
    AUDIOKIT_3D = 0x10,
    AUDIOKIT_HARDWARE = 0x20,
    AUDIOKIT_SOFTWARE = 0x40,
    AUDIOKIT_CREATESTREAM = 0x80,
    AUDIOKIT_CREATESAMPLE = 0x100,
    AUDIOKIT_CREATECOMPRESSEDSAMPLE = 0x200,
    AUDIOKIT_OPENUSER = 0x400,
    AUDIOKIT_OPENMEMORY = 0x800,
    AUDIOKIT_OPENRAW = 0x1000,
    AUDIOKIT_ACCURATETIME = 0x4000,
    AUDIOKIT_MPEGSEARCH = 0x8000,
    AUDIOKIT_NONBLOCKING = 0x10000,
    AUDIOKIT_IGNORETAGS = 0x2000000,
    AUDIOKIT_LOWMEM = 0x8000000,
    AUDIOKIT_OPENMEMORY_POINT = 0x10000000,
};

typedef uint32_t TIMEUNIT;
enum : uint32_t
{
    // Each unit is a single bit, hence 4 and 8 after 2; a further unit needs an unused power of
    // two to stay distinct when units are joined.
    AUDIOKIT_TIMEUNIT_MS = 1,
    AUDIOKIT_TIMEUNIT_PCM = 2,
    AUDIOKIT_TIMEUNIT_PCMBYTES = 4,
    AUDIOKIT_TIMEUNIT_RAWBYTES = 8,
};

enum OPENSTATE : int
{
    AUDIOKIT_OPENSTATE_READY = 0,
    AUDIOKIT_OPENSTATE_LOADING = 1,
    AUDIOKIT_OPENSTATE_ERROR = 2,
};

enum DELAYTYPE : int
{
    AUDIOKIT_DELAYTYPE_END_MS = 0,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_START = 1,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_END = 2,
    AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE = 3,
    // One past the last delay type: a type is in range when 0 <= type < 4, and an array of this
    // size has a slot for each. A type added above must move it up.
    AUDIOKIT_DELAYTYPE_MAX = 4,
};

enum OUTPUTTYPE : int
{
    AUDIOKIT_OUTPUTTYPE_AUTODETECT = 0,
    AUDIOKIT_OUTPUTTYPE_NOSOUND = 2,
    /// Writes the mix to a WAV file, pulling a fixed number of samples per update (deterministic).
    AUDIOKIT_OUTPUTTYPE_WAVWRITER = 3,
    /// The system's audio device.
    AUDIOKIT_OUTPUTTYPE_DEVICE = 4,
};

// The values are explicit and have gaps, so a table indexed directly by them needs 21 entries for
// these six types.
enum SOUND_TYPE : int
{
    AUDIOKIT_SOUND_TYPE_UNKNOWN = 0,
    AUDIOKIT_SOUND_TYPE_BANK = 8,
    AUDIOKIT_SOUND_TYPE_MPEG = 13,
    AUDIOKIT_SOUND_TYPE_OGGVORBIS = 14,
    AUDIOKIT_SOUND_TYPE_RAW = 16,
    AUDIOKIT_SOUND_TYPE_WAV = 20,
};

enum SOUND_FORMAT : int
{
    AUDIOKIT_SOUND_FORMAT_NONE = 0,
    AUDIOKIT_SOUND_FORMAT_PCM8 = 1,
    AUDIOKIT_SOUND_FORMAT_PCM16 = 2,
    AUDIOKIT_SOUND_FORMAT_PCMFLOAT = 5,
};

enum : int
{
    // Both values are negative, so neither can be mistaken for a channel index counted from 0.
    AUDIOKIT_CHANNEL_FREE = -1,
    AUDIOKIT_CHANNEL_REUSE = -2,
};

/// The channel callback's end-of-channel type.
enum : int
{
    AUDIOKIT_CHANNEL_CALLBACKTYPE_END = 0,
};

/// The system callback's device-list-changed type.
enum : int
{
    AUDIOKIT_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

struct VECTOR
{
    float x, y, z;
};

struct REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    DSP* ConnectionPoint;
};

// Open hands its results out through filesize, handle and userdata, hence the extra indirection;
// the other file hooks take handle and userdata by value.
typedef RESULT (*FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
typedef RESULT (*FILE_CLOSECALLBACK)(void* handle, void* userdata);
// The count goes out through bytesread, apart from the RESULT, so a short read can be told from a
// full one.
typedef RESULT (*FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                                    void* userdata);
typedef RESULT (*FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef RESULT (*SOUND_PCMREADCALLBACK)(Sound* sound, void* data, unsigned int datalen);
typedef RESULT (*SOUND_PCMSETPOSCALLBACK)(Sound* sound, int subsound, unsigned int position, TIMEUNIT postype);
typedef RESULT (*CHANNEL_CALLBACK)(Channel* channel, int type, void* commanddata1, void* commanddata2);
typedef RESULT (*SYSTEM_CALLBACK)(System* system, int type, void* commanddata1, void* commanddata2);
typedef float (*CB_3D_ROLLOFFCALLBACK)(Channel* channel, float distance);
typedef void* (*MEMORY_ALLOCCALLBACK)(unsigned int size, unsigned int type, const char* sourcestr);
typedef void* (*MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, unsigned int type, const char* sourcestr);
typedef void (*MEMORY_FREECALLBACK)(void* ptr, unsigned int type, const char* sourcestr);

/// Extra facts for createSound; cbsize must be sizeof(CREATESOUNDEXINFO).
struct CREATESOUNDEXINFO
{
    // No member has a default value, so zero the record (= {}) before setting this size and the
    // fields in use.
    int cbsize;
    unsigned int length;
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    int format;
    unsigned int decodebuffersize;
    int suggestedsoundtype;
    SOUND_PCMREADCALLBACK pcmreadcallback;
    SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    FILE_OPENCALLBACK useropen;
    FILE_CLOSECALLBACK userclose;
    FILE_READCALLBACK userread;
    FILE_SEEKCALLBACK userseek;
    void* userdata;
    // Eight 4-byte fields (32 bytes) and seven 8-byte pointers (56) make 88, leaving 128 reserved
    // bytes. A new field must take its size out of this array.
    uint8_t reserved[216 - 88];
};
// The sum holds only with 8-byte pointers; a build with 4-byte ones stops here.
static_assert(sizeof(CREATESOUNDEXINFO) == 216, "the sound-creation record is 216 bytes");
} // namespace AudioKit
