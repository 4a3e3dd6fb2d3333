// The error dialog's text and the yes/no question.
#include "calculator_fixture.h"

namespace calc_test {
namespace {

class Messages : public Calculator {};

TEST_F(Messages, ErrorTextCarriesTheLineInThreeCharacters) {
    // Lines up to 999 are right-aligned in three characters after LINE; 1000 and above show ***,
    // and 0 is shown like any other number.
    const std::pair<int, const char*> lines[] = {
        {5, "ERROR IN LINE  5:  SYNTAX ERROR"},   {42, "ERROR IN LINE 42:  SYNTAX ERROR"},
        {999, "ERROR IN LINE999:  SYNTAX ERROR"}, {1000, "ERROR IN LINE***:  SYNTAX ERROR"},
        {1234, "ERROR IN LINE***:  SYNTAX ERROR"}, {0, "ERROR IN LINE  0:  SYNTAX ERROR"}};
    for (const auto& [line, text] : lines) {
        // ERROR_LINE is set directly because SHOW_ERROR takes only the message and reads the line
        // from it.
        ERROR_LINE = line;
        SHOW_ERROR("SYNTAX ERROR   ");  // trailing blanks are not shown
        // last gives the newest error dialog record, so each pass checks the dialog it just
        // opened.
        const platform::DialogRecord* dialog = backend.last(platform::TEMPLATE_ERROR);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->texts.at(platform::ERROR_MESSAGE), text);
        EXPECT_EQ(dialog->closed_by, platform::ERROR_OK);
    }
}

TEST_F(Messages, ErrorWithoutItsTemplateGoesToTheConsole) {
    // With the error template missing no dialog opens and the 1/0 failure is reported on the
    // console instead.
    backend.missing_templates.insert(platform::TEMPLATE_ERROR);
    const Outcome outcome = run("1/0");
    EXPECT_EQ(outcome.dialogs, 0);
    ASSERT_FALSE(backend.console.empty());
    EXPECT_EQ(backend.console.back(), "error: resource not found");
}

TEST_F(Messages, QuestionIsYesOnlyWhenYesIsPressed) {
    // Scripted answers are used in order: the first question gets yes, the second no.
    backend.answers = {true, false};
    EXPECT_TRUE(ASK_YES_NO("OVERWRITE EXISTING FILE?  "));
    // Trailing blanks of the question are dropped from the dialog text.
    EXPECT_EQ(backend.last(platform::TEMPLATE_QUESTION)->texts.at(platform::QUESTION_TEXT),
              "OVERWRITE EXISTING FILE?");
    EXPECT_FALSE(ASK_YES_NO("OVERWRITE EXISTING FILE?"));
    // No scripted answer left: the close box.
    EXPECT_FALSE(ASK_YES_NO("OVERWRITE CONTENTS OF CURRENT WINDOW?"));
    EXPECT_EQ(backend.last(platform::TEMPLATE_QUESTION)->closed_by, platform::CLOSED_BY_WINDOW);
    EXPECT_EQ(backend.count(platform::TEMPLATE_QUESTION), 3);
}

TEST_F(Messages, QuestionWithoutItsTemplateRepeatsTheLastAnswer) {
    backend.answers = {true, false};
    ASSERT_TRUE(ASK_YES_NO("Q"));
    backend.missing_templates.insert(platform::TEMPLATE_QUESTION);
    // A call with the template missing opens nothing and returns the answer of the previous shown
    // question, yes here and no after the later no.
    EXPECT_TRUE(ASK_YES_NO("Q"));
    backend.missing_templates.clear();
    ASSERT_FALSE(ASK_YES_NO("Q"));
    backend.missing_templates.insert(platform::TEMPLATE_QUESTION);
    EXPECT_FALSE(ASK_YES_NO("Q"));
    // Only the two calls with the template present opened a question dialog; each missing one
    // added a console line.
    EXPECT_EQ(backend.count(platform::TEMPLATE_QUESTION), 2);
    EXPECT_EQ(backend.console, (std::vector<std::string>{"error: resource not found", "error: resource not found"}));
}

}  // namespace
}  // namespace calc_test
