#pragma once

#include <QString>

// One key of an INI settings file at a time, section and key names matched without regard to
// case. The first section of a name counts, and the first key of a name inside it.
//
// Writing changes the one line of the key and keeps every other byte of the file: comments, blank
// lines, order, other sections and their line ends. A missing key is added after the last entry
// of its section, a missing section at the end of the file. The file is replaced atomically, so a
// failed write leaves the old file whole.
//
// Files from the Windows installation are in code page 936, ours in UTF-8: a file is read as UTF-8
// when its bytes are valid UTF-8 and as code page 936 otherwise, and written back in the encoding
// it had. A new file is written in UTF-8.
namespace text {

// The key's value with blanks around it and one pair of enclosing quotes taken off; the default
// when the file, the section or the key is missing. A key with an empty value gives "".
QString iniRead(const QString& path, const QString& section, const QString& key,
                const QString& defaultValue = {});

// False, with a reason in error, when the names or the value cannot be written as one line of the
// file (a line break, '=' or a leading '[' or ';' in the key, ']' in the section, a character the
// file's code page 936 cannot hold), when the existing file cannot be read or the new one not
// written. The file is then unchanged.
bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error = nullptr);

}  // namespace text
