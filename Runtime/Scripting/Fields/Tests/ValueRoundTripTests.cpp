// Every value kind, plain and in arrays, written and read back by the streamed read, by the byte-swapped
// read of the same data in big-endian order, and by the layout-tolerant read (in either byte order) with
// the class's own layout.
#include <sstream>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Scripting/Fields/ScriptValueConversions.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"

namespace FieldsTests
{
namespace
{
using RoundTrip = FieldsFixture;
using ::ScriptingTests::Transform;

/// A new array of the field's own element class, stored into the field's checked array (which checks it).
struct FieldArray
{
    // Held without an element type. The conversion below takes that type from the field being
    // assigned, so a single return type of NewArrayFor serves fields of different element types.
    tollan::Array* array;
    template <class T>
    operator tollan::ArrayRef<T>() const
    {
        return tollan::ArrayRef<T>(array);
    }
};

FieldArray NewArrayFor(const char* fieldName, int64_t length)
{
    // The element class comes from the field called fieldName, not from the field the result is
    // assigned to, so the two have to be the same field.
    tollan::Field* field = tollan::FindField(EveryKind::ManagedClass(), fieldName);
    return {tollan::NewArray(tollan::GetClassOrElementClass(tollan::GetFieldType(field)), length)};
}

template <class T> T* Elements(tollan::Array* array)
{
    // The caller picks T, and it is not checked here against the array's element class. Describe
    // relies on this to read arrays of vectors as runs of floats.
    return static_cast<T*>(tollan::GetArrayData(array));
}
template <class T, class E> T* Elements(tollan::ArrayRef<E> array)
{
    return Elements<T>(array.Get());
}

template <class Record> Record* RecordOf(void* managed)
{
    // Reaches the native record behind a managed handle object, the data that Fill writes and
    // Describe reads. The cast to Record is unchecked, so the caller has to name the record type
    // that belongs to the handle's class.
    return static_cast<Record*>(GetScriptValueRecord(static_cast<ScriptingObjectPtr>(managed)));
}

template <class T> T* NewHandle()
{
    auto* object = static_cast<T*>(NewScriptingObject(T::ManagedClass()));
    // The constructor is run as a separate step, before a caller asks for the handle's record.
    // Inner objects are created without it, their fields being set directly.
    RunDefaultConstructorAndLog(object);
    return object;
}

void Fill(EveryKind& e, Transform* target)
{
    // Many of these values show a wrong width, sign or byte order: 60000 would be negative as a
    // signed 16-bit number, and the eight bytes of u64 all differ. A new field of the class needs
    // a value here, a term in Describe and its nodes in EveryKindLayout.
    e.i8 = -5;
    e.u8 = 200;
    e.i16 = -30000;
    e.u16 = 60000;
    e.letter = u'\u00e9';
    e.i32 = -123456789;
    e.u32 = 4000000000u;
    e.i64 = -1234567890123ll;
    e.u64 = 0xF0E1D2C3B4A59687ull;
    e.f32 = 1.5f;
    e.f64 = -2.25e100;
    // Five characters but six UTF-8 bytes, so a length counted in characters would cut the text
    // short.
    e.text = NewString("h\xc3\xa9llo");
    e.flag = true;
    e.small = SmallMode::B;
    e.wide = WideMode::Y;
    e.v2 = {1, 2};
    e.v3 = {3, 4, 5};
    e.v4 = {6, 7, 8, 9};
    std::memcpy(&e.rect, (const float[]){10, 11, 12, 13}, 16);
    e.rotation = {0.5f, 0.25f, 0.125f, 1};
    // Sixteen different values in memory order, so a transposed matrix shows: index 1 holds 3 and
    // index 4 holds 12.
    float* m = &e.matrix.m00;
    for (int i = 0; i < 16; ++i)
        m[i] = float(i * 3);
    std::memcpy(&e.bounds, (const float[]){1, 2, 3, 4, 5, 6}, 24);
    e.color = {0.1f, 0.2f, 0.3f, 0.4f};
    e.color32 = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(&e.mask, (const uint32_t[]){0x80000021u}, 4);

    e.curve = NewHandle<::ScriptingTests::AnimationCurve>();
    auto* curve = RecordOf<AnimationCurveTpl<float>>(e.curve.Get());
    curve->AddKey(Keyframe(0.0f, 1.0f));
    curve->AddKey(Keyframe(2.0f, 3.0f));
    curve->SetPreInfinity(1);
    curve->SetRotationOrder(2);
    e.gradient = NewHandle<::ScriptingTests::Gradient>();
    RecordOf<GradientNEW>(e.gradient.Get())->m_Keys[1] = {1, 2, 3, 4};
    RecordOf<GradientNEW>(e.gradient.Get())->m_NumColorKeys = 3;
    e.offset = NewHandle<::ScriptingTests::RectOffset>();
    *RecordOf<::RectOffset>(e.offset.Get()) = {1, -2, 3, -4};
    e.style = NewHandle<::ScriptingTests::GUIStyle>();
    ::GUIStyle* style = RecordOf<::GUIStyle>(e.style.Get());
    style->m_Name = "button";
    style->m_Hover.m_TextColor = {1, 0, 1, 0.5f};
    style->m_Padding = {5, 6, 7, 8};
    style->m_FontSize = 14;
    style->m_WordWrap = true;
    style->m_StretchHeight = true;
    style->m_ContentOffset = {2, 3};
    e.target = target;
    e.inner = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    e.inner->count = 9;
    e.inner->label = NewString("inside");
    e.inner->owner = target;
    e.pair = {0.75f, -0.75f};

    // The lengths 3, 5 and 1 of bytes, flags and shorts leave the last group of four bytes
    // incomplete, so the padding after the elements is exercised too: 3 bytes need 1 more, 5 need
    // 3, and one 16-bit value needs 2.
    e.bytes = NewArrayFor("bytes", 3);
    std::memcpy(Elements<uint8_t>(e.bytes), "\x01\x02\x03", 3);
    e.flags = NewArrayFor("flags", 5);
    Elements<bool>(e.flags.Get())[1] = true;
    Elements<bool>(e.flags.Get())[4] = true;
    e.shorts = NewArrayFor("shorts", 1);
    Elements<int16_t>(e.shorts)[0] = -2;
    e.ints = NewArrayFor("ints", 4);
    for (int i = 0; i < 4; ++i)
        Elements<int32_t>(e.ints)[i] = i * 1000 - 1;
    e.doubles = NewArrayFor("doubles", 2);
    Elements<double>(e.doubles.Get())[1] = 3.0e-300;
    e.texts = NewArrayFor("texts", 3);
    Elements<tollan::String*>(e.texts.Get())[0] = NewString("one");
    // The empty string sits between two others, so a wrong step over it would damage the third.
    Elements<tollan::String*>(e.texts.Get())[1] = NewString("");
    Elements<tollan::String*>(e.texts.Get())[2] = NewString("three");
    e.points = NewArrayFor("points", 2);
    Elements<::ScriptingTests::Vector3>(e.points.Get())[1] = {7, 8, 9};
    e.matrices = NewArrayFor("matrices", 1);
    (&Elements<::ScriptingTests::Matrix4x4>(e.matrices.Get())[0].m00)[1] = 42;
    e.colors = NewArrayFor("colors", 2);
    Elements<::ScriptingTests::Color32>(e.colors.Get())[0] = {1, 2, 3, 4};
    e.targets = NewArrayFor("targets", 2);
    Elements<Transform*>(e.targets.Get())[1] = target;
    e.curves = NewArrayFor("curves", 2);
    // The same object as the curve field. Describe compares key counts here, so the test does not
    // tell whether the two are still one object after a read.
    Elements<void*>(e.curves.Get())[0] = e.curve.Get();
    Elements<void*>(e.curves.Get())[1] = NewHandle<::ScriptingTests::AnimationCurve>();
    e.offsets = NewArrayFor("offsets", 1);
    Elements<void*>(e.offsets.Get())[0] = NewHandle<::ScriptingTests::RectOffset>();
    RecordOf<::RectOffset>(Elements<void*>(e.offsets.Get())[0])->m_Top = 77;
    e.styles = NewArrayFor("styles", 1);
    Elements<void*>(e.styles.Get())[0] = NewHandle<::ScriptingTests::GUIStyle>();
    RecordOf<::GUIStyle>(Elements<void*>(e.styles.Get())[0])->m_Name = "label";
    e.inners = NewArrayFor("inners", 2);
    Elements<Inner*>(e.inners.Get())[0] = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    Elements<Inner*>(e.inners.Get())[1] = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    Elements<Inner*>(e.inners.Get())[1]->count = 5;
    e.pairs = NewArrayFor("pairs", 3);
    Elements<Pair>(e.pairs.Get())[2] = {1, 2};
    // Describe reads items 0 and 1 without looking at the count first, so at least two have to be
    // added.
    e.numbers = tollan::List<int32_t>::New();
    e.numbers->Add(4);
    e.numbers->Add(5);
}

/// Every field's value as text, deep.
std::string Describe(const EveryKind& e)
{
    // Two instances count as equal when their texts match. Floats are written with the stream's
    // default of six significant digits, so equality holds to that precision.
    std::ostringstream out;
    auto floats = [&](const void* data, int count) {
        const float* f = static_cast<const float*>(data);
        for (int i = 0; i < count; ++i)
            out << f[i] << ",";
        out << ";";
    };
    // A null array gives -1 and an empty one 0, so reading one back as the other changes the text.
    auto arrayLength = [&](auto checked) { const tollan::Array* a = tollan::Raw(checked); out << (a == nullptr ? -1 : int64_t(a->length)) << ":"; };
    // References are compared by instance ID, which is the same for source and copy when both
    // point at the same Transform.
    auto id = [](void* o) { return GetInstanceIDFromScriptingWrapper(static_cast<ScriptingObjectPtr>(o)); };
    out << int(e.i8) << ";" << int(e.u8) << ";" << e.i16 << ";" << e.u16 << ";" << int(e.letter) << ";" << e.i32 << ";"
        << e.u32 << ";" << e.i64 << ";" << e.u64 << ";" << e.f32 << ";" << e.f64 << ";" << StringOf(e.text) << ";"
        << e.flag << ";" << int(e.small) << ";" << int(e.wide) << ";";
    floats(&e.v2, 2);
    floats(&e.v3, 3);
    floats(&e.v4, 4);
    floats(&e.rect, 4);
    floats(&e.rotation, 4);
    floats(&e.matrix, 16);
    floats(&e.bounds, 6);
    floats(&e.color, 4);
    out << int(e.color32.r) << int(e.color32.g) << int(e.color32.b) << int(e.color32.a) << ";";
    uint32_t mask;
    std::memcpy(&mask, &e.mask, 4);
    // std::dec has to follow the mask, or the integers written later would come out in
    // hexadecimal.
    out << std::hex << mask << std::dec << ";";
    if (auto* curve = RecordOf<AnimationCurveTpl<float>>(e.curve.Get()))
    {
        for (const Keyframe& key : curve->GetKeys())
            out << key.time << "/" << key.value << ",";
        out << curve->GetPreInfinity() << curve->GetPostInfinity() << curve->GetRotationOrder() << ";";
    }
    if (auto* gradient = RecordOf<GradientNEW>(e.gradient.Get()))
        out << int(gradient->m_Keys[1].g) << int(gradient->m_NumColorKeys) << ";";
    if (auto* offset = RecordOf<::RectOffset>(e.offset.Get()))
        out << offset->m_Left << offset->m_Right << offset->m_Top << offset->m_Bottom << ";";
    if (auto* style = RecordOf<::GUIStyle>(e.style.Get()))
        out << style->m_Name.c_str() << style->m_Hover.m_TextColor.a << style->m_Padding.m_Bottom << style->m_FontSize
            << style->m_WordWrap << style->m_StretchHeight << style->m_ContentOffset.y << ";";
    out << id(e.target.Get()) << ";";
    if (e.inner != nullptr)
        out << e.inner->count << StringOf(e.inner->label) << id(e.inner->owner.Get()) << ";";
    out << e.pair.a << e.pair.b << ";";
    arrayLength(e.bytes);
    for (uint64_t i = 0; e.bytes && i < uint64_t(e.bytes.Length()); ++i)
        out << int(Elements<uint8_t>(e.bytes)[i]) << ",";
    arrayLength(e.flags.Get());
    for (uint64_t i = 0; e.flags && i < uint64_t(e.flags.Length()); ++i)
        out << Elements<bool>(e.flags.Get())[i];
    arrayLength(e.shorts);
    arrayLength(e.ints);
    for (uint64_t i = 0; e.ints && i < uint64_t(e.ints.Length()); ++i)
        out << Elements<int32_t>(e.ints)[i] << ",";
    arrayLength(e.doubles.Get());
    for (uint64_t i = 0; e.doubles && i < uint64_t(e.doubles.Length()); ++i)
        out << Elements<double>(e.doubles.Get())[i] << ",";
    arrayLength(e.texts.Get());
    for (uint64_t i = 0; e.texts && i < uint64_t(e.texts.Length()); ++i)
        out << StringOf(Elements<tollan::String*>(e.texts.Get())[i]) << ",";
    arrayLength(e.points.Get());
    // Six floats are the two points of three that Fill creates. The count is fixed, so it has to
    // follow the length given there; the same goes for the 16 of matrices and the 6 of pairs.
    if (e.points)
        floats(Elements<float>(e.points.Get()), 6);
    arrayLength(e.matrices.Get());
    if (e.matrices)
        floats(Elements<float>(e.matrices.Get()), 16);
    arrayLength(e.colors.Get());
    // Picks the last of the four bytes of each colour: index 3 for the first, 7 for the second.
    for (uint64_t i = 0; e.colors && i < uint64_t(e.colors.Length()); ++i)
        out << int(Elements<uint8_t>(e.colors.Get())[4 * i + 3]) << ",";
    arrayLength(e.targets.Get());
    for (uint64_t i = 0; e.targets && i < uint64_t(e.targets.Length()); ++i)
        out << id(Elements<void*>(e.targets.Get())[i]) << ",";
    arrayLength(e.curves.Get());
    for (uint64_t i = 0; e.curves && i < uint64_t(e.curves.Length()); ++i)
        out << (Elements<void*>(e.curves.Get())[i] ? RecordOf<AnimationCurveTpl<float>>(Elements<void*>(e.curves.Get())[i])->GetKeyCount() : -1) << ",";
    arrayLength(e.offsets.Get());
    if (e.offsets && uint64_t(e.offsets.Length()) > 0)
        out << RecordOf<::RectOffset>(Elements<void*>(e.offsets.Get())[0])->m_Top;
    arrayLength(e.styles.Get());
    if (e.styles && uint64_t(e.styles.Length()) > 0)
        out << RecordOf<::GUIStyle>(Elements<void*>(e.styles.Get())[0])->m_Name.c_str();
    arrayLength(e.inners.Get());
    for (uint64_t i = 0; e.inners && i < uint64_t(e.inners.Length()); ++i)
        out << (Elements<Inner*>(e.inners.Get())[i] ? Elements<Inner*>(e.inners.Get())[i]->count : -1) << ",";
    arrayLength(e.pairs.Get());
    if (e.pairs)
        floats(Elements<float>(e.pairs.Get()), 6);
    if (e.numbers != nullptr)
        out << "list" << e.numbers->GetCount() << ":" << e.numbers->GetItem(0) << e.numbers->GetItem(1);
    return out.str();
}
} // namespace

TEST_F(RoundTrip, EveryValueKindReadsBackEqualThroughEachReadKind)
{
    GameObject* go = NewGameObject("go");
    auto* target = static_cast<Transform*>(GetOrCreateScriptingWrapper(&go->GetComponentAtIndex(0)));
    MonoBehaviour* source = AddScript(go, Classes().EveryKind);
    Fill(*Instance<EveryKind>(source), target);
    const std::string expected = Describe(*Instance<EveryKind>(source));

    const std::vector<uint8_t> bytes = WriteFields(*source);
    TypeTree layout;
    FieldsTypeTree(*source, layout);
    // Swapping depends on the width of each value, which the raw bytes do not show, so the layout
    // is passed along with them.
    const std::vector<uint8_t> bigEndian = ToBigEndian(layout, bytes);
    // If nothing had been swapped, the two swapped reads would prove nothing.
    ASSERT_NE(bytes, bigEndian);

    enum Kind
    {
        kStream,
        kSwapped,
        kTolerant,
        kTolerantSwapped
    };
    for (Kind kind : {kStream, kSwapped, kTolerant, kTolerantSwapped})
    {
        SCOPED_TRACE(int(kind));
        // A fresh object for each read kind, so values left by an earlier read cannot hide one
        // that fails.
        MonoBehaviour* read = AddScript(NewGameObject("copy"), Classes().EveryKind);
        bool ok = false;
        switch (kind)
        {
        case kStream: ok = ReadFields(*read, bytes); break;
        case kSwapped: ok = SwappedReadFields(*read, bigEndian); break;
        case kTolerant: ok = TolerantReadFields(*read, layout, bytes); break;
        // Only the data is in the other byte order; the layout is the same object as for the plain
        // tolerant read, and the flag asks for the swap.
        case kTolerantSwapped: ok = TolerantReadFields(*read, layout, bigEndian, kSwapEndianess); break;
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(Describe(*Instance<EveryKind>(read)), expected);
    }
    EXPECT_EQ(ScriptingTests::CountLogged(""), 0);
}
} // namespace FieldsTests

namespace FieldsTests
{
TEST_F(RoundTrip, AStringFieldKeepsItsStringForTheSameTextAndEveryByteOfTheText)
{
    // Both objects live through the whole list of steps, since the test is about how a read treats
    // the string left by the step before.
    MonoBehaviour* source = AddScript(NewGameObject("go"), Classes().EveryKind);
    MonoBehaviour* read = AddScript(NewGameObject("copy"), Classes().EveryKind);
    const struct
    {
        const char* what;
        // Lengths are given in bytes because the texts hold a zero byte. Up to that zero the first
        // four texts are all "a", so a comparison that stopped there would wrongly keep the old
        // string in the third and fourth step.
        std::string text;
        bool sameStringAsBefore;
    } steps[] = {
        {"first read makes the string", std::string("a\0b\xC3\xA9", 5), false},
        {"the same text again keeps it", std::string("a\0b\xC3\xA9", 5), true},
        {"a text that only begins the same", std::string("a\0b", 3), false},
        {"a longer text", std::string("a\0b\xC3\xA9!", 6), false},
        {"an empty text", "", false},
    };
    tollan::String* before = nullptr;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The source gets a new string object at each step, so the identity check below is about
        // what the read does with the other object's field.
        Instance<EveryKind>(source)->text = tollan::NewStringWithLength(step.text.data(), step.text.size());
        ASSERT_TRUE(ReadFields(*read, WriteFields(*source)));
        tollan::String* now = Instance<EveryKind>(read)->text;
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(tollan::StringToUTF8(now), step.text);
        EXPECT_EQ(now == before, step.sameStringAsBefore);
        before = now;
    }
}
} // namespace FieldsTests
