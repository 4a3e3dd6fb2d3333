// The four dialog templates: captions, fonts, sizes and controls in dialog
// units, as the calculator's dialogs are laid out.
#pragma once

#include <vector>

namespace platform::qt {

enum class ControlKind { button, edit_multi, edit_single, label, scroll };

struct ControlSpec {
    ControlKind kind;
    int id;            // -1 for a static label nobody addresses
    const char* text;  // the text the template starts with
    int x, y, width, height;
    bool is_default = false;
};

struct TemplateSpec {
    int id;
    const char* caption;
    bool monospace;  // the results dialog's fixed-pitch font
    int points;      // the template's point size, raised to 9 at least when used
    int x, y, width, height;
    std::vector<ControlSpec> controls;
};

// The template `id`, or null for an unknown one.
const TemplateSpec* find_template(int id);

}  // namespace platform::qt
