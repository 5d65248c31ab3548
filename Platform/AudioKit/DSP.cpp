// DSP unit calls.
#include "Platform/AudioKit/DSP.h"

#include <algorithm>
#include <cstring>

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
namespace
{
/// The stages around a unit on its chain: the one before it (the group's head for the first) and the one
/// after it (the head after the last).
DSP* ChainInputOf(const DSP& dsp)
{
    const auto& chain = dsp.m_Chain->m_Chain;
    const auto at = std::find(chain.begin(), chain.end(), &dsp);
    // Both ends of a chain meet at the group's head: with A then B on it, A's input is the head
    // and B's input is A. Needs `m_Chain` to be set, which callers test first.
    return at == chain.begin() || at == chain.end() ? dsp.m_Chain->m_Head : *(at - 1);
}

DSP* ChainOutputOf(const DSP& dsp)
{
    const auto& chain = dsp.m_Chain->m_Chain;
    const auto at = std::find(chain.begin(), chain.end(), &dsp);
    // The end test has to come first, since `at + 1` may not be formed from the end iterator.
    return at == chain.end() || at + 1 == chain.end() ? dsp.m_Chain->m_Head : *(at + 1);
}
} // namespace

// A unit owns its dry path and the connections into it. Connections leading out of it belong to
// the receiving units, so `release` has to clear those through `disconnectAll` before the delete.
DSP::~DSP()
{
    delete m_ChainDry;
    for (DSPConnection* connection : m_InputConnections)
        delete connection;
}

RESULT DSPConnection::setMix(float volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    // The negated comparison turns NaN into 0 along with negative values, so a bad mix silences
    // the link instead of spreading through the samples.
    if (!(volume >= 0.0f))
        volume = 0.0f;
    m_Mix = volume;
    return AUDIOKIT_OK;
}

RESULT DSPConnection::getMix(float* volume)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (volume == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *volume = m_Mix;
    return AUDIOKIT_OK;
}

RESULT DSP::setActive(bool active)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_Active = active;
    return AUDIOKIT_OK;
}

RESULT DSP::getActive(bool* active)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (active == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *active = m_Active;
    return AUDIOKIT_OK;
}

RESULT DSP::setParameter(int index, float value)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    // The upper bound limits how far one call can grow the parameter table.
    if (index < 0 || index >= 1024)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // The table grows to the highest index set, with zeros in between. Setting index 5 first makes
    // six entries: 0 to 4 then read 0, while reading index 6 fails.
    if (size_t(index) >= m_Parameters.size())
        m_Parameters.resize(size_t(index) + 1, 0.0f);
    m_Parameters[size_t(index)] = value;
    if (m_Description.setparameter == nullptr)
        return AUDIOKIT_OK;
    // With no mixer running yet, the unit's setter is called directly and its own result is
    // returned.
    if (!m_System->m_Initialized)
        return m_Description.setparameter(&m_State, index, value);
    // The unit's read runs on the mixer thread without the lock: its setter runs there too.
    if (std::find(m_PendingParameters.begin(), m_PendingParameters.end(), index) == m_PendingParameters.end())
        m_PendingParameters.push_back(index);
    return AUDIOKIT_OK;
}

// Answers from the kit's stored values, not from the unit, so a value just set reads back even
// while its hand-over is still pending. An index beyond the highest one set is an error.
RESULT DSP::getParameter(int index, float* value)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (value == nullptr || index < 0 || size_t(index) >= m_Parameters.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *value = m_Parameters[size_t(index)];
    return AUDIOKIT_OK;
}

RESULT DSP::release()
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (m_IsHead)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // The order matters: the unit leaves its chain, then its links, then the system's list, and
    // only after the wait for the mixer is it freed. Freed any earlier, it would leave pointers to
    // it behind in those places.
    m_System->DetachDSP(*this);
    // Takes the same lock again on this thread, which works because the mutex is recursive.
    disconnectAll(true, true);
    auto& dsps = m_System->m_DSPs;
    dsps.erase(std::remove(dsps.begin(), dsps.end(), this), dsps.end());
    // A block in flight may run the unit; its caller frees what the unit reads once this returns.
    if (m_System->m_Initialized)
        m_System->WaitForBlockInFlight();
    delete this;
    return AUDIOKIT_OK;
}

RESULT DSP::remove()
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_System->DetachDSP(*this);
    return AUDIOKIT_OK;
}

RESULT DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (name != nullptr)
    {
        // Copies the whole 32-byte array whatever the length of the name, so the caller's buffer
        // must hold 32 bytes. The next line forces a terminator, leaving at most 31 characters.
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
        name[sizeof(m_Description.name) - 1] = 0;
    }
    if (version != nullptr)
        *version = m_Description.version;
    if (channels != nullptr)
        *channels = m_Description.channels;
    // Units have no configuration dialog size to report, so both dimensions are 0.
    if (configwidth != nullptr)
        *configwidth = 0;
    if (configheight != nullptr)
        *configheight = 0;
    return AUDIOKIT_OK;
}

RESULT DSP::setBypass(bool bypass)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_Bypass = bypass;
    return AUDIOKIT_OK;
}

