// The four dialog templates: captions, fonts, sizes and controls in dialog
// units, as the calculator's dialogs are laid out.
#pragma once

#include <vector>

namespace platform::qt {

enum class ControlKind { button, edit_multi, edit_single, label, scroll };

struct ControlForm {
    ControlKind kind;
    int id;            // -1 for a static label nobody addresses
    const char* text;  // the text the template starts with
    int x, y, width, height;
    bool is_default = false;
};

struct TemplateForm {
    int id;
    const char* caption;
    bool monospace;  // the results dialog's fixed-pitch font
    int points;      // the template's point size, raised to 9 at least when used
    int x, y, width, height;
    std::vector<ControlForm> controls;
};

// The template `id`, or null for an unknown one.
const TemplateForm* find_template(int id);

}  // namespace platform::qt
