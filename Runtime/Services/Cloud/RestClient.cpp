#include "Runtime/Services/Cloud/RestClient.h"

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Network/WebRequest/HeaderMaps.h"
#include "Runtime/Network/WebRequest/WWW.h"

namespace QuarnEngine::CloudWebService
{
namespace
{
std::string ToUpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return text;
}

/// The leading decimal number (after blanks, with a sign), as strtol reads it; 0 without digits.
uint32_t ParseLong(const std::string& text)
{
    return static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
} // namespace

uint64_t RestDownloader::OnReceiveData(const void*, uint64_t length)
{
    return length;
}

void RestDownloader::OnSuccess()
{
    m_Done = true;
    m_Failed = false;
    if (m_Listener != nullptr)
        m_Listener->OnDownloadComplete(this);
}

void RestDownloader::OnFailure()
{
    m_Done = true;
    m_Failed = true;
    if (m_Listener != nullptr)
        m_Listener->OnDownloadComplete(this);
}

RestFileDownloader::~RestFileDownloader()
{
    Close();
}

void RestFileDownloader::Close()
{
    if (m_File != nullptr)
    {
        m_File->Close();
        QuarnDelete(m_File, kMemCloudService);
        m_File = nullptr;
    }
    m_Opened = false;
}

bool RestFileDownloader::SetDestination(const std::string& path)
{
    if (m_DestinationSet)
        Close();
    m_BytesWritten = 0;
    m_WriteFailed = false;
    m_Path = path;
    if (!CreateFileIfMissing(path.c_str()))
        return false;
    m_DestinationSet = true;
    return true;
}

uint64_t RestFileDownloader::OnReceiveData(const void* bytes, uint64_t length)
{
    if (m_WriteFailed || !m_DestinationSet)
        return 0;
    if (!m_Opened)
    {
        // Downloaded data is not part of the device's backups.
        SetPathFlags(m_Path.c_str(), 10, 10);
        m_File = QUARN_NEW(FileAccessor, kMemCloudService)();
        if (!m_File->Open(m_Path.c_str(), kFileOpenWrite))
        {
            QuarnDelete(m_File, kMemCloudService);
            m_File = nullptr;
            m_WriteFailed = true;
            return 0;
        }
        m_Opened = true;
    }
    uint64_t written = 0;
    m_File->Write(length, bytes, written);
    m_BytesWritten += written;
    return written;
}

void RestFileDownloader::OnSuccess()
{
    if (m_DestinationSet)
        Close();
    RestDownloader::OnSuccess();
}

void RestFileDownloader::OnFailure()
{
    if (m_DestinationSet)
        Close();
    RestDownloader::OnFailure();
}

void ParseResponseHeaderText(const std::string& text, WWWRestHeaderMap& headers, uint32_t& code, const char* errorText)
{
    code = 0;
    bool afterHeader = false;
    for (std::string line : SplitNonEmpty(text, '\n'))
    {
        // The request's header text ends its lines with CR LF: the CR is no part of a value (an entity tag
        // kept with it would not match when sent back).
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!afterHeader && line.rfind("HTTP", 0) == 0)
        {
            const std::vector<std::string> pieces = SplitNonEmpty(line, ' ');
            if (pieces.size() >= 2)
                code = ParseLong(pieces[1]);
            continue;
        }
        if (line.size() < 2)
            continue;
        const size_t separator = line.find(": ");
        if (separator == std::string::npos)
            continue;
        headers[ToUpperAscii(line.substr(0, separator))] = line.substr(separator + 2);
        afterHeader = true;
    }
    if (errorText != nullptr)
        code = ParseLong(errorText);
    else if (code == 0)
    {
        // The shell's own status line carries the code of an answer below 400 (which comes without an error
        // text): a 304 taken for a 200 would empty the file it was asked to keep.
        const auto status = headers.find("STATUS");
        if (status != headers.end() && status->second.rfind("HTTP", 0) == 0)
        {
            const std::vector<std::string> pieces = SplitNonEmpty(status->second, ' ');
            if (pieces.size() >= 2)
                code = ParseLong(pieces[1]);
        }
        if (code == 0)
            code = 200;
    }
}

WWWRestClient::~WWWRestClient()
{
    if (m_Request != nullptr)
        WWW::Release(m_Request);
}

void WWWRestClient::Reset()
{
    m_ResponseCode = 0;
    m_Result = kResultUnknown;
    m_ResponseHeaders.clear();
    if (m_Request != nullptr)
        WWW::Release(m_Request);
    m_Request = nullptr;
    if (m_Downloader != nullptr)
        m_Downloader->Reset();
}

bool WWWRestClient::Send()
{
    Reset();
    const HeaderMap headers(m_RequestHeaders.begin(), m_RequestHeaders.end());
    // A body longer than a request takes is refused rather than cut.
    if (m_BodyLength > 0x7fffffffu)
        return false;
    m_Request = WWW::Create(m_Url.c_str(), m_Body, static_cast<int32_t>(m_BodyLength), headers);
    return m_Request != nullptr;
}

bool WWWRestClient::IsDone()
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WWWRestClient::ParseResponse()
{
    if (m_Request == nullptr || m_Result != kResultUnknown || !m_Request->IsDone())
        return;
    ParseResponseHeaderText(m_Request->GetResponseHeaders(), m_ResponseHeaders, m_ResponseCode, m_Request->GetError());
    m_Result = ResultOf(m_ResponseCode);
}

void WWWRestClient::Update()
{
    if (m_Downloader == nullptr || m_Request == nullptr)
        return;
    if (!m_Request->IsDone() && m_Request->GetError() == nullptr)
        return;
    ParseResponse();
    WWW* request = m_Request;
    m_Request = nullptr;
    if (m_Result == kResultSuccess)
    {
        m_Downloader->OnReceiveData(request->GetData(), request->GetSize());
        WWW::Release(request);
        m_Downloader->OnSuccess();
    }
    else
    {
        WWW::Release(request);
        m_Downloader->OnFailure();
    }
}

uint32_t WWWRestClient::GetResponseCode()
{
    ParseResponse();
    return m_ResponseCode;
}

const std::string* WWWRestClient::GetResponseHeader(const std::string& name)
{
    ParseResponse();
    auto found = m_ResponseHeaders.find(name);
    if (found == m_ResponseHeaders.end())
        found = m_ResponseHeaders.find(ToUpperAscii(name));
    return found != m_ResponseHeaders.end() ? &found->second : nullptr;
}

const WWWRestHeaderMap& WWWRestClient::GetResponseHeaders()
{
    ParseResponse();
    return m_ResponseHeaders;
}
} // namespace QuarnEngine::CloudWebService
