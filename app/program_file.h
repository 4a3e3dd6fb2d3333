// Program files (".CAL"): one program line per text line.  The main dialog's
// Open and Save and the batch command read and write them through here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ProgramFileStatus {
    ok,
    cannot_open,  // missing, unreadable, a directory, or a read error
    too_long,     // more than 4096 records, or more than the 32768-character program text
    cannot_save,  // the new file could not be written whole; the old one is untouched
};

// The message the desktop program and the batch command show for a failed
// read or write: "CANNOT OPEN FILE ", "FILE TOO LONG: " or "CANNOT SAVE FILE "
// followed by the name ("" for ok).
std::string PROGRAM_FILE_MESSAGE(ProgramFileStatus status, std::string_view name);

// Reads the program file `name` as Open reads it: every record loses its
// trailing blanks and is followed by carriage return + line feed, so the text
// ends with a line break after the last record ("" for an empty file).
// Records may end in "\n" or "\r\n".  A file that does not fit is refused
// whole (too_long), never cut; on any failure `text` is left unchanged.
ProgramFileStatus READ_PROGRAM_FILE(std::string_view name, std::string& text);

// Cuts a program text (lines separated by carriage return + line feed) into
// the records Save writes: each line without trailing blanks, every other
// character below 32 or above 126 as a blank.  The line break that ends the
// text ends its last record; it does not add an empty one.
std::vector<std::string> PROGRAM_FILE_RECORDS(std::string_view text);

// Writes `text` to the program file `name` as Save writes it.  The records go
// to a new file beside the target (a symbolic link is followed to its target),
// which takes the old file's permissions and replaces it only when every
// record was written; otherwise the old file stays as it was (cannot_save).
ProgramFileStatus WRITE_PROGRAM_FILE(std::string_view name, std::string_view text);
