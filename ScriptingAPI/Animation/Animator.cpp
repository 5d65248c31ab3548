// The animator records' name matching: a name matches when its hash equals one of the record's hashes.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Matches names and tags against the hashes kept in state and transition records, and exposes the
// transition's fields. Each match hashes its argument through Animator::StringToHash and compares
// integers, so the records need no text, and two strings with equal hashes are not told apart.
bool AnimatorStateInfo::MatchesName(tollan::String* name)
{
    const int32_t hash = Animator::StringToHash(name);
    return hash == m_FullPath || hash == m_Name || hash == m_Path;
}

bool AnimatorStateInfo::MatchesTag(tollan::String* tag)
{
    return Animator::StringToHash(tag) == m_Tag;
}

int32_t AnimatorTransitionInfo::get_fullPathHash()
{
    return m_FullPath;
}
int32_t AnimatorTransitionInfo::get_userDefinedNameHash()
{
    return m_UserName;
}
int32_t AnimatorTransitionInfo::get_nameHash()
{
    return m_Name;
}
float AnimatorTransitionInfo::get_normalizedProgress()
{
    return m_NormalizedTime;
}
bool AnimatorTransitionInfo::get_fromAnyState()
{
    return m_AnyState;
}
bool AnimatorTransitionInfo::get_isEntry()
{
    // The type is a set of bits: a value of 6 has both 2 and 4 set, so it reports entry and exit
    // together.
    return (m_TransitionType & 2) != 0;
}
bool AnimatorTransitionInfo::get_isExit()
{
    return (m_TransitionType & 4) != 0;
}

bool AnimatorTransitionInfo::MatchesName(tollan::String* name)
{
    const int32_t hash = Animator::StringToHash(name);
    // The user-defined name is not considered here; MatchesUserName tests that one.
    return hash == m_Name || hash == m_FullPath;
}

bool AnimatorTransitionInfo::MatchesUserName(tollan::String* name)
{
    return Animator::StringToHash(name) == m_UserName;
}
} // namespace QuarnEngine