RESULT DSP::getBypass(bool* bypass)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (bypass == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *bypass = m_Bypass;
    return AUDIOKIT_OK;
}

RESULT DSP::setUserData(void* userdata)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    m_UserData = userdata;
    return AUDIOKIT_OK;
}

RESULT DSP::getUserData(void** userdata)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (userdata == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return AUDIOKIT_OK;
}

RESULT DSP::getNumInputs(int* numinputs)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (numinputs == nullptr)
        return AUDIOKIT_ERR_INVALID_PARAM;
    *numinputs = int(m_Inputs.size());
    return AUDIOKIT_OK;
}

RESULT DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (input == nullptr || index < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Chain != nullptr)
    {
        // A chain unit has exactly one input, worked out from its place in the chain instead of
        // read from `m_Inputs`.
        if (index != 0)
            return AUDIOKIT_ERR_INVALID_PARAM;
        *input = ChainInputOf(*this);
        // The link into a chain unit is the stage before it; only its output and dry links carry mixes.
        if (connection != nullptr)
            *connection = nullptr;
        return AUDIOKIT_OK;
    }
    if (size_t(index) >= m_Inputs.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *input = m_Inputs[size_t(index)];
    if (connection != nullptr)
    {
        *connection = nullptr;
        // Links between group heads have no connection object, so the answer stays null for them.
        // If the same unit was added twice, the later connection is the one returned.
        for (DSPConnection* made : m_InputConnections)
            if (made->m_Input == *input)
                *connection = made;
    }
    return AUDIOKIT_OK;
}

RESULT DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (output == nullptr || index < 0)
        return AUDIOKIT_ERR_INVALID_PARAM;
    if (m_Chain != nullptr)
    {
        if (index != 0)
            return AUDIOKIT_ERR_INVALID_PARAM;
        *output = ChainOutputOf(*this);
        // Filled in again on each call, because adding or removing neighbours changes which stage
        // follows the unit. The mix is left alone, so a level set earlier survives.
        m_ChainOutput.m_System = m_System;
        m_ChainOutput.m_Input = this;
        m_ChainOutput.m_Output = *output;
        if (connection != nullptr)
            *connection = &m_ChainOutput;
        return AUDIOKIT_OK;
    }
    if (size_t(index) >= m_Outputs.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *output = m_Outputs[size_t(index)];
    if (connection != nullptr)
        *connection = nullptr;
    return AUDIOKIT_OK;
}

RESULT DSP::addInput(DSP* target, DSPConnection** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (target == nullptr || target == this)
        return AUDIOKIT_ERR_INVALID_PARAM;
    // The input and output of a chain unit joined directly: the unit's dry path.
    for (DSP* unit : m_System->m_DSPs)
        if (unit->m_Chain != nullptr && ChainInputOf(*unit) == target && ChainOutputOf(*unit) == this)
        {
            // With A then B on a chain, `B.addInput(head)` joins A's input to A's output and so
            // yields A's dry path. Asking again returns the same connection with its mix
            // unchanged; a new one starts at 1.
            if (unit->m_ChainDry == nullptr)
                unit->m_ChainDry = new DSPConnection{m_System, target, this, 1.0f};
            if (connection != nullptr)
                *connection = unit->m_ChainDry;
            return AUDIOKIT_OK;
        }
    // An ordinary link is recorded on both ends, plus a connection owned by this unit.
    // `disconnectAll` relies on all three entries to take it apart.
    m_Inputs.push_back(target);
    target->m_Outputs.push_back(this);
    m_InputConnections.push_back(new DSPConnection{m_System, target, this, 1.0f});
    if (connection != nullptr)
        *connection = m_InputConnections.back();
    return AUDIOKIT_OK;
}

// Cuts the graph links on the chosen sides, at both ends. A unit's place on a group chain is not
// touched; `DetachDSP` handles that.
RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (inputs)
    {
        for (DSP* input : m_Inputs)
            input->m_Outputs.erase(std::remove(input->m_Outputs.begin(), input->m_Outputs.end(), this), input->m_Outputs.end());
        m_Inputs.clear();
        // Connections into this unit are its own to free, and pointers to them handed out by
        // `addInput` die here.
        for (DSPConnection* connection : m_InputConnections)
            delete connection;
        m_InputConnections.clear();
    }
    if (outputs)
    {
        for (DSP* output : m_Outputs)
        {
            output->m_Inputs.erase(std::remove(output->m_Inputs.begin(), output->m_Inputs.end(), this), output->m_Inputs.end());
            auto& made = output->m_InputConnections;
            // Connections to an output are stored in that output unit, so they are freed from its
            // list. Taking the entry by reference lets it be nulled in place.
            for (DSPConnection*& connection : made)
                if (connection->m_Input == this)
                {
                    delete connection;
                    connection = nullptr;
                }
            // The nulls must go before the next pass: if the same output is listed twice, the loop
            // above would otherwise dereference one.
            made.erase(std::remove(made.begin(), made.end(), nullptr), made.end());
        }
        m_Outputs.clear();
    }
    return AUDIOKIT_OK;
}
} // namespace AudioKit
