// The user's pictures folder, where the page saved as a picture goes: the
// folder the desktop's user-dirs file names (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, by default ~/.config/user-dirs.dirs),
// else ~/Pictures.
#pragma once

#include <string>

// The folder named by a user-dirs file's text, with home standing for
// "$HOME"; empty when the text names none. Only the forms the desktop
// writes count: "$HOME/..." and "/...", in double quotes.
std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home);

// Empty when there is no home to find it in (HOME unset or relative).
std::string PicturesFolder();
