// DSP unit calls.
#include "Platform/AudioKit/DSP.h"

#include <algorithm>
#include <cstring>

#include "Platform/AudioKit/System.h"

namespace AudioKit
{
RESULT DSP::release()
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (m_IsHead)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_System->DetachDSP(*this);
    disconnectAll(true, true);
    auto& dsps = m_System->m_DSPs;
    dsps.erase(std::remove(dsps.begin(), dsps.end(), this), dsps.end());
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
        std::memcpy(name, m_Description.name, sizeof(m_Description.name));
        name[sizeof(m_Description.name) - 1] = 0;
    }
    if (version != nullptr)
        *version = m_Description.version;
    if (channels != nullptr)
        *channels = m_Description.channels;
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

RESULT DSP::getInput(int index, DSP** input, void** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (input == nullptr || index < 0 || size_t(index) >= m_Inputs.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *input = m_Inputs[size_t(index)];
    if (connection != nullptr)
        *connection = nullptr;
    return AUDIOKIT_OK;
}

RESULT DSP::getOutput(int index, DSP** output, void** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (output == nullptr || index < 0 || size_t(index) >= m_Outputs.size())
        return AUDIOKIT_ERR_INVALID_PARAM;
    *output = m_Outputs[size_t(index)];
    if (connection != nullptr)
        *connection = nullptr;
    return AUDIOKIT_OK;
}

RESULT DSP::addInput(DSP* target, void** connection)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (target == nullptr || target == this)
        return AUDIOKIT_ERR_INVALID_PARAM;
    m_Inputs.push_back(target);
    target->m_Outputs.push_back(this);
    if (connection != nullptr)
        *connection = nullptr;
    return AUDIOKIT_OK;
}

RESULT DSP::disconnectAll(bool inputs, bool outputs)
{
    std::lock_guard<std::recursive_mutex> guard(m_System->m_Lock);
    if (inputs)
    {
        for (DSP* input : m_Inputs)
            input->m_Outputs.erase(std::remove(input->m_Outputs.begin(), input->m_Outputs.end(), this), input->m_Outputs.end());
        m_Inputs.clear();
    }
    if (outputs)
    {
        for (DSP* output : m_Outputs)
            output->m_Inputs.erase(std::remove(output->m_Inputs.begin(), output->m_Inputs.end(), this), output->m_Inputs.end());
        m_Outputs.clear();
    }
    return AUDIOKIT_OK;
}
} // namespace AudioKit
