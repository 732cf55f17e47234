#ifndef INSTALLER_SHELL_LINK_H
#define INSTALLER_SHELL_LINK_H

#include <string>

// What a Windows shortcut (.lnk, the Shell Link format) starts and where:
// the target's local path, the working directory and the icon's location.
struct ShellLink {
    std::string target;
    std::string workingDirectory;
    std::string iconLocation;

    // Throws when the file is no shell link.
    static ShellLink read(const std::string& path);
};

#endif
