// plumwik started in a folder of its own, as run.sh starts it, in a process
// group of its own; its standard error goes to stderr.txt there. Killed with
// its group if still running when the object goes. Another program (an
// installed copy), arguments, changes to the environment and another place
// for the errors may be given.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef PLUMWIK_PROGRAM_PATH

struct ProgramStart {
    std::string program = PLUMWIK_PROGRAM_PATH;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;   // an empty value unsets the variable
    std::string errors = "stderr.txt";                // relative to the folder, or absolute
};

class ProgramProcess {
public:
    explicit ProgramProcess(const std::filesystem::path& folder, const ProgramStart& start = {})
    {
        m_pid = fork();
        if (m_pid != 0) return;
        setpgid(0, 0);
        if (chdir(folder.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : start.environment) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        int out = open(start.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) dup2(out, 2);
        std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
        for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(start.program.c_str(), argv.data());
        _exit(127);
    }
    ~ProgramProcess()
    {
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    void Signal(int signal) const { kill(m_pid, signal); }
    // Whether it ended within ms; its exit code (128 + the signal when killed).
    bool WaitForExit(int ms, int* code)
    {
        for (int waited = 0; m_pid > 0 && waited <= ms; waited += 10) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

#endif
