#pragma once

#include <QString>

// The installation folder holds what the Windows installation kept in "C:\tp\": the settings
// file, pointers, pictures and the help pages. Names written as Windows paths resolve below it.
namespace text {

// Default: the per-user application data folder (~/.local/share/<application name>).
QString installFolder();
// An empty folder restores the default.
void setInstallFolder(const QString& folder);

// Resolves a Windows-style name below the installation folder: "C:\tp\tpsave.INI", "c:\TP\..."
// and "C:/tp/..." drop the drive and the "tp" folder, a path on another drive or from the root
// drops the drive only, and a relative name stands below the folder as it is. Each component
// takes the spelling of an existing file or folder that matches it without regard to case; a
// component that does not exist is kept as written, so a file can be created under that name.
// The result never leaves the installation folder: a name with a ".." component is refused
// with an empty result.
QString resolve(const QString& windowsPath);

}  // namespace text
