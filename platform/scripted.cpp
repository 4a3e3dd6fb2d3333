// The scripted backend: dialogs without windows, answered from a script.
#include "platform/scripted.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// The texts a template starts with, for the controls that have one.
void template_texts(int template_id, std::map<int, std::string>& texts) {
    // Only the results dialog has controls with starting text. Giving it the same "36" and
    // "DECIMAL" as its window layout makes the recorded texts match what a real dialog would show
    // before the calculator writes into it.
    if (template_id == TEMPLATE_RESULTS) {
        texts[RESULTS_BASE_NUMBER] = "36";
        texts[RESULTS_BASE_NAME] = "DECIMAL";
    }
}

}  // namespace

ScriptedDialog::ScriptedDialog(int template_id) : template_(template_id) { template_texts(template_id, texts_); }

void ScriptedDialog::set_text(int control, std::string_view text) { texts_[control] = std::string(text); }

std::string ScriptedDialog::text(int control) const {
    auto it = texts_.find(control);
    return it == texts_.end() ? std::string() : it->second;
}

// A maximum below the minimum collapses the range to the minimum; for example, 10 and 5 give
// 10..10. The old position is then pulled inside the range, so a bar at 0 that gets the range
// 2..36 reads 2.
void ScriptedDialog::set_scroll_range(int control, int minimum, int maximum) {
    Bar& bar = bars_[control];
    bar.minimum = minimum;
    bar.maximum = std::max(minimum, maximum);
    bar.position = std::clamp(bar.position, bar.minimum, bar.maximum);
}

// A bar with no range set yet uses the default 0..100 from `Bar`.
void ScriptedDialog::set_scroll_position(int control, int position) {
    Bar& bar = bars_[control];
    bar.position = std::clamp(position, bar.minimum, bar.maximum);
}

// A bar that was never touched reads 0, the same as the recorded minimum and maximum below.
int ScriptedDialog::scroll_position(int control) const {
    auto it = bars_.find(control);
    return it == bars_.end() ? 0 : it->second.position;
}

int ScriptedDialog::scroll_minimum(int control) const {
    auto it = bars_.find(control);
    return it == bars_.end() ? 0 : it->second.minimum;
}

int ScriptedDialog::scroll_maximum(int control) const {
    auto it = bars_.find(control);
    return it == bars_.end() ? 0 : it->second.maximum;
}

void ScriptedDialog::set_callback(int control, DialogCallback callback) { callbacks_[control] = callback; }

// `closed_by_` is cleared before the run so an earlier close cannot end it at once. It is cleared
// after the run so the same dialog can run again. A dialog without an owning backend ends as if
// closed by its box.
int ScriptedDialog::run() {
    closed_by_ = 0;
    int id = owner ? owner->run(*this) : CLOSED_BY_WINDOW;
    closed_by_ = 0;
    return id;
}

// A button with a callback leaves closing to that callback, which may call `close`. A button with
// no callback closes the run with its own id. Presses after the close are ignored.
void ScriptedDialog::press(int control) {
    if (closed()) return;
    auto it = callbacks_.find(control);
    if (it != callbacks_.end() && it->second) {
        it->second(this, control);
        return;
    }
    close(control);
}

// Each move stores a copy of all the control texts, taken after the callback has rewritten them,
// in this dialog's record. `record` is valid only while the dialog runs and is reset to the
// largest size_t afterwards, so moves made outside a run fail the bound check and are not
// recorded.
void ScriptedDialog::move_scroll(int control, int position) {
    if (closed()) return;
    set_scroll_position(control, position);
    auto it = callbacks_.find(control);
    if (it != callbacks_.end() && it->second) it->second(this, control);
    if (owner && record < owner->shown.size()) owner->shown[record].after_moves.push_back(texts_);
}

// The first close wins; later ids are dropped.
void ScriptedDialog::close(int id) {
    if (!closed()) closed_by_ = id;
}

// The search starts from the newest record, so a template run several times yields its latest run.
const DialogRecord* ScriptedBackend::last(int template_id) const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->template_id == template_id) return &*it;
    return nullptr;
}

