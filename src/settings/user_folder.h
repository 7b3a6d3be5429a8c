// Where the installed program keeps each user's pages. Installed, the program
// works in the user's own data folder ($XDG_DATA_HOME/plumwik, by default
// ~/.local/share/plumwik), which holds save3/ and the options file and reaches
// the installed pictures and song through links, so nothing is copied and two
// users never share a page. Started from its build tree it works where it was
// started, as before.
#pragma once

#include <string>

// The installed data folder for a program at executablePath: <prefix>/share/plumwik
// beside <prefix>/bin, when it holds data3/; empty otherwise (a build tree).
std::string InstalledDataDirectory(const std::string& executablePath);

// $XDG_DATA_HOME/plumwik, else $HOME/.local/share/plumwik (a relative
// XDG_DATA_HOME is ignored, as the desktop's rules say); empty when neither
// can be had.
std::string UserPagesDirectory();

// Makes folder (and its parents) and links data3 and the song in it to those
// of shareDir. A link pointing elsewhere (an older install) is replaced; a real
// file or folder of that name is the user's own and stays. False with a reason
// when the folder cannot be made or a link cannot be set.
bool PrepareUserFolder(const std::string& folder, const std::string& shareDir, std::string* error);

// For the program's start: when installed, prepares the user's folder and
// makes it the current directory. If that fails, the program still runs, from
// the installed data folder, where pages cannot be kept; *warning then says
// why. Does nothing from a build tree.
void EnterUserFolder(std::string* warning);
