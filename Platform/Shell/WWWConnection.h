// The shell's HTTP connection layer: every web request of the engine runs through one connection made
// here. The engine creates a connection with the method, URL and header fields, starts it with the body,
// then tests or waits for its end; the transfer runs on a thread of its own (one per running connection),
// which reports the response (status and header text), each body chunk, upload progress, errors and the
// end through the callback table the engine installs. The engine side never sees the transport library.
#pragma once

#include <cstdint>

struct QuarnWWWConnection;
struct QuarnHeaderDictionary;

/// The engine's entry points, called on the connection thread with the connection's user data first.
struct QuarnWWWConnectionCallbacks
{
    /// Once per response handled: status (200 for a response that is not HTTP), the expected body length (0
    /// when none was sent, below 1 or for 300-399) and the header text ("Status: HTTP/1.1 <code> <reason>\n",
    /// then one "name: value\n" line per header), null while no HTTP response was seen.
    void (*onResponse)(void* userData, int64_t status, uint64_t expectedLength, const char* headerText);
    /// Each body chunk while not aborted, with the expected length of the response.
    void (*onData)(void* userData, const void* bytes, uint64_t length, uint64_t expectedLength);
    /// Upload progress: the bytes written so far of those to write.
    void (*onBodySent)(void* userData, uint64_t written, uint64_t expected);
    /// A status of 400 or more (before its response report), or a failed transfer (negative code).
    void (*onError)(void* userData, int64_t code, const char* message);
    /// The transfer ended, after success or after a failure's error.
    void (*onFinished)(void* userData);
};

/// Installed by the engine before its first connection; null removes the table (callbacks are dropped).
void QuarnSetWWWConnectionCallbacks(const QuarnWWWConnectionCallbacks* callbacks);

/// The header fields of a request: a later value for an equal name replaces the earlier one.
QuarnHeaderDictionary* QuarnCreateHeaderDictionary(uint32_t count);
void QuarnAddHeaderToDictionary(QuarnHeaderDictionary* dictionary, const char* key, const char* value);
void QuarnDestroyHeaderDictionary(QuarnHeaderDictionary* dictionary);

/// A new connection for `url` (UTF-8; a user name and password in it become the request's credentials and
/// leave the URL) with `method` ("GET", "POST", "PUT", "HEAD" or any verb) and a copy of `headers` (may be
/// null). Owned by the caller until QuarnDestroyWWWConnection.
QuarnWWWConnection* QuarnCreateWWWConnection(void* userData, const char* method, const QuarnHeaderDictionary* headers,
                                             const char* url);
/// Sends `body` (copied; none when null or `length` is 0, and then no "Content-Length") and starts the
/// transfer on its thread. With `synchronous` set, redirects are reported as the response instead of
/// followed, and the call returns once the connection is done.
void QuarnStartWWWConnection(QuarnWWWConnection* connection, const void* body, uint32_t length, bool synchronous);
bool QuarnIsWWWConnectionDone(QuarnWWWConnection* connection);
/// Blocks until the connection is done; at once when it is (or was never started).
void QuarnWaitForWWWConnection(QuarnWWWConnection* connection);
/// Stops the transfer: once this returns no callback of the connection runs, and the connection is done.
void QuarnAbortWWWConnection(QuarnWWWConnection* connection);
/// Aborts, ends the connection thread and frees the connection.
void QuarnDestroyWWWConnection(QuarnWWWConnection* connection);

/// The reason text the layer reports for an HTTP status ("Not Found" for 404); "Unknown Status" for codes
/// it does not know.
const char* QuarnHTTPStatusReason(int64_t status);
