// The error dialog and the yes/no question.
#include "app/messages.h"

#include "platform/platform.h"

#include <cstdio>

int ERROR_LINE = 0;

namespace {

// The answer of the last question that was shown.
bool LAST_ANSWER = false;

std::string_view without_trailing_blanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

// Domain: any message text and any ERROR_LINE.  The line number is written as
// an integer right-aligned in three characters; one that does not fit (1000
// and beyond, or below -99) shows as "***".
void SHOW_ERROR(std::string_view message) {
    char field[4] = "***";
    if (ERROR_LINE >= -99 && ERROR_LINE <= 999) std::snprintf(field, sizeof field, "%3d", ERROR_LINE);

    platform::Dialog* dialog = platform::dialog_init(platform::TEMPLATE_ERROR);
    if (dialog == nullptr) {
        platform::console_line("error: resource not found");
        return;
    }
    std::string text = "ERROR IN LINE";
    text += field;
    text += ":  ";
    text += without_trailing_blanks(message);
    platform::dialog_set_text(dialog, platform::ERROR_MESSAGE, text);
    platform::dialog_run(dialog);
    platform::dialog_release(dialog);
}

// True only when the dialog was closed by YES (button 1); NO and the close box
// are false.  A dialog that cannot be made asks nothing and repeats the
// previous answer.
bool ASK_YES_NO(std::string_view question) {
    platform::Dialog* dialog = platform::dialog_init(platform::TEMPLATE_QUESTION);
    if (dialog == nullptr) {
        platform::console_line("error: resource not found");
        return LAST_ANSWER;
    }
    platform::dialog_set_text(dialog, platform::QUESTION_TEXT, without_trailing_blanks(question));
    LAST_ANSWER = platform::dialog_run(dialog) == platform::QUESTION_YES;
    platform::dialog_release(dialog);
    return LAST_ANSWER;
}