int ScriptedBackend::count(int template_id) const {
    return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                          [&](const DialogRecord& r) { return r.template_id == template_id; }));
}

// Only the four template ids can be made. Ids listed in `missing_templates` also give null, as an
// unknown one does.
std::unique_ptr<Dialog> ScriptedBackend::make_dialog(int template_id) {
    bool known = template_id == TEMPLATE_MAIN || template_id == TEMPLATE_RESULTS || template_id == TEMPLATE_ERROR ||
                 template_id == TEMPLATE_QUESTION;
    if (!known || missing_templates.count(template_id)) return nullptr;
    auto dialog = std::make_unique<ScriptedDialog>(template_id);
    dialog->owner = this;
    return dialog;
}

// One modal run: record the dialog as it shows, let the script act, record how
// it was closed.  Nested runs (a results dialog inside the main dialog's
// Calculate) each get their own record.
int ScriptedBackend::run(ScriptedDialog& dialog) {
    // The record is taken before the script acts, so it shows the texts and bar the calculator set
    // up before the run.
    DialogRecord entry;
    entry.template_id = dialog.template_id();
    entry.texts = dialog.texts();
    entry.scroll_minimum = dialog.scroll_minimum(RESULTS_SCROLL);
    entry.scroll_maximum = dialog.scroll_maximum(RESULTS_SCROLL);
    entry.scroll_position = dialog.scroll_position(RESULTS_SCROLL);
    shown.push_back(std::move(entry));
    // The record is kept by index, not by reference. A nested run appends to `shown`, and that can
    // move its elements.
    dialog.record = shown.size() - 1;
    const std::size_t index = dialog.record;

    int id = 0;
    auto handler = handlers.find(dialog.template_id());
    if (handler != handlers.end() && handler->second) {
        id = handler->second(dialog);
    } else if (dialog.template_id() == TEMPLATE_QUESTION) {
        // With the yes/no answers used up, the dialog ends as if closed by its box and no button
        // is pressed.
        if (answers.empty()) {
            id = CLOSED_BY_WINDOW;
        } else {
            bool yes = answers.front();
            answers.pop_front();
            dialog.press(yes ? QUESTION_YES : QUESTION_NO);
        }
    } else if (dialog.template_id() == TEMPLATE_RESULTS) {
        // Each results dialog takes one list of moves, if any are left. After the moves, OK is
        // pressed.
        if (!scroll_moves.empty()) {
            std::vector<int> moves = std::move(scroll_moves.front());
            scroll_moves.pop_front();
            for (int p : moves) dialog.move_scroll(RESULTS_SCROLL, p);
        }
        dialog.press(RESULTS_OK);
    } else if (dialog.template_id() == TEMPLATE_MAIN) {
        dialog.press(MAIN_EXIT);
    } else {
        dialog.press(1);
    }
    // A dialog closed by a button (or by the handler through `close`) returns
    // that id; otherwise the handler's answer stands.
    int closing = dialog.closed() ? dialog.closed_by() : id;
    // Zero means nothing closed the dialog and the handler gave no id, so it counts as closed by
    // the window.
    if (closing == 0) closing = CLOSED_BY_WINDOW;
    shown[index].closed_by = closing;
    // Moves made after the run no longer reach this record.
    dialog.record = static_cast<std::size_t>(-1);
    return closing;
}

// Every call is counted, even when the script has no answer left and the dialog is cancelled.
bool ScriptedBackend::choose_file(std::string& name) {
    ++file_dialogs;
    if (files.empty()) return false;
    std::optional<std::string> answer = std::move(files.front());
    files.pop_front();
    // A nullopt entry cancels and leaves `name` unchanged.
    if (!answer) return false;
    name = *answer;
    return true;
}

bool ScriptedBackend::show_help(const std::string& file) {
    help_files.push_back(file);
    // The file is recorded even when showing it is set to fail.
    return !help_fails;
}

void ScriptedBackend::console_line(std::string_view line) {
    console.emplace_back(line);
    if (echo_console) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

}  // namespace platform
