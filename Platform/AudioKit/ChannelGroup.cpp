// Channel group calls.
#include "Platform/AudioKit/ChannelGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
// Keeps the group tree and the DSP graph in step: each parent/child pair is held twice, as
// `m_Parent` and `m_Children` between groups and as inputs and outputs between their head units.
// `UnlinkGroup` and `LinkGroup` change both sides together, and `release` and `addGroup` go
// through them. Public calls hold the system's lock throughout, so a half-moved group is not seen
// by another call under it. Channels are not listed in the group; the queries find them by
// scanning the system's pool for voices that point back at it.
void UnlinkGroup(ChannelGroup& group)
{
    if (group.m_Parent == nullptr)
        return;
    auto& siblings = group.m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &group), siblings.end());
    DSP* head = group.m_Head;
    DSP* parentHead = group.m_Parent->m_Head;
    parentHead->m_Inputs.erase(std::remove(parentHead->m_Inputs.begin(), parentHead->m_Inputs.end(), head),
                               parentHead->m_Inputs.end());
    head->m_Outputs.erase(std::remove(head->m_Outputs.begin(), head->m_Outputs.end(), parentHead), head->m_Outputs.end());
    group.m_Parent = nullptr;
}

// Expects `group` to be unlinked already: it overwrites `m_Parent` without removing the group from
// the old parent's lists, so callers run `UnlinkGroup` first.
void LinkGroup(ChannelGroup& parent, ChannelGroup& group)
{
    group.m_Parent = &parent;
    parent.m_Children.push_back(&group);
    parent.m_Head->m_Inputs.push_back(group.m_Head);
    group.m_Head->m_Outputs.push_back(parent.m_Head);
}
} // namespace

// Dissolves the group and frees it along with its head unit. Its channels and child groups move to
// the master and its DSP units are detached, not deleted. The pointer is dead after an OK answer.
RESULT ChannelGroup::release()
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (this == m_System->m_Master)
        return AUDIOKIT_ERR_INVALID_PARAM;
    ChannelGroup* master = m_System->m_Master;
    // Idle pool slots are redirected too, since there is no `m_InUse` test; a slot left pointing
    // here would dangle after the delete.
    for (const auto& channel : m_System->m_Channels)
        if (channel->m_Group == this)
            channel->m_Group = master;
    // `UnlinkGroup` erases the child from `m_Children`, so the loop takes the front until none is
    // left instead of iterating over a vector that shrinks under it.
    while (!m_Children.empty())
    {
        ChannelGroup* child = m_Children.front();
        UnlinkGroup(*child);
        LinkGroup(*master, *child);
    }
    UnlinkGroup(*this);
    // Walks a copy, so detaching units may change `m_Chain` without upsetting the loop.
    for (DSP* dsp : std::vector<DSP*>(m_Chain))
        m_System->DetachDSP(*dsp);
    auto& groups = m_System->m_Groups;
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    auto& dsps = m_System->m_DSPs;
    dsps.erase(std::remove(dsps.begin(), dsps.end(), m_Head), dsps.end());
    delete m_Head;
    // The guard still unlocks correctly after this, because the mutex belongs to the system and
    // not to the group.
    delete this;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (group == nullptr || group == this || group == m_System->m_Master)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // Walks from this group up to the root. If `group` is found on the way, moving it below this
    // one would close a cycle: with A above B, `B.addGroup(A)` is refused.
    for (ChannelGroup* up = this; up != nullptr; up = up->m_Parent)
        if (up == group)
            return AUDIOKIT_ERR_INVALID_PARAM;
    UnlinkGroup(*group);
    LinkGroup(*this, *group);
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (group == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *group = m_Parent;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::setVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (!std::isfinite(volume))
        return AUDIOKIT_ERR_INVALID_PARAM;
    // Negative volumes become silence instead of an error; there is no upper limit, so values
    // above 1 are stored as given.
    m_Volume = volume < 0.0f ? 0.0f : volume;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getVolume(float* volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (volume == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::setMute(bool mute)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_Mute = mute;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::setPitch(float pitch)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    // Written as a negated comparison so that NaN fails it as well; the upper bound shuts out
    // infinity. Zero is accepted.
    if (!(pitch >= 0.0f) || pitch > 1e6f)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Pitch = pitch;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getPitch(float* pitch)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (pitch == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *pitch = m_Pitch;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (numchannels == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    int count = 0;
    for (const auto& channel : m_System->m_Channels)
        count += channel->m_InUse && channel->m_Group == this ? 1 : 0;
    *numchannels = count;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getChannel(int index, Channel** channel)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (channel == nullptr || index < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // `index` counts down only on voices that match, because the `&&` chain stops earlier for the
    // others. If pool slots 0, 3 and 7 play here, index 1 gives slot 3. An index therefore holds
    // only until a voice starts, ends or changes group.
    for (const auto& each : m_System->m_Channels)
        if (each->m_InUse && each->m_Group == this && index-- == 0)
        {
            *channel = each.get();
            return AUDIOKIT_OK;
        }
    return AUDIOKIT_ERR_INVALID_PARAM;
}

RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (numgroups == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *numgroups = int(m_Children.size());
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (group == nullptr || index < 0 || size_t(index) >= m_Children.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *group = m_Children[size_t(index)];
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::setPaused(bool paused)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_Paused = paused;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (dsp == nullptr || dsp->m_IsHead)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // Detaching first keeps a unit on one chain at most; a unit already on this chain simply moves
    // to the front.
    m_System->DetachDSP(*dsp);
    // The newest unit runs first: adding A and then B gives the chain B, A.
    m_Chain.insert(m_Chain.begin(), dsp);
    dsp->m_Chain = this;
    dsp->m_ChainOutput.m_System = m_System;
    dsp->m_ChainOutput.m_Input = dsp;
    // The connection is a member of the unit, so it lives as long as the unit and must not be
    // deleted by the caller.
    if (connection != nullptr)
        *connection = &dsp->m_ChainOutput;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getDSPHead(DSP** dsp)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (dsp == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *dsp = m_Head;
    return AUDIOKIT_OK;
}

RESULT ChannelGroup::getName(char* name, int namelen)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (name == nullptr || namelen <= 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    std::strncpy(name, m_Name.c_str(), size_t(namelen) - 1);
    // `strncpy` leaves no terminator when the name fills the space, so the last byte is set by
    // hand; a longer name is cut to `namelen - 1` characters.
    name[namelen - 1] = 0;
    return AUDIOKIT_OK;
}
} // namespace AudioKit
