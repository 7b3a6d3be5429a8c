# Writes the package's menu entry: the translated entry of a plain install,
# whose Exec finds plumwik on the PATH, with the program's full path instead
# (a session's PATH need not hold /usr/games).
# cmake -DIN=entry -DOUT=entry -DEXEC=/usr/games/plumwik -P package_desktop_entry.cmake
file(READ ${IN} text)
string(REPLACE "\nExec=plumwik" "\nExec=${EXEC}" text "${text}")
file(WRITE ${OUT} "${text}")
