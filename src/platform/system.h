// Thread error codes, the millisecond clock and sleeping.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Error codes left by failing platform calls. The values are our own, except
// ERROR_ALREADY_EXISTS, which the single-instance check compares by number.
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 1002u
#define ERROR_PATH_NOT_FOUND 1003u
#define ERROR_ACCESS_DENIED 1005u
#define ERROR_INVALID_HANDLE 1006u
#define ERROR_NOT_ENOUGH_MEMORY 1008u
#define ERROR_SHARING_VIOLATION 1032u
#define ERROR_HANDLE_EOF 1038u
#define ERROR_NOT_SUPPORTED 1050u
#define ERROR_FILE_EXISTS 1080u
#define ERROR_INVALID_PARAMETER 1087u
#define ERROR_DISK_FULL 1112u
#define ERROR_INSUFFICIENT_BUFFER 1122u
#define ERROR_DIR_NOT_EMPTY 1145u
#define ERROR_FILENAME_EXCED_RANGE 1206u
#define ERROR_READ_FAULT 1030u
#define ERROR_WRITE_FAULT 1029u
#define ERROR_GEN_FAILURE 1031u
#define ERROR_ALREADY_EXISTS 183u

DWORD GetLastError();
void SetLastError(DWORD code);

// Milliseconds since an arbitrary start (the running backend's clock when one
// runs, the host's monotonic clock otherwise); wraps at 2^32.
DWORD timeGetTime();
// Sleeps through the running backend (whose clock may be driven by a test),
// else for real.
void Sleep(DWORD milliseconds);

namespace plat {

// The host errno of a failed call as one of the codes above.
DWORD ErrorFromErrno(int err);

// For tests that need exact clock values without a backend: while set, the
// clock reads this function instead of the backend or the host. Null restores.
void SetClockOverride(uint32_t (*ticks)());

}  // namespace plat
