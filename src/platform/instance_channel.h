// How copies of the program find each other on this host.
//
// The desktop API the program was written against offers a named mutex and a
// data section shared by every process of one program file. Here a lock file
// stands in for the mutex (platform/mutex.h) and a local socket for the shared
// window handle: the first copy, once its main window exists, listens on a
// socket named after its program file; a later copy connects and sends the
// window requests (is it minimised? restore, bring to front, enable), which the
// first copy turns into a raise request for its own user-interface thread.
//
// Both live in the runtime folder of the user: $XDG_RUNTIME_DIR, else
// /tmp/plumwik-<uid> (made private to the user). Nothing of the first copy is
// touched by a later one: the later copy only connects.
#pragma once

#include <string>

namespace plat {

// The runtime folder, created if needed; empty when none is usable (a folder
// of another user, a file in the way).
std::string RuntimeFolder();

// A file name made of the given text: characters that cannot stand in a file
// name become '_', and overlong names are cut and completed with a hash.
std::string RuntimeFileName(const std::string& text, const char* suffix);

// Which copies count as one program. By default every copy of this user
// started from the same program file; with a scope (a folder), only copies
// given the same scope: the headless runner scopes each run to its working
// folder, so runs in parallel, and a desktop copy, never see one another.
// Empty restores the default. Set before the single-instance check.
void SetInstanceScope(const std::string& scope);
const std::string& InstanceScope();

// Raise requests, from the listening thread to the backend's event stream.
// RequestRaise may be called from any thread; it wakes the backend. Several
// requests before the backend takes one make one raise.
void RequestRaise();
bool TakeRaiseRequest();
bool RaiseRequested();

namespace instance {

// Requests, one byte each; every request gets one byte of answer: '1' or '0'
// (the answer to kIsMinimized, for the others whether it was taken).
enum Request : char {
    kIsMinimized = 'I',
    kRestore = 'R',
    kForeground = 'F',
    kEnable = 'E',
};

// The socket's path for this program file (the same for every copy started
// from it); empty when there is no runtime folder.
std::string SocketPath();

// First copy: listens on path in a thread of its own until StopListening (or
// the end of the process). False when it cannot listen (another live copy
// listens there already, no folder, the path is too long).
bool StartListening(const std::string& path);
void StopListening();
bool IsListening();

// A later copy's connection to the first copy's listener.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // True when a first copy listens at path (a leftover socket of a copy that
    // died is no listener).
    bool Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // Sends one request and waits (a short while at most) for its answer;
    // false when there is none.
    bool Ask(Request request, bool* answer);

private:
    int m_fd = -1;
};

}  // namespace instance

}  // namespace plat
