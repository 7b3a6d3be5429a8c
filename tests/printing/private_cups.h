// A print system of the test's own (private_cupsd.sh): cupsd on a free
// loopback port with a PDF queue as its default, and this process (and its
// children) pointed at it.
#pragma once

#include "support/temp_dir.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace printtest {

constexpr char kPdfQueue[] = "PlumwikPDF";

class PrivateCups {
public:
    // Empty when it runs; otherwise why it cannot run here (skip) or failed.
    std::string Start(bool* failed)
    {
        *failed = false;
        if (geteuid() != 0) return "a private cupsd runs its PDF backend only as root";
        if (std::system("command -v cupsd > /dev/null && command -v lpadmin > /dev/null") != 0)
            return "cups is not installed";
        m_dir = std::make_unique<testsupport::TempDir>();
        const int port = FreeLoopbackPort();
        if (std::system((Script() + " start '" + m_dir->path() + "' " + std::to_string(port)).c_str()) != 0) {
            *failed = true;
            return "the private cupsd did not start";
        }
        const std::string server = "127.0.0.1:" + std::to_string(port);
        setenv("CUPS_SERVER", server.c_str(), 1);
        cupsSetServer(server.c_str());
        return "";
    }

    // Waits for the jobs to be over and removes the PDFs they made (those a
    // test has not taken already), then stops the server.
    void Stop()
    {
        if (!m_dir) return;
        for (int i = 0; i < 100 && HasActiveJobs(); ++i) usleep(100000);
        RemovePdfsOfJobs();
        std::system((Script() + " stop '" + m_dir->path() + "'").c_str());
        m_dir.reset();
    }

    ~PrivateCups() { Stop(); }

    const std::string& folder() const { return m_dir->path(); }

private:
    static bool HasActiveJobs()
    {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kPdfQueue, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(count, jobs);
        return count > 0;
    }

    static void RemovePdfsOfJobs()
    {
        const passwd* user = getpwuid(geteuid());
        if (!user) return;
        const std::filesystem::path folder = std::filesystem::path(user->pw_dir) / "PDF";
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kPdfQueue, 0, CUPS_WHICHJOBS_ALL);
        std::error_code error;
        for (int i = 0; i < count; ++i) {
            const std::string tail = "job_" + std::to_string(jobs[i].id) + ".pdf";
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                const std::string name = entry.path().filename().string();
                if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                    std::filesystem::remove(entry.path(), error);
            }
        }
        cupsFreeJobs(count, jobs);
    }

    static std::string Script() { return std::string("sh '") + PLUMWIK_SOURCE_DIR + "/tests/printing/private_cupsd.sh'"; }

    static int FreeLoopbackPort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(s);
        return port;
    }

    std::unique_ptr<testsupport::TempDir> m_dir;
};

// The jobs the queue has had, newest last: (id, title).
inline std::vector<std::pair<int, std::string>> QueueJobs(const char* queue = kPdfQueue)
{
    std::vector<std::pair<int, std::string>> out;
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i) out.emplace_back(jobs[i].id, jobs[i].title ? jobs[i].title : "");
    cupsFreeJobs(count, jobs);
    return out;
}

}  // namespace printtest
