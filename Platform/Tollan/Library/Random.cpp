/*
 * Implements a seeded subtractive generator whose whole state lives in a managed int array and two
 * cursors. Construction expands one seed into the array and mixes it, then InternalSample produces
 * each draw by subtracting one word from another and storing the result back. The integer, real
 * and byte methods all go through that one step, so they share a single sequence and any call
 * shifts what the next one returns. A constructor has to run before a draw, because the draws read
 * the array it allocates.
 */
#include "Platform/Tollan/Library/Random.h"

#include <chrono>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
constexpr int32_t kBig = 2147483647;
constexpr int32_t kSeed = 161803398;
constexpr int32_t kWords = 56;

/// a − b wrapping around, as the generator's arithmetic is defined.
int32_t Minus(int32_t a, int32_t b)
{
    // The subtraction is done in uint32_t, where wrapping is defined; signed overflow in C++ is
    // not.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
} // namespace

Class* RandomObject::ManagedClass()
{
    return GetCoreClasses().random;
}

RandomObject* RandomObject::New(int32_t seed)
{
    auto* random = static_cast<RandomObject*>(NewObject(ManagedClass()));
    if (random == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().outOfMemoryException,
                                        "Insufficient memory to continue the execution of the program."));
    // NewObject only supplies the object; this call gives it its word array and cursors, without
    // which no draw can run.
    random->ConstructWithSeed(seed);
    return random;
}

void RandomObject::Construct()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits of the count, so the seed may be negative, which
    // ConstructWithSeed accepts. Two generators built within the same millisecond get the same
    // seed and the same sequence.
    ConstructWithSeed(static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void RandomObject::ConstructWithSeed(int32_t seed)
{
    Array* words = NewArray(GetCoreClasses().int32, kWords);
    if (words == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().outOfMemoryException,
                                        "Insufficient memory to continue the execution of the program."));
    // Must be stored before Seeds() is called, which reads the array through this field.
    _seedArray = words;
    int32_t* s = Seeds();
    // Only the magnitude of the seed counts, so 5 and -5 start the same sequence. INT32_MIN has no
    // positive counterpart and is mapped to kBig instead.
    const int32_t subtraction = seed == INT32_MIN ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = Minus(kSeed, subtraction);
    s[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        // 21 and 55 share no factor, so i = 1 to 54 reaches each index from 1 to 54 once, in
        // scattered order: 21, 42, 8, 29 and so on. Index 55 was filled above. With seed 0, s[55]
        // is 161803398, s[21] is 1 and s[42] is 161803397.
        const int32_t ii = (21 * i) % 55;
        s[ii] = mk;
        mk = Minus(mj, mk);
        // Subtracting -kBig adds kBig: a difference of -3 becomes 2147483644.
        if (mk < 0)
            mk = Minus(mk, -kBig);
        mj = s[ii];
    }
    // Four mixing passes, done in place. Word 1 subtracts word 32 and word 24 subtracts word 55,
    // but from word 25 on the partner (word 1, 2, ...) has already been changed in this pass, so
    // the loop order is part of the sequence.
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < kWords; ++i)
        {
            s[i] = Minus(s[i], s[1 + (i + 30) % 55]);
            if (s[i] < 0)
                s[i] = Minus(s[i], -kBig);
        }
    // InternalSample advances before reading, so the first draw uses words 1 and 22. Changing
    // either start changes the output for every seed.
    _inext = 0;
    _inextp = 21;
}

int32_t RandomObject::InternalSample()
{
    int32_t* s = Seeds();
    // Wraps to 1, not 0, since index 0 holds no state. Both cursors move by one each draw and so
    // keep their distance around the ring of 55.
    if (++_inext >= kWords)
        _inext = 1;
    if (++_inextp >= kWords)
        _inextp = 1;
    int32_t value = Minus(s[_inext], s[_inextp]);
    // kBig itself is stepped down by one, because Sample() would otherwise reach 1.0 and NextBelow
    // could return its excluded bound.
    if (value == kBig)
        --value;
    if (value < 0)
        value = Minus(value, -kBig);
    s[_inext] = value;
    return value;
}

int32_t RandomObject::Next()
{
    return InternalSample();
}

int32_t RandomObject::NextBelow(int32_t maxValue)
{
    if (maxValue < 0)
        RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException,
                                        "'maxValue' must be greater than zero.\nParameter name: maxValue"));
    // Truncation keeps the result below the bound: a sample of 0.37 with 10 gives 3. A bound of 0
    // gives 0.
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t RandomObject::NextBetween(int32_t minValue, int32_t maxValue)
{
    if (minValue > maxValue)
        RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException,
                                        "'minValue' cannot be greater than maxValue.\nParameter name: minValue"));
    // Widened to 64 bits because the span can exceed int32_t: from INT32_MIN to INT32_MAX it is
    // 4294967295.
    const int64_t range = int64_t(maxValue) - minValue;
    // The offset is truncated before minValue is added. With -5 and 5, a sample of 0.37 gives 3
    // and then -2; adding first would truncate negative sums toward zero and favour 0.
    return static_cast<int32_t>(static_cast<int64_t>(Sample() * static_cast<double>(range)) + minValue);
}

double RandomObject::NextDouble()
{
    return Sample();
}

void RandomObject::NextBytes(Array* buffer)
{
    if (buffer == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().argumentNullException,
                                        "Value cannot be null.\nParameter name: buffer"));
    auto* bytes = static_cast<uint8_t*>(GetArrayData(buffer));
    const int64_t length = GetArrayLength(buffer);
    // Each byte costs one full draw, of which the low 8 bits are kept, so filling n bytes advances
    // the sequence by n.
    for (int64_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(InternalSample() % 256);
}

void RegisterRandomClass(Image* coreImage, Class** slot)
{
    const CoreClasses& core = GetCoreClasses();
    Class* klass = *slot = ClassBuilder(coreImage, "System", "Random")
                               .Flags(kClassPublic | kClassSerializable)
                               .Layout<RandomObject>()
                               .Field("_inext", &RandomObject::_inext, kFieldPrivate)
                               .Field("_inextp", &RandomObject::_inextp, kFieldPrivate)
                               .Field("_seedArray", &RandomObject::_seedArray, GetArrayClass(core.int32), kFieldPrivate);
    MethodBuilder(klass, ".ctor").Bind<&RandomObject::Construct>();
    MethodBuilder(klass, ".ctor").Bind<&RandomObject::ConstructWithSeed>();
    MethodBuilder(klass, "Next").Bind<&RandomObject::Next>();
    MethodBuilder(klass, "Next").Bind<&RandomObject::NextBelow>();
    MethodBuilder(klass, "Next").Bind<&RandomObject::NextBetween>();
    MethodBuilder(klass, "NextDouble").Bind<&RandomObject::NextDouble>();
    MethodBuilder(klass, "NextBytes").Bind<&RandomObject::NextBytes>().Params({GetArrayClass(core.byte)});
}
} // namespace tollan
