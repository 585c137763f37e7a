#pragma once
// Small file operations of reports and the language: copying part of a
// file, converting a text file to the DOS code page, putting a line before
// a text file's first line, and paths relative to the program's directory.
#include <QString>

namespace kv::dbf {
class CodePage;
}

namespace kv::common {

// Deletes the file when it exists; true when no file is left at the path.
bool DeleteFileIfExists(const QString &path);

// Creates (or empties) the target and copies `count` bytes from `offset` of
// the source into it; a count of 0 or less copies everything from the offset
// to the end. Returns the bytes copied, -1 when the source cannot be read or
// the target cannot be written (the target is then left as it was).
qint64 CopyFilePart(const QString &source, const QString &target, qint64 offset, qint64 count);

// Copies the file converting every byte from Windows-1251 to the DOS code
// page 866 (characters 866 lacks become "?"). The source and the target may
// be the same file. False when a file cannot be read or written.
bool ConvertFileToDos(const QString &source, const QString &target);

// Rewrites the text file with `line` put before its first line, the line
// encoded in the given code page (Windows-1251 by default) and ended the way
// the file ends its lines (CR LF when it has none). The file is replaced in
// one step, so an interrupted write leaves the old file; a missing file is
// created with the line alone. Returns the line's length, -1 on failure.
int PrependLineToFile(const QString &path, const QString &line, const kv::dbf::CodePage *codePage = nullptr);

// The current directory with a trailing "/".
QString ProgramDirPrefix();

// The path without ProgramDirPrefix() in front when it starts with it
// ("\" read as "/"); other paths unchanged apart from the separators.
QString StripProgramDir(const QString &path);

} // namespace kv::common
