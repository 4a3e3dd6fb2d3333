/*
 * Holds the four dialog layouts as one fixed table and finds a layout by its template id. Each
 * entry gives the caption, whether the font is fixed-pitch, the point size, the position and size,
 * then the controls, all in dialog units. Static labels carry id -1, and the control whose last
 * field is true is the default button. `find_template` scans the table in order and returns a
 * pointer into it, so a form lives as long as the program and callers may keep the pointer.
 */
#include "platform/qt/templates.h"

#include "platform/platform.h"

namespace platform::qt {

namespace {

using K = ControlKind;

// Fields run id, caption, monospace, points, x, y, width, height, controls. The results dialog,
// for instance, is fixed-pitch at 7 points, placed at 150,25 and 481 by 173 units. Its base labels
// start as "36" and "DECIMAL", the same texts the scripted backend gives that template.
const TemplateForm TEMPLATES[] = {
    {TEMPLATE_MAIN, "Quillon ver. 1.0", false, 10, 10, 25, 288, 209,
     {
         {K::edit_multi, MAIN_EDIT, "", 7, 7, 274, 173},
         {K::button, MAIN_OPEN, "Open", 14, 188, 33, 14},
         {K::button, MAIN_SAVE_AS, "Save As", 59, 188, 33, 14},
         {K::button, MAIN_SAVE, "Save", 104, 188, 33, 14},
         {K::button, MAIN_CALCULATE, "Calculate", 149, 188, 33, 14, true},
         {K::button, MAIN_HELP, "Help", 194, 188, 33, 14},
         {K::button, MAIN_EXIT, "Exit", 239, 188, 33, 14},
     }},
    // The exponential texts above, the fractional texts and the base below.
    {TEMPLATE_RESULTS, "Results", true, 7, 150, 25, 481, 173,
     {
         {K::label, -1, "Exponential Form: DECIMAL", 7, 5, 200, 8},
         {K::label, -1, "REAL:", 7, 17, 80, 8},
         {K::edit_single, RESULTS_EXP_RE, "", 7, 26, 467, 12},
         {K::label, -1, "IMAGINARY:", 7, 41, 80, 8},
         {K::edit_single, RESULTS_EXP_IM, "", 7, 50, 467, 12},
         {K::label, -1, "Fractional Form:", 7, 68, 90, 8},
         {K::label, -1, "BASE:", 104, 68, 28, 8},
         {K::label, RESULTS_BASE_NUMBER, "36", 134, 68, 14, 8},
         {K::scroll, RESULTS_SCROLL, "", 152, 67, 140, 10},
         {K::label, RESULTS_BASE_NAME, "DECIMAL", 300, 68, 100, 8},
         {K::label, -1, "REAL:", 7, 82, 80, 8},
         {K::edit_single, RESULTS_BASE_RE, "", 7, 91, 467, 12},
         {K::label, -1, "IMAGINARY:", 7, 106, 80, 8},
         {K::edit_single, RESULTS_BASE_IM, "", 7, 115, 467, 12},
         {K::button, RESULTS_OK, "OK", 215, 146, 50, 14, true},
     }},
    {TEMPLATE_ERROR, "ERROR !", false, 10, 0, 0, 178, 85,
     {
         {K::label, ERROR_MESSAGE, "", 7, 7, 164, 52},
         {K::button, ERROR_OK, "OK", 66, 64, 50, 14, true},
     }},
    {TEMPLATE_QUESTION, "?", false, 10, 0, 0, 174, 64,
     {
         {K::label, QUESTION_TEXT, "", 7, 7, 160, 28},
         {K::button, QUESTION_YES, "YES", 23, 42, 50, 14, true},
         {K::button, QUESTION_NO, "NO", 101, 42, 50, 14},
     }},
};

}  // namespace

// A linear search over four entries. An id that matches none gives null.
const TemplateForm* find_template(int id) {
    for (const TemplateForm& t : TEMPLATES)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace platform::qt
