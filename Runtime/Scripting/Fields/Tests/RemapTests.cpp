// Reference remapping of script fields: what the functor sees (IDs, their order, the meta flags of the
// enclosing fields) and what is stored back with write-back off and on.
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

namespace FieldsTests
{
namespace
{
using Remapping = FieldsFixture;
using ::ScriptingTests::Transform;

/// Records what it is handed and answers with a fixed ID.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    explicit RecordingFunctor(InstanceID answer) : m_Answer(answer) {}
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
    {
        seen.emplace_back(id, uint32_t(metaFlags));
        return m_Answer;
    }
    std::vector<std::pair<InstanceID, uint32_t>> seen;

private:
    InstanceID m_Answer;
};

void RemapFields(MonoBehaviour& behaviour, GenerateIDFunctor& functor, bool writeBack)
{
    ReferenceRemapper remapper(0, writeBack);
    remapper.SetGenerateIDFunctor(&functor);
    TransferScriptFields(remapper, behaviour.GetInstance(), behaviour.GetClass(), behaviour.GetScriptCache());
}
} // namespace

TEST_F(Remapping, WriteBackOffKeepsEveryReferenceAndOnStoresTheAnswers)
{
    GameObject* go = NewGameObject("go");
    auto* transform = static_cast<Transform*>(GetOrCreateScriptingWrapper(&go->GetComponentAtIndex(0)));
    const InstanceID transformID = go->GetComponentAtIndex(0).GetInstanceID();
    MonoBehaviour* behaviour = AddScript(go, Classes().Hero);
    Hero* h = Instance<Hero>(behaviour);
    h->anchor = transform;
    h->inner = static_cast<Inner*>(NewScriptingObject(Inner::ManagedClass()));
    h->inner->owner = transform;

    RecordingFunctor toZero(kInstanceIDNone);
    RemapFields(*behaviour, toZero, false);
    EXPECT_EQ(h->anchor, transform);
    EXPECT_EQ(h->inner->owner, transform);
    // The nested reference is seen with its own and its enclosing field's flags.
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {{transformID, 0x800}, {transformID, 0x800}};
    EXPECT_EQ(toZero.seen, expected);

    RemapFields(*behaviour, toZero, true);
    EXPECT_EQ(h->anchor, nullptr);
    EXPECT_EQ(h->inner->owner, nullptr);
}

TEST_F(Remapping, StyleReferencesReachTheFunctorBackgroundsFirstThenTheFont)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("go"), Classes().EveryKind);
    EveryKind* e = Instance<EveryKind>(behaviour);
    e->style = static_cast<::ScriptingTests::GUIStyle*>(NewScriptingObject(::ScriptingTests::GUIStyle::ManagedClass()));
    RunDefaultConstructorAndLog(e->style.Get());
    auto* style = static_cast<::GUIStyle*>(e->style->m_Ptr);
    for (int i = 0; i < ::GUIStyle::kStateCount; ++i)
        style->GetState(i).m_Background = 100 + i;
    style->m_Font = 200;
    const int32_t callsBefore = ScriptingTests::GetGUIStyleAfterDeserializeCalls();

    RecordingFunctor functor(7);
    RemapFields(*behaviour, functor, true);
    std::vector<InstanceID> ids;
    for (const auto& entry : functor.seen)
        ids.push_back(entry.first);
    // The style, the (null) target, the inner's owner: the style comes first in field order.
    ASSERT_GE(ids.size(), 9u);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.begin() + 9),
              (std::vector<InstanceID>{100, 101, 102, 103, 104, 105, 106, 107, 200}));
    auto* remapped = static_cast<::GUIStyle*>(e->style->m_Ptr);
    EXPECT_EQ(remapped->m_Normal.m_Background, 7);
    EXPECT_EQ(remapped->m_Font, 7);
    EXPECT_GT(ScriptingTests::GetGUIStyleAfterDeserializeCalls(), callsBefore);
}
} // namespace FieldsTests
