// The platform layer's free functions: the current backend, the dialog calls
// that forward to it, the program's own path and sequential text files.
#include "platform/platform.h"

#include "fm/fmnumber.h"
#include "platform/scripted.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// The current backend. It is null until use_backend installs one, and again after
// use_backend(nullptr); while it is null, backend() returns the scripted fallback.
Backend* g_backend = nullptr;
// Written only by set_program_path and read only by program_directory, as the fallback when the
// kernel link cannot be read.
std::string& g_argv0 = *new std::string;  // never destroyed, as the program path lives on

// Until a backend is installed, unit 6 still reaches standard error.
ScriptedBackend& fallback_backend() {
    // The lambda sets echo_console before any caller can see the object, and the static is built
    // once, on the first call that finds no backend installed.
    static ScriptedBackend fallback = [] {
        ScriptedBackend b;
        b.echo_console = true;
        return b;
    }();
    return fallback;
}

// A negative length becomes an empty line rather than a huge size_t. The call goes through
// backend() each time, so lines follow whichever backend is current, including the fallback.
void unit6_sink(const char* line, int length, void*) {
    backend().console_line(std::string_view(line, length < 0 ? 0 : static_cast<std::size_t>(length)));
}

// The package's stop uses stop_program, so the backend's before_stop still runs before the process
// ends with status 1.
void package_stop() { stop_program(1); }

}  // namespace

// The sink and the stop handler are registered again on every call, even for null. Both reach the
// backend only through backend(), so they stay usable after the backend is removed.
void use_backend(Backend* b) {
    g_backend = b;
    FMSETSINK(unit6_sink, nullptr);
    FMSETSTOP(package_stop);
}

Backend& backend() { return g_backend ? *g_backend : fallback_backend(); }

Dialog* dialog_init(int template_id) { return backend().make_dialog(template_id).release(); }

void dialog_set_text(Dialog* dialog, int control, std::string_view text) {
    if (dialog) dialog->set_text(control, text);
}

std::string dialog_get_text(Dialog* dialog, int control) { return dialog ? dialog->text(control) : std::string(); }

void dialog_set_scroll_range(Dialog* dialog, int control, int minimum, int maximum) {
    if (dialog) dialog->set_scroll_range(control, minimum, maximum);
}

void dialog_set_scroll_position(Dialog* dialog, int control, int position) {
    if (dialog) dialog->set_scroll_position(control, position);
}

int dialog_get_scroll_position(Dialog* dialog, int control) {
    return dialog ? dialog->scroll_position(control) : 0;
}

void dialog_set_callback(Dialog* dialog, int control, DialogCallback callback) {
    if (dialog) dialog->set_callback(control, callback);
}

// A null dialog reads as a close by the window, so a failed dialog_init behaves like a dismissal
// for the caller.
int dialog_run(Dialog* dialog) { return dialog ? dialog->run() : CLOSED_BY_WINDOW; }

// Takes back the ownership that dialog_init gave up with release(); deleting null does nothing.
void dialog_release(Dialog* dialog) { delete dialog; }

bool choose_file(std::string& name) { return backend().choose_file(name); }

bool show_help(const std::string& file) { return backend().show_help(file); }

void console_line(std::string_view line) { backend().console_line(line); }

void frame_show_minimised() { backend().frame_show_minimised(); }

void frame_close_quietly() { backend().frame_close_quietly(); }

// before_stop comes first so the windows close while the backend is still whole; std::exit does
// not unwind the stack, so no destructor of a local backend runs.
void stop_program(int status) {
    backend().before_stop();
    std::fflush(nullptr);
    std::exit(status);
}

void set_program_path(const char* argv0) { g_argv0 = argv0 ? argv0 : ""; }

// Directory of the running executable.  Method: the kernel's link to the
// executable; failing that, argument 0 when it holds a directory part.
std::string program_directory() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        exe.clear();
        // An argument 0 without a slash was found through the search path and names no directory,
        // so the result stays "".
        if (g_argv0.find('/') != std::string::npos) {
            exe = fs::weakly_canonical(fs::path(g_argv0), ec);
            // When canonicalising fails, the path is used as given, relative to the current
            // directory.
            if (ec) exe = fs::path(g_argv0);
        }
    }
    if (exe.empty() || !exe.has_parent_path()) return std::string();
    std::string dir = exe.parent_path().string();
    // "/usr/bin/quillon" gives "/usr/bin/"; a parent of "/" stays "/".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool file_exists(std::string_view name) {
    std::error_code ec;
    // The error_code overload returns false on errors such as a denied permission, instead of
    // throwing.
    return !name.empty() && std::filesystem::exists(std::filesystem::path(std::string(name)), ec);
}

TextFile::~TextFile() { close(); }

bool TextFile::open(std::string_view name, Mode mode) {
    // Reopening closes the previous file first, and the status is reset so old write failures do
    // not carry over.
    close();
    failed_ = false;
    if (name.empty()) return false;
    std::string path(name);
    std::error_code ec;
    // A directory opens for reading on some systems, then fails on every read.
    if (std::filesystem::is_directory(std::filesystem::path(path), ec)) return false;
    // Binary modes pass "\r\n" through unchanged. The "x" in "wbx" makes fopen fail when the name
    // already exists, which is what Mode::create needs.
    const char* how = mode == Mode::read ? "rb" : mode == Mode::write ? "wb" : mode == Mode::append ? "ab" : "wbx";
    file_ = std::fopen(path.c_str(), how);
    return file_ != nullptr;
}

TextFile::Read TextFile::read_line(std::string& line, std::size_t limit) {
    line.clear();
    if (!file_) return Read::error;
    bool any = false;
    bool too_long = false;
    for (;;) {
        int c = std::getc(file_);
        if (c == EOF) {
            if (std::ferror(file_)) return Read::error;
            // End of file before any character means end; a last line that has no '\n' still
            // counts as a line.
            if (!any) return Read::end;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (too_long) continue;
        // One character is kept beyond the limit, for a '\r' before the '\n'.
        if (line.size() > limit) {
            too_long = true;
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r' && !too_long) line.pop_back();
    // With limit 3: "abc\r\n" keeps "abc\r", drops the '\r' and gives line "abc"; "abcd\n" keeps 4
    // characters and gives too_long; "abcde\n" stops at "abcd" and gives too_long.
    if (too_long || line.size() > limit) return Read::too_long;
    return Read::line;
}

bool TextFile::write_line(std::string_view line) {
    if (!file_ || failed_) return false;
    // Once failed_ is set, every later write is refused, and close() then reports the failure.
    if (!line.empty() && std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
    if (!failed_ && std::fputc('\n', file_) == EOF) failed_ = true;
    return !failed_;
}

bool TextFile::close() {
    // On a closed file, the stored status is returned, so a second close gives the same answer as
    // the first.
    if (!file_) return !failed_;
    // ferror catches errors in earlier buffered writes; fclose catches a final flush that fails.
    if (std::ferror(file_)) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace platform
