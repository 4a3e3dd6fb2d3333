// Reading and writing program files.
#include "app/program_file.h"

#include "platform/platform.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace {

constexpr std::size_t TEXT_CAPACITY = 32768;  // the program text buffer
constexpr int MAX_RECORDS = 4096;
// A record longer than this cannot fit the program text whatever its trailing
// blanks; reading stops there instead of holding an endless binary "line".
constexpr std::size_t RECORD_LIMIT = 1 << 20;

void drop_trailing_blanks(std::string& s) {
    std::size_t n = s.find_last_not_of(' ');
    s.erase(n == std::string::npos ? 0 : n + 1);
}

// Where a save really goes: a symbolic link is followed (up to 40 links, as
// the system does) so that the link itself survives the rename.
bool resolve_target(std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int hops = 0; hops < 40; ++hops) {
        fs::file_status st = fs::symlink_status(target, ec);
        if (ec || !fs::is_symlink(st)) return true;
        fs::path link = fs::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return false;
}

// A new file in the target's directory, so that the final rename stays on one
// file system.  Its name starts with a dot and carries a random part.
bool create_temporary(const std::filesystem::path& target, std::filesystem::path& temp, platform::TextFile& file) {
    static std::mt19937 random{std::random_device{}()};
    const std::string base = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target.parent_path() / (base + std::to_string(random() % 1000000000u) + ".tmp");
        if (file.open(temp.string(), platform::TextFile::Mode::create)) return true;
        if (!platform::file_exists(temp.string())) return false;  // not a name clash: the directory refuses
    }
    return false;
}

}  // namespace

std::string PROGRAM_FILE_MESSAGE(ProgramFileStatus status, std::string_view name) {
    std::string text;
    switch (status) {
    case ProgramFileStatus::ok: return text;
    case ProgramFileStatus::cannot_open: text = "CANNOT OPEN FILE "; break;
    case ProgramFileStatus::too_long: text = "FILE TOO LONG: "; break;
    case ProgramFileStatus::cannot_save: text = "CANNOT SAVE FILE "; break;
    }
    text += name;
    return text;
}

// Domain: any file.  Method: record by record into a new text, each record
// without trailing blanks and followed by CR LF; the file is refused as soon
// as it passes 4096 records or the 32768-character buffer.
ProgramFileStatus READ_PROGRAM_FILE(std::string_view name, std::string& text) {
    platform::TextFile file;
    if (!file.open(name, platform::TextFile::Mode::read)) return ProgramFileStatus::cannot_open;
    std::string result;
    std::string record;
    int records = 0;
    for (;;) {
        platform::TextFile::Read r = file.read_line(record, RECORD_LIMIT);
        if (r == platform::TextFile::Read::end) break;
        if (r == platform::TextFile::Read::error) return ProgramFileStatus::cannot_open;
        if (r == platform::TextFile::Read::too_long) return ProgramFileStatus::too_long;
        if (++records > MAX_RECORDS) return ProgramFileStatus::too_long;
        drop_trailing_blanks(record);
        if (result.size() + record.size() + 2 > TEXT_CAPACITY) return ProgramFileStatus::too_long;
        result += record;
        result += "\r\n";
    }
    if (!file.close()) return ProgramFileStatus::cannot_open;
    text = std::move(result);
    return ProgramFileStatus::ok;
}

// Domain: any text.  Method: a carriage return, or the end of the text without
// its trailing blanks, ends a line; the character after a carriage return (its
// line feed) is skipped.  The text's final line break ends the last record, so
// a text read by READ_PROGRAM_FILE writes back the same records.
std::vector<std::string> PROGRAM_FILE_RECORDS(std::string_view text) {
    std::vector<std::string> records;
    std::size_t nt = text.find_last_not_of(' ');
    nt = nt == std::string_view::npos ? 0 : nt + 1;
    std::size_t s = 0;
    for (std::size_t k = 0; k <= nt; ++k) {
        bool line_end = k == nt || text[k] == '\r';
        if (!line_end) continue;
        if (k < nt || s < nt) {
            std::string record(text.substr(s, k > s ? k - s : 0));
            for (char& c : record) {
                unsigned char u = static_cast<unsigned char>(c);
                if (u < 32 || u > 126) c = ' ';
            }
            drop_trailing_blanks(record);
            records.push_back(std::move(record));
        }
        s = k + 2;
    }
    return records;
}

// Domain: any name and text.  Method: write a temporary file beside the
// target, give it the target's permissions, rename it over the target.  Any
// failure removes the temporary file and leaves the target as it was.
ProgramFileStatus WRITE_PROGRAM_FILE(std::string_view name, std::string_view text) {
    namespace fs = std::filesystem;
    if (name.empty()) return ProgramFileStatus::cannot_save;
    fs::path target{std::string(name)};
    if (!resolve_target(target)) return ProgramFileStatus::cannot_save;
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    const bool exists = fs::exists(st);
    if (exists && !fs::is_regular_file(st)) return ProgramFileStatus::cannot_save;
    if (exists) {
        // A file its owner may not write is not replaced behind its back.
        platform::TextFile probe;
        if (!probe.open(target.string(), platform::TextFile::Mode::append)) return ProgramFileStatus::cannot_save;
        probe.close();
    }

    fs::path temp;
    platform::TextFile file;
    if (!create_temporary(target, temp, file)) return ProgramFileStatus::cannot_save;
    bool written = true;
    for (const std::string& record : PROGRAM_FILE_RECORDS(text)) {
        if (!file.write_line(record)) {
            written = false;
            break;
        }
    }
    if (!file.close()) written = false;
    if (written && exists) {
        fs::permissions(temp, st.permissions(), fs::perm_options::replace, ec);
        if (ec) written = false;
    }
    if (written) {
        fs::rename(temp, target, ec);
        if (ec) written = false;
    }
    if (!written) {
        fs::remove(temp, ec);
        return ProgramFileStatus::cannot_save;
    }
    return ProgramFileStatus::ok;
}
