#pragma once
// Folders of the installation. The program folder holds the executable and Vorlen.ini;
// the work folder holds working folders, fiscal files, backups and exports (a setting,
// with a per-OS default); the temp folder is the system's.
#include <filesystem>
#include <string>

namespace os {

// Folder of the running executable.
std::filesystem::path programFolder();
// The work folder: the VORLEN_WORK_DIR environment variable when set, otherwise
// ~/.local/share/Vorlen on Linux and C:\Vorlen on Windows. Not created here.
std::filesystem::path workFolder();
// The system's temporary folder.
std::filesystem::path tempFolder();
// Overrides for tests and for a portable installation (empty path: back to the default).
void setProgramFolder(const std::filesystem::path& p);
void setWorkFolder(const std::filesystem::path& p);

// Turns a relative name written with backslashes ("Backup\\Diario") into a path under
// `base` with the platform's separator.
std::filesystem::path underFolder(const std::filesystem::path& base, const std::string& relative);
// Reduces a file name built from outside data to a safe base name: no folder parts, no
// "..", no control characters or separators; empty input gives "arquivo".
std::string safeFileName(const std::string& name);

}  // namespace os

namespace os {

// The folder that an outside Windows program keeps at a drive path ("C:\\Integrador\\Input"):
// that path on Windows; elsewhere the same folders under the work folder, where the share
// of the Windows machine that runs the program is mounted.
std::filesystem::path windowsProgramFolder(const std::string& windowsPath);

}  // namespace os
