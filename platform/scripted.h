// The scripted backend: no windows.  It records every dialog that is run with
// its control texts, answers the yes/no question and the file-name dialog from
// a script, moves the results dialog's scroll bar on request, and collects the
// lines of unit 6.  Tests drive the calculator through it; the batch command
// prints through it.
#pragma once

#include "platform/platform.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// One dialog as it was run.
struct DialogRecord {
    int template_id = 0;
    // Every control's text when the dialog started to run.
    std::map<int, std::string> texts;
    // The scroll bar 1011 (results dialog) when it started to run.
    int scroll_minimum = 0;
    int scroll_maximum = 0;
    int scroll_position = 0;
    // The control texts after each scripted scroll move, in order.
    std::vector<std::map<int, std::string>> after_moves;
    // The id `dialog_run` returned.
    int closed_by = 0;
};

class ScriptedDialog final : public Dialog {
public:
    explicit ScriptedDialog(int template_id);

    int template_id() const override { return template_; }
    void set_text(int control, std::string_view text) override;
    std::string text(int control) const override;
    void set_scroll_range(int control, int minimum, int maximum) override;
    void set_scroll_position(int control, int position) override;
    int scroll_position(int control) const override;
    void set_callback(int control, DialogCallback callback) override;
    int run() override;

    // What a user would do while the dialog runs.  `press` calls the button's
    // callback, or closes the dialog with the button's id when it has none.
    // `move_scroll` puts the bar at `position` (kept inside its range) and calls
    // its callback.  `close` ends the run with `id`.
    void press(int control);
    void move_scroll(int control, int position);
    void close(int id);
    bool closed() const { return closed_by_ != 0; }
    int closed_by() const { return closed_by_; }
    int scroll_minimum(int control) const;
    int scroll_maximum(int control) const;
    const std::map<int, std::string>& texts() const { return texts_; }

    // Set by the backend that made this dialog.
    class ScriptedBackend* owner = nullptr;
    // Its entry in the owner's `shown` while it runs.
    std::size_t record = static_cast<std::size_t>(-1);

private:
    struct Bar {
        int minimum = 0;
        int maximum = 100;
        int position = 0;
    };
    int template_;
    std::map<int, std::string> texts_;
    std::map<int, Bar> bars_;
    std::map<int, DialogCallback> callbacks_;
    int closed_by_ = 0;
};

class ScriptedBackend : public Backend {
public:
    // ---- the script
    // Answers to the yes/no dialog (template 105), used in order: true presses
    // YES, false presses NO.  With none left the dialog is closed by its box.
    std::deque<bool> answers;
    // Answers to the file-name dialog, used in order: a name, or nullopt to
    // cancel.  With none left the dialog is cancelled.
    std::deque<std::optional<std::string>> files;
    // For each results dialog (template 102) in turn: scroll positions to move
    // the bar 1011 to, one after another, before OK is pressed.
    std::deque<std::vector<int>> scroll_moves;
    // A handler for every run of a template, in place of the default answer.
    // It returns the id that closes the dialog (or calls `close`).
    std::map<int, std::function<int(ScriptedDialog&)>> handlers;
    // Templates that cannot be made, to try the failure paths.
    std::set<int> missing_templates;
    // Help files that cannot be shown.
    bool help_fails = false;
    // Unit 6 lines also go to standard error.
    bool echo_console = false;

    // ---- the record
    std::vector<DialogRecord> shown;
    std::vector<std::string> console;
    std::vector<std::string> help_files;
    int file_dialogs = 0;
    bool frame_minimised = false;
    bool frame_quiet = false;

    // The last record of `template_id`, or null.
    const DialogRecord* last(int template_id) const;
    // How many dialogs of `template_id` were run.
    int count(int template_id) const;

    std::unique_ptr<Dialog> make_dialog(int template_id) override;
    bool choose_file(std::string& name) override;
    bool show_help(const std::string& file) override;
    void console_line(std::string_view line) override;
    void frame_show_minimised() override { frame_minimised = true; }
    void frame_close_quietly() override { frame_quiet = true; }

private:
    friend class ScriptedDialog;
    int run(ScriptedDialog& dialog);
};

}  // namespace platform
