// Named mutexes between processes of this user, as the single-instance check
// uses them: the name marks the program as running for as long as some copy
// holds a handle to it.
//
// A lock file in the runtime folder stands for the name. Every handle holds a
// shared lock on it; the copy that creates the mutex first takes the lock
// exclusively (which only succeeds when no other process holds any lock), and
// that exclusive try is the "does it exist already" test. Giving up the
// ownership turns the exclusive lock into a shared one in one step, so a copy
// starting at that moment still sees the mutex. The system drops the locks of
// a process that ends, however it ends, so a killed copy leaves no mutex
// behind (the file itself stays, harmless and reused).
#pragma once

#include "platform/files.h"
#include "platform/types.h"

#include <string>

// Null on failure (GetLastError tells why). When the name existed before, the
// handle is valid and GetLastError() is ERROR_ALREADY_EXISTS; the caller does
// not own it then, whatever initialOwner asked. A null name makes a mutex of
// this process only.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// FALSE when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

namespace plat {

// Where the lock file of a name lives; empty when there is no runtime folder.
std::string MutexLockPath(const char* name);

}  // namespace plat
