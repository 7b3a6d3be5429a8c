#include "platform/instance_channel.h"

#include "platform/backend.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<bool> g_raiseRequested{false};

std::string& Scope()
{
    static auto& scope = *new std::string;
    return scope;
}

// A folder is usable when it is a real directory (not a link) of this user
// that only this user may enter.
bool IsPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

uint64_t Fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string ProgramFile()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "plumwik";
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

void SetInstanceScope(const std::string& scope)
{
    Scope() = scope;
}

const std::string& InstanceScope()
{
    return Scope();
}

std::string RuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        // The desktop session's folder; its owner made it private already, but
        // one set by hand may not be: it is used as long as it is ours.
        struct stat st {};
        if (stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) return xdg;
    }
    const std::string folder = "/tmp/plumwik-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    // Someone else's folder of that name (or a link) is not used: locks and
    // sockets there would be theirs to fake.
    if (!IsPrivateFolder(folder)) return std::string();
    return folder;
}

std::string RuntimeFileName(const std::string& text, const char* suffix)
{
    std::string name;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        name += plain ? static_cast<char>(c) : '_';
    }
    if (name.empty() || name[0] == '.') name.insert(0, "_");
    // Socket paths are short (108 bytes), so long names keep their start and
    // a hash of the whole.
    constexpr size_t kMaxStem = 60;
    if (name.size() > kMaxStem) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(text)));
        name = name.substr(0, kMaxStem - 17) + "-" + hash;
    }
    return name + (suffix ? suffix : "");
}

void RequestRaise()
{
    g_raiseRequested = true;
    const BackendOps* backend = CurrentBackend();
    if (backend && backend->Wake) backend->Wake();
}

bool TakeRaiseRequest()
{
    return g_raiseRequested.exchange(false);
}

bool RaiseRequested()
{
    return g_raiseRequested.load();
}

namespace instance {

namespace {

constexpr int kAnswerTimeoutMs = 2000;

bool MakeAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, timeoutMs);
        if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

bool ReadByte(int fd, char* c, int timeoutMs, int stopFd = -1)
{
    if (stopFd >= 0) {
        // Waits for the byte or the stop signal, whichever comes first.
        pollfd p[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        int n;
        do {
            n = poll(p, 2, timeoutMs);
        } while (n < 0 && errno == EINTR);
        if (n <= 0 || p[1].revents || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return false;
    } else if (!WaitFor(fd, POLLIN, timeoutMs)) {
        return false;
    }
    for (;;) {
        const ssize_t n = recv(fd, c, 1, 0);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool WriteByte(int fd, char c)
{
    for (;;) {
        const ssize_t n = send(fd, &c, 1, MSG_NOSIGNAL);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

// Connects to path; -1 when nobody listens there.
int ConnectTo(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, &address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class Listener {
public:
    ~Listener() { Stop(); }

    bool Start(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd >= 0) return true;
        sockaddr_un address;
        if (!MakeAddress(path, &address)) return false;
        const int live = ConnectTo(path);
        if (live >= 0) {
            // Someone answers there already; taking the name from a live
            // listener would leave its later copies talking to nobody.
            close(live);
            return false;
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return false;
        // A socket file left by a copy that was killed is in the way.
        unlink(path.c_str());
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
            close(fd);
            return false;
        }
        if (pipe2(m_stop, O_CLOEXEC) != 0) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        struct stat st {};
        m_inode = stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
        m_fd = fd;
        m_path = path;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fd < 0) return;
        const char c = 's';
        if (write(m_stop[1], &c, 1) < 0) {
            // The thread still ends when the pipe closes below.
        }
        if (m_thread.joinable()) m_thread.join();
        close(m_fd);
        close(m_stop[0]);
        close(m_stop[1]);
        m_fd = -1;
        // Only our own socket file goes: one a newer copy bound is another inode.
        struct stat st {};
        if (stat(m_path.c_str(), &st) == 0 && st.st_ino == m_inode) unlink(m_path.c_str());
        m_path.clear();
    }

    bool Running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fd >= 0;
    }

private:
    void Run()
    {
        for (;;) {
            pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            const int n = poll(p, 2, -1);
            if (n < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Serve(client);
            close(client);
        }
    }

    // One later copy at a time; it has a short while for each request, so a
    // stuck one cannot keep the channel.
    void Serve(int client)
    {
        char request = 0;
        while (ReadByte(client, &request, kAnswerTimeoutMs, m_stop[0])) {
            bool answer = true;
            switch (request) {
            case kIsMinimized: {
                const BackendOps* backend = CurrentBackend();
                answer = backend && backend->IsMinimized && backend->IsMinimized();
                break;
            }
            case kRestore:
            case kForeground:
            case kEnable:
                RequestRaise();
                break;
            default:
                answer = false;
                break;
            }
            if (!WriteByte(client, answer ? '1' : '0')) return;
        }
    }

    std::mutex m_mutex;
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    std::string m_path;
    ino_t m_inode = 0;
    std::thread m_thread;
};

Listener& TheListener()
{
    static Listener listener;
    return listener;
}

}  // namespace

std::string SocketPath()
{
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return std::string();
    char hash[20];
    std::string identity = ProgramFile();
    if (!Scope().empty()) identity += "\n" + Scope();
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(identity)));
    return folder + "/plumwik-window-" + hash + ".sock";
}

bool StartListening(const std::string& path)
{
    return TheListener().Start(path);
}

void StopListening()
{
    TheListener().Stop();
}

bool IsListening()
{
    return TheListener().Running();
}

Connection::~Connection()
{
    Close();
}

bool Connection::Open(const std::string& path)
{
    Close();
    m_fd = ConnectTo(path);
    return m_fd >= 0;
}

void Connection::Close()
{
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool Connection::Ask(Request request, bool* answer)
{
    if (m_fd < 0) return false;
    char reply = 0;
    if (!WriteByte(m_fd, static_cast<char>(request)) || !ReadByte(m_fd, &reply, kAnswerTimeoutMs)) {
        Close();
        return false;
    }
    if (answer) *answer = reply == '1';
    return true;
}

}  // namespace instance

}  // namespace plat
