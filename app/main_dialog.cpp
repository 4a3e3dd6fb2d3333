// The main dialog: Calculate, Open, Save As, Save and Help.
#include "app/main_dialog.h"

#include "app/driver.h"
#include "app/messages.h"
#include "app/program_file.h"
#include "typed/typed.h"

#include <filesystem>
#include <system_error>

char PROGRAM_TEXT[32768];
// Never destroyed: the name lives as long as the program.  (A global string
// with a destructor would also make this object define the string's
// destructor, and pull the whole calculator into any program that links the
// library.)
std::string& FILE_NAME = *new std::string;

namespace {

// A file error is shown in the error dialog by its own text, without the
// program-line prefix that SHOW_ERROR gives calculator errors.
void show_file_error(ProgramFileStatus status, std::string_view name) {
    platform::Dialog* dialog = platform::dialog_init(platform::TEMPLATE_ERROR);
    if (dialog == nullptr) {
        platform::console_line("error: resource not found");
        return;
    }
    platform::dialog_set_text(dialog, platform::ERROR_MESSAGE, PROGRAM_FILE_MESSAGE(status, name));
    platform::dialog_run(dialog);
    platform::dialog_release(dialog);
}

bool holds_more_than_line_breaks(std::string_view text) {
    return text.find_first_not_of("\r\n ") != std::string_view::npos;
}

// Loads `name` into the edit box; on success it becomes the current file.  On
// failure the edit box and FILE_NAME stay as they were.
void load_file(platform::Dialog* dialog, const std::string& name) {
    std::string text;
    ProgramFileStatus status = READ_PROGRAM_FILE(name, text);
    if (status != ProgramFileStatus::ok) {
        show_file_error(status, name);
        return;
    }
    platform::dialog_set_text(dialog, platform::MAIN_EDIT, text);
    FILE_NAME = name;
}

void on_calculate(platform::Dialog* dialog) {
    std::string typed = platform::dialog_get_text(dialog, platform::MAIN_EDIT);
    if (FILL_PROGRAM_TEXT(typed, PROGRAM_TEXT, PROGRAM_TEXT_LENGTH))
        RUN_PROGRAM(PROGRAM_TEXT, PROGRAM_TEXT_LENGTH, PROGRAM_MAX_LINES);
}

void on_open(platform::Dialog* dialog) {
    if (holds_more_than_line_breaks(platform::dialog_get_text(dialog, platform::MAIN_EDIT)) &&
        !ASK_YES_NO("OVERWRITE CONTENTS OF CURRENT WINDOW?"))
        return;
    std::string name = FILE_NAME;
    if (!CHOOSE_FILE(name) || name.empty()) return;
    load_file(dialog, name);
}

// Save As always asks for a name, Save only when there is none.  Answering NO
// to the overwrite question puts the previous name back, so that a later plain
// Save cannot overwrite the refused file without asking.
void on_save(platform::Dialog* dialog, int control) {
    if (control == platform::MAIN_SAVE_AS || FILE_NAME.empty()) {
        std::string previous = FILE_NAME;
        if (!CHOOSE_FILE(FILE_NAME)) return;
        if (platform::file_exists(FILE_NAME) && !ASK_YES_NO("OVERWRITE EXISTING FILE?")) {
            FILE_NAME = previous;
            return;
        }
    }
    if (FILE_NAME.empty()) return;
    // The whole text is saved, however long: nothing typed is cut off.
    std::string text = platform::dialog_get_text(dialog, platform::MAIN_EDIT);
    ProgramFileStatus status = WRITE_PROGRAM_FILE(FILE_NAME, text);
    if (status != ProgramFileStatus::ok) show_file_error(status, FILE_NAME);
}

}  // namespace

// Any answer of the platform's file dialog; the name is kept whole apart from
// trailing NULs and blanks, which a blank-padded name field cannot hold.
bool CHOOSE_FILE(std::string& name) {
    std::string chosen;
    if (!platform::choose_file(chosen)) return false;
    std::string_view kept(chosen);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\0')) kept.remove_suffix(1);
    name = std::string(kept);
    return true;
}

// The help file lies beside the executable; an installed program keeps it in
// the share folder instead.  Without a known directory the bare name is used.
std::string HELP_FILE_NAME() {
    std::string dir = platform::program_directory();
    std::string beside = dir + "VERDA.HLP";
    if (dir.empty() || platform::file_exists(beside)) return beside;
    std::string shared = dir + "../share/quillon/VERDA.HLP";
    if (!platform::file_exists(shared)) return beside;
    std::error_code ec;
    std::filesystem::path tidy = std::filesystem::weakly_canonical(shared, ec);
    return ec ? shared : tidy.string();
}

// One button press of the main dialog, run to completion (a Calculate runs the
// whole program and any dialog it opens) before the dialog answers again.
void ON_MAIN_BUTTON(platform::Dialog* dialog, int control) {
    switch (control) {
    case platform::MAIN_CALCULATE: on_calculate(dialog); break;
    case platform::MAIN_OPEN: on_open(dialog); break;
    case platform::MAIN_SAVE_AS:
    case platform::MAIN_SAVE: on_save(dialog, control); break;
    case platform::MAIN_HELP: {
        std::string file = HELP_FILE_NAME();
        if (!platform::show_help(file)) show_file_error(ProgramFileStatus::cannot_open, file);
        break;
    }
    default: break;
    }
}

// A template that cannot be made is reported on the console; the calls that
// follow accept the missing dialog and do nothing.
void RUN_MAIN_DIALOG(std::string_view initial_file) {
    platform::Dialog* dialog = platform::dialog_init(platform::TEMPLATE_MAIN);
    if (dialog == nullptr) platform::console_line("error: resource not found");
    for (int control : {platform::MAIN_CALCULATE, platform::MAIN_HELP, platform::MAIN_OPEN, platform::MAIN_SAVE,
                        platform::MAIN_SAVE_AS})
        platform::dialog_set_callback(dialog, control, ON_MAIN_BUTTON);
    if (dialog != nullptr && !initial_file.empty()) load_file(dialog, std::string(initial_file));
    platform::dialog_run(dialog);
    platform::dialog_release(dialog);
}

// The start-up order matters: the frame exists (minimised) before the package
// can write its first warning line to it.
void START_CALCULATOR(std::string_view initial_file) {
    platform::frame_show_minimised();
    SETUP_FM(112);
    SETUP_ZM(112);
    platform::frame_close_quietly();
    RUN_MAIN_DIALOG(initial_file);
}
