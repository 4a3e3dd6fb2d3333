// The platform layer: everything the calculator needs from the windowing
// system and the file system, behind one small interface.
//
// Two backends implement `platform::Backend`: the scripted one
// (platform/scripted.h: no windows, used by tests and the batch command) and
// the Qt one (platform/qt/, the desktop program).  The calculator calls only the
// free functions below; it never sees a backend type or a widget.
//
// Texts cross this interface as bytes, one byte per character.  The main
// dialog's edit box (1000) hands its lines over joined by carriage return +
// line feed, and takes them back the same way.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Dialog templates.
inline constexpr int TEMPLATE_MAIN = 101;      // "Quillon ver. 1.0"
inline constexpr int TEMPLATE_RESULTS = 102;   // "Results"
inline constexpr int TEMPLATE_ERROR = 103;     // "ERROR !"
inline constexpr int TEMPLATE_QUESTION = 105;  // "?"

// Controls of template 101.
inline constexpr int MAIN_CALCULATE = 1;
inline constexpr int MAIN_EXIT = 2;
inline constexpr int MAIN_HELP = 9;
inline constexpr int MAIN_EDIT = 1000;
inline constexpr int MAIN_OPEN = 1005;
inline constexpr int MAIN_SAVE_AS = 1006;
inline constexpr int MAIN_SAVE = 1007;

// Controls of template 102.
inline constexpr int RESULTS_OK = 1;
inline constexpr int RESULTS_EXP_IM = 1002;
inline constexpr int RESULTS_EXP_RE = 1003;
inline constexpr int RESULTS_BASE_RE = 1006;
inline constexpr int RESULTS_BASE_IM = 1007;
inline constexpr int RESULTS_SCROLL = 1011;
inline constexpr int RESULTS_BASE_NUMBER = 1012;
inline constexpr int RESULTS_BASE_NAME = 1013;

// Controls of template 103.
inline constexpr int ERROR_OK = 1;
inline constexpr int ERROR_MESSAGE = 1004;

// Controls of template 105.
inline constexpr int QUESTION_YES = 1;
inline constexpr int QUESTION_NO = 2;
inline constexpr int QUESTION_TEXT = 1006;

// What `dialog_run` returns when the dialog was closed by its close box (or
// Escape) rather than by a button.
inline constexpr int CLOSED_BY_WINDOW = 2;

// A dialog made from a template.  Backends derive from it; the calculator only
// passes the pointer back to the free functions below.
class Dialog {
public:
    virtual ~Dialog() = default;
    virtual int template_id() const = 0;
    virtual void set_text(int control, std::string_view text) = 0;
    virtual std::string text(int control) const = 0;
    virtual void set_scroll_range(int control, int minimum, int maximum) = 0;
    virtual void set_scroll_position(int control, int position) = 0;
    virtual int scroll_position(int control) const = 0;
    virtual void set_callback(int control, void (*callback)(Dialog* dialog, int control)) = 0;
    virtual int run() = 0;
};

// A button press or scroll bar move on `control` of `dialog`.  A button that
// has a callback calls it and leaves the dialog open; a button without one
// closes the dialog, and `dialog_run` returns its id.
using DialogCallback = void (*)(Dialog* dialog, int control);

// The windowing side of a backend.
class Backend {
public:
    virtual ~Backend() = default;
    // A new dialog from template 101, 102, 103 or 105; null when it cannot be made.
    virtual std::unique_ptr<Dialog> make_dialog(int template_id) = 0;
    // The file-name dialog.  True and `name` set on a choice; false on cancel,
    // `name` unchanged.
    virtual bool choose_file(std::string& name) = 0;
    // Shows the help file's contents.  False when it cannot be shown.
    virtual bool show_help(const std::string& file) = 0;
    // One line of unit 6 (package warnings and trace, "error: resource not found").
    virtual void console_line(std::string_view line) = 0;
    // The frame window: shown minimised at start, closed without a question at the end.
    virtual void frame_show_minimised() {}
    virtual void frame_close_quietly() {}
    // Called by `stop_program` before the process ends.
    virtual void before_stop() {}
};

// Makes `backend` current (it must outlive its use) and routes the package's
// unit 6 and its orderly stop through it.  Until a backend is installed a
// built-in scripted one writes unit 6 to standard error.
void use_backend(Backend* backend);
Backend& backend();

// The dialog layer.  `dialog_init` returns null when the template cannot be
// made; every other call accepts null and then does nothing (getters return
// "" and 0, `dialog_run` returns CLOSED_BY_WINDOW).
Dialog* dialog_init(int template_id);
void dialog_set_text(Dialog* dialog, int control, std::string_view text);
std::string dialog_get_text(Dialog* dialog, int control);
void dialog_set_scroll_range(Dialog* dialog, int control, int minimum, int maximum);
void dialog_set_scroll_position(Dialog* dialog, int control, int position);
int dialog_get_scroll_position(Dialog* dialog, int control);
void dialog_set_callback(Dialog* dialog, int control, DialogCallback callback);
int dialog_run(Dialog* dialog);
void dialog_release(Dialog* dialog);

// The file-name dialog, the help viewer, the console of unit 6 and the frame.
bool choose_file(std::string& name);
bool show_help(const std::string& file);
void console_line(std::string_view line);
void frame_show_minimised();
void frame_close_quietly();

// The orderly stop: lets the backend close its windows, flushes the standard
// streams and ends the process with `status`.
[[noreturn]] void stop_program(int status);

// The program's own path.  `set_program_path` takes argument 0 as a fallback
// for systems where the running executable cannot be asked directly.
void set_program_path(const char* argv0);
// The directory of the running executable, ending in "/" ("" when unknown).
std::string program_directory();

// Sequential text files.  Lines end in "\n" when written; reading also takes
// "\r\n".  A file is closed by `close` or by its destructor.
bool file_exists(std::string_view name);

class TextFile {
public:
    // `create` makes a new file and fails when the name exists already.
    enum class Mode { read, write, append, create };
    enum class Read { line, end, too_long, error };

    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // False when the file cannot be opened (or is a directory).
    bool open(std::string_view name, Mode mode);
    bool is_open() const { return file_ != nullptr; }
    // The next line without its end.  `too_long` when it holds more than
    // `limit` characters (the rest of that line is skipped).
    Read read_line(std::string& line, std::size_t limit = static_cast<std::size_t>(-1));
    // False once any write has failed.
    bool write_line(std::string_view line);
    // False when anything written was not stored.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace platform
