/*
 * Checks what the console's askLine gives back, and what stays on the screen, when an answer is
 * edited key by key. The keys are queued on an in-memory keyboard first; askLine then reads them
 * in one call, and the tests look at the returned line, the rows, the cursor and the count of
 * warnings. Tables of cases cover single keys, the 255-letter limit, and letters of several bytes
 * or two columns; separate tests cover wrapping, scrolling and Break. The same strokes are also
 * run typed ahead and one by one, and must end in the same screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/console.h"
#include "io/failure.h"
#include "support/memory_console.h"
#include "support/test_locale.h"

namespace testamero {
namespace {

using testing::MemoryConsole;

// One step of a typing scenario: text to type, or a named key.
struct Stroke {
    // Typed as it stands when the key is Character; feed does not look at it for a named key.
    std::string text;
    // The default marks a step as text, so typed() needs to fill in the text alone.
    KeyName key = KeyName::Character;
    // Repeats the whole step: press(KeyName::Left, 2) queues two Left keys.
    int times = 1;
};

Stroke typed(std::string text) {
    return {std::move(text)};
}
// The empty text is a placeholder: feed goes by the key here, unless the key is Character itself,
// which would type nothing.
Stroke press(KeyName key, int times = 1) {
    return {"", key, times};
}

struct EditCase {
    const char* name;
    std::vector<Stroke> strokes;
    std::string line;  // what Enter hands back
    std::string row;   // the screen row of the answer afterwards, after the prompt "? "
    // A case that names no count still checks that the keys gave no warning at all.
    int warnings = 0;
};

// Queues the strokes in order and closes them with Enter, so a scenario lists just the editing
// keys. It has to run before askLine, which reads the queue within its own call.
void feed(testing::MemoryKeyboard& keyboard, const std::vector<Stroke>& strokes) {
    for (const Stroke& stroke : strokes) {
        for (int n = 0; n < stroke.times; ++n) {
            if (stroke.key == KeyName::Character) {
                keyboard.type(stroke.text);
            } else {
                keyboard.press(stroke.key);
            }
        }
    }
    // Without this Enter nothing in a scenario would end the answer.
    keyboard.press(KeyName::Enter);
}

// Holds no state of its own: each case builds a fresh console, so insert mode, rows and warnings
// cannot carry over from one case to the next.
class LineEditing : public ::testing::TestWithParam<EditCase> {};

// The prompt takes columns 1 and 2 of the first row, so the answer starts in column 3. Comparing
// the whole row after the prompt also catches letters left over from a longer text, as after
// Delete or Escape.
TEST_P(LineEditing, KeysGiveTheTypedLineAndTheRow) {
    MemoryConsole io;
    feed(io.keyboard, GetParam().strokes);
    EXPECT_EQ(io.console.askLine("? "), GetParam().line);
    EXPECT_EQ(io.screen.row(1), "? " + GetParam().row);
    EXPECT_EQ(io.screen.warnings, GetParam().warnings);
}

// Typing replaces the letter under the cursor unless insert is on: ABCD with two Lefts puts the
// cursor on C, so X gives ABXD. The cases for ending insert type in the middle afterwards, since
// at the end of the line both modes look alike: in CtrlEndEndsInsert, Z typed on the Y of AXY
// gives AXZ, where insert would give AXZY. The case's name becomes part of the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, LineEditing,
    ::testing::Values(
        EditCase{"Overwrite", {typed("ABCD"), press(KeyName::Left, 2), typed("X")}, "ABXD", "ABXD"},
        EditCase{"Insert",
                 {typed("ABCD"), press(KeyName::Left, 2), press(KeyName::Insert), typed("XY")},
                 "ABXYCD",
                 "ABXYCD"},
        EditCase{
            "LeftStopsAtTheStart", {typed("AB"), press(KeyName::Left, 3), typed("X")}, "XB", "XB"},
        EditCase{"RightStopsAtTheEnd",
                 {typed("AB"), press(KeyName::Left), press(KeyName::Right, 3), typed("C")},
                 "ABC",
                 "ABC"},
        EditCase{"DeleteAtTheEndDoesNothing", {typed("AB"), press(KeyName::Delete)}, "AB", "AB"},
        EditCase{"DeleteUnderTheCursor",
                 {typed("ABCD"), press(KeyName::Left, 3), press(KeyName::Delete)},
                 "ACD",
                 "ACD"},
        EditCase{"BackspaceRedrawsTheRest",
                 {typed("ABCD"), press(KeyName::Left), press(KeyName::Backspace)},
                 "ABD",
                 "ABD"},
        EditCase{"BackspaceAtTheStartDoesNothing",
                 {typed("AB"), press(KeyName::Left, 2), press(KeyName::Backspace)},
                 "AB",
                 "AB"},
        EditCase{
            "EscapeErasesEverything", {typed("ABC"), press(KeyName::Escape), typed("Z")}, "Z", "Z"},
        EditCase{"EndThenType",
                 {typed("ABC"), press(KeyName::Left, 2), press(KeyName::End), typed("D")},
                 "ABCD",
                 "ABCD"},
        EditCase{"CtrlEndErasesToTheEnd",
                 {typed("ABCDE"), press(KeyName::Left, 3), press(KeyName::CtrlEnd)},
                 "AB",
                 "AB"},
        EditCase{"EnterFromTheMiddleTakesTheWholeLine",
                 {typed("ABC"), press(KeyName::Left, 2)},
                 "ABC",
                 "ABC"},
        // Each of these switches insert off again.
        EditCase{"LeftEndsInsert",
                 {typed("ABC"), press(KeyName::Insert), press(KeyName::Left), typed("X")},
                 "ABX",
                 "ABX"},
        EditCase{"RightEndsInsert",
                 {typed("ABC"), press(KeyName::Left, 2), press(KeyName::Insert),
                  press(KeyName::Right), typed("X")},
                 "ABX",
                 "ABX"},
        EditCase{"EndEndsInsert",
                 {typed("ABC"), press(KeyName::Left, 2), press(KeyName::Insert),
                  press(KeyName::End), press(KeyName::Left), typed("X")},
                 "ABX",
                 "ABX"},
        EditCase{"EscapeEndsInsert",
                 {typed("ABC"), press(KeyName::Insert), press(KeyName::Escape), typed("XY"),
                  press(KeyName::Left), typed("Z")},
                 "XZ",
                 "XZ"},
        EditCase{"CtrlEndEndsInsert",
                 {typed("ABC"), press(KeyName::Left, 2), press(KeyName::Insert),
                  press(KeyName::CtrlEnd), typed("XY"), press(KeyName::Left), typed("Z")},
                 "AXZ",
                 "AXZ"},
        EditCase{"InsertTwiceIsOverwrite",
                 {typed("ABC"), press(KeyName::Left), press(KeyName::Insert, 2), typed("X")},
                 "ABX",
                 "ABX"},
        // "? " leaves the cursor in column 3; the next stop is column 9, then 17.
        EditCase{
            "TabToTheNextEighthColumn", {press(KeyName::Tab), typed("A")}, "      A", "      A"},
        EditCase{"TabFromAStop",
                 {typed("ABCDEF"), press(KeyName::Tab), typed("B")},
                 "ABCDEF        B",
                 "ABCDEF        B"},
        EditCase{"KeysWithoutARoleOnlyWarn",
                 {typed("A"), press(KeyName::Home), press(KeyName::Up), press(KeyName::Down),
                  press(KeyName::CtrlHome), press(KeyName::CtrlLeft), press(KeyName::CtrlRight),
                  press(KeyName::PageUp), press(KeyName::PageDown), press(KeyName::F1),
                  press(KeyName::F12), press(KeyName::Unknown), typed("B")},
                 "AB",
                 "AB",
                 11},
        EditCase{"ControlCharacterOnlyWarns",
                 {typed("A\x01"
                        "B")},
                 "AB",
                 "AB",
                 1}),
    [](const ::testing::TestParamInfo<EditCase>& instance) { return instance.param.name; });

// Runs the same refusal twice: typing at the end of 255 letters, and inserting before the last
// one. Either would make 256, so the text stays as it was and one warning is given.
TEST(LineEditorLimit, TheTwoHundredFiftySixthCharacterOnlyWarns) {
    const std::string full(255, 'a');
    for (const bool insert : {false, true}) {
        MemoryConsole io;
        io.keyboard.type(full);
        if (insert) {
            // Left has to come before Insert, because moving the cursor switches insert off again.
            io.keyboard.press(KeyName::Left);
            io.keyboard.press(KeyName::Insert);
        }
        io.keyboard.type("b");
        io.keyboard.press(KeyName::Enter);
        EXPECT_EQ(io.console.askLine(""), full) << (insert ? "insert" : "overwrite");
        EXPECT_EQ(io.screen.warnings, 1);
    }
}

// The limit is on the length of the result, not on typing: with the cursor on the last of 255
// letters, b replaces it and the length does not change. So no warning is due.
TEST(LineEditorLimit, OverwritingInAFullLineIsAllowed) {
    MemoryConsole io;
    io.keyboard.type(std::string(255, 'a'));
    io.keyboard.press(KeyName::Left);
    io.keyboard.answer("b");
    EXPECT_EQ(io.console.askLine(""), std::string(254, 'a') + "b");
    EXPECT_EQ(io.screen.warnings, 0);
}

// Rows are not part of these cases: the line and the count of warnings already tell whether the
// blanks went in together or not at all.
struct TabAtTheLimit {
    const char* what;
    // Tab stops are columns of the screen, so the prompt's length decides how many blanks a Tab
    // wants after the same answer.
    std::string prompt;
    std::vector<Stroke> strokes;
    std::string line;
    int warnings;
};

// A Tab is one key: its blanks are typed all together or, when they would make the answer
// longer than 255 characters, not at all.
TEST(LineEditorLimit, ATabThatDoesNotFitIsRefusedWhole) {
    const std::string a250(250, 'a');
    // Stops are at columns 1, 9, 17 and so on of an 80-column row. After 250 letters with no
    // prompt the cursor is in column 11 (250 - 3 * 80 = 10 letters before it), so Tab wants 6
    // blanks, one too many; the prompt "?" moves it to column 12, and 5 blanks make exactly 255.
    // Ten letters back, in column 1, inserting wants 8 and would make 258. Overwriting from letter
    // 248, in column 9, also wants 8: two replace letters and six would make 256.
    const std::vector<TabAtTheLimit> cases{
        {"six blanks wanted, five fit", "", {typed(a250), press(KeyName::Tab)}, a250, 1},
        {"five blanks wanted, five fit",
         "?",
         {typed(a250), press(KeyName::Tab)},
         a250 + "     ",
         0},
        {"inserted inside the text",
         "",
         {typed(a250), press(KeyName::Left, 10), press(KeyName::Insert), press(KeyName::Tab)},
         a250,
         1},
        {"overwriting inside a full line",
         "",
         {typed(std::string(255, 'a')), press(KeyName::Left, 15), press(KeyName::Tab)},
         std::string(240, 'a') + std::string(8, ' ') + std::string(7, 'a'),
         0},
        {"overwriting two and adding six",
         "",
         {typed(a250), press(KeyName::Left, 2), press(KeyName::Tab)},
         a250,
         1},
    };
    for (const TabAtTheLimit& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryConsole io;
        feed(io.keyboard, c.strokes);
        EXPECT_EQ(io.console.askLine(c.prompt), c.line);
        EXPECT_EQ(io.screen.warnings, c.warnings);
    }
}

// The prompt and 78 letters fill the 80 columns of the first row, and the other 22 go on the
// second. Enter then leaves the cursor at the start of the third.
TEST(LineEditorRows, AnswerRunsOnPastColumnEighty) {
    MemoryConsole io;
    const std::string answer(100, 'x');
    io.keyboard.answer(answer);
    EXPECT_EQ(io.console.askLine("? "), answer);
    EXPECT_EQ(io.screen.row(1), "? " + std::string(78, 'x'));
    EXPECT_EQ(io.screen.row(2), std::string(22, 'x'));
    EXPECT_EQ(io.screen.cursorLine, 3);
    EXPECT_EQ(io.screen.cursorColumn, 1);
}

// 78 letters after the prompt fill the first row, so BCD starts on the second. Four Lefts from the
// end reach the last a; deleting it must bring B up to the first row and blank the cell that D
// held on the second, or the row would read CDD.
TEST(LineEditorRows, DeletingAcrossARowRedrawsBothRows) {
    MemoryConsole io;
    io.keyboard.type(std::string(78, 'a') + "BCD");
    io.keyboard.press(KeyName::Left);
    io.keyboard.press(KeyName::Left);
    io.keyboard.press(KeyName::Left);
    io.keyboard.press(KeyName::Left);
    io.keyboard.press(KeyName::Delete);
    io.keyboard.press(KeyName::Enter);
    EXPECT_EQ(io.console.askLine("? "), std::string(77, 'a') + "BCD");
    EXPECT_EQ(io.screen.row(1), "? " + std::string(77, 'a') + "B");
    EXPECT_EQ(io.screen.row(2), "CD");
}

// The answer fills the first row exactly, so the two inserted letters push the last two a's over
// the edge: 2 columns of prompt, XY and 76 a's make 80.
TEST(LineEditorRows, InsertingPushesTheTextOntoTheNextRow) {
    MemoryConsole io;
    io.keyboard.type(std::string(78, 'a'));
    // Home has no role in an answer and gives a warning; the 78 Lefts that follow are what bring
    // the cursor to the start.
    io.keyboard.press(KeyName::Home);
    for (int n = 0; n < 78; ++n) {
        io.keyboard.press(KeyName::Left);
    }
    io.keyboard.press(KeyName::Insert);
    io.keyboard.answer("XY");
    EXPECT_EQ(io.console.askLine("? "), "XY" + std::string(78, 'a'));
    EXPECT_EQ(io.screen.row(1), "? XY" + std::string(76, 'a'));
    EXPECT_EQ(io.screen.row(2), "aa");
}

// The answer takes two rows, but 30 Lefts put the cursor after 70 letters, still on the first.
// Enter goes to the line below the cursor, which is 2 and not 3, while the answer handed back is
// still the whole text.
TEST(LineEditorRows, EnterEndsTheLineFromTheCursorsRow) {
    MemoryConsole io;
    io.keyboard.type(std::string(100, 'x'));
    for (int n = 0; n < 30; ++n) {
        io.keyboard.press(KeyName::Left);
    }
    io.keyboard.press(KeyName::Enter);
    EXPECT_EQ(io.console.askLine("? "), std::string(100, 'x'));
    EXPECT_EQ(io.screen.cursorLine, 2);
}

TEST(LineEditorRows, TypingPastLineTwentyFourScrolls) {
    MemoryConsole io;
    for (int n = 1; n <= 23; ++n) {
        io.console.showLine('L' + std::to_string(n));
    }
    io.keyboard.answer(std::string(100, 'x'));
    io.console.askLine("? ");
    EXPECT_EQ(io.screen.row(1), "L3");
    EXPECT_EQ(io.screen.row(22), "? " + std::string(78, 'x'));
    EXPECT_EQ(io.screen.row(23), std::string(22, 'x'));
    EXPECT_EQ(io.screen.row(24), "");
    EXPECT_EQ(io.screen.row(25), "");
}

// OK landing right after the prompt shows that Escape brings the cursor back up to the first row,
// and the empty second row shows that the 22 letters which had run on were blanked too.
TEST(LineEditorRows, EscapeBlanksEveryRowOfALongAnswer) {
    MemoryConsole io;
    io.keyboard.type(std::string(100, 'x'));
    io.keyboard.press(KeyName::Escape);
    io.keyboard.answer("OK");
    EXPECT_EQ(io.console.askLine("? "), "OK");
    EXPECT_EQ(io.screen.row(1), "? OK");
    EXPECT_EQ(io.screen.row(2), "");
}

// Break ends the question with a Failure instead of an answer, but the letters already drawn stay
// on the screen.
TEST(LineEditorBreak, BreakInTheMiddleOfAnAnswerDropsIt) {
    MemoryConsole io;
    io.keyboard.type("HALF");
    io.keyboard.press(KeyName::Break);
    io.keyboard.answer("REST");
    EXPECT_THROW(io.console.askLine("? "), Failure);
    EXPECT_EQ(io.screen.row(1), "? HALF");
    // The four letters of REST and their Enter are still waiting: askLine reads nothing beyond the
    // Break.
    EXPECT_EQ(io.keyboard.keys.size(), 5u);
}

// What a question left behind: the answer, the whole screen and the cursor, and what the
// screen was told.
struct Outcome {
    std::string line;
    std::vector<std::string> rows;
    int cursorLine;
    int cursorColumn;
    int warnings;
    int scrolls;
    // Counts the flushes during the question alone, unlike the scrolls, which include those of the
    // lines shown before it.
    int flushes;
};

Outcome askAfter(const std::vector<Stroke>& strokes, int linesBefore, bool typedAhead) {
    MemoryConsole io;
    for (int n = 1; n <= linesBefore; ++n) {
        io.console.showLine('L' + std::to_string(n));
    }
    feed(io.keyboard, strokes);
    io.keyboard.typedAhead = typedAhead;
    // Taken after the lines before the question are shown, so that their flushes do not count.
    const int flushesBefore = io.screen.flushes;
    // The answer is kept first, because the rows, the cursor and the counts are to be read once
    // the question is over.
    std::string line = io.console.askLine("? ");
    return {std::move(line),
            io.screen.rows(),
            io.screen.cursorLine,
            io.screen.cursorColumn,
            io.screen.warnings,
            io.screen.scrolls,
            io.screen.flushes - flushesBefore};
}

struct AheadCase {
    const char* name;
    std::vector<Stroke> strokes;
    // At 0 the prompt is on the first line, where these answers end without scrolling.
    int linesBefore = 0;
};

class TypedAhead : public ::testing::TestWithParam<AheadCase> {};

// Characters that are already there when the first of them is read are drawn as one edit; the
// screen must end as it does when each comes on its own.
TEST_P(TypedAhead, GivesTheScreenOfKeysTypedOneByOne) {
    // The outcome key by key serves as the expected one, so a case lists strokes and no rows; what
    // single keys should give is pinned by the tests above.
    const Outcome alone = askAfter(GetParam().strokes, GetParam().linesBefore, false);
    const Outcome ahead = askAfter(GetParam().strokes, GetParam().linesBefore, true);
    EXPECT_EQ(ahead.line, alone.line);
    EXPECT_EQ(ahead.rows, alone.rows);
    EXPECT_EQ(ahead.cursorLine, alone.cursorLine);
    EXPECT_EQ(ahead.cursorColumn, alone.cursorColumn);
    EXPECT_EQ(ahead.warnings, alone.warnings);
    EXPECT_EQ(ahead.scrolls, alone.scrolls);
    // Without this check the test would also pass if letters typed ahead were drawn one at a time.
    EXPECT_LT(ahead.flushes, alone.flushes);
}

// The runs are chosen to cross from one way of drawing to another. In OverwriteThenLengthen, 90
// letters and five Lefts leave the cursor after 85, so of the nine letters typed five replace and
// four lengthen the answer to 94. A run of 300 is cut at 255, and the other 45 must warn one by
// one, as they do when typed singly. A control character, a Tab or a Backspace stands between
// shorter runs.
INSTANTIATE_TEST_SUITE_P(
    Runs, TypedAhead,
    ::testing::Values(
        AheadCase{"PastColumnEightyAndLineTwentyFour", {typed(std::string(200, 'x'))}, 22},
        AheadCase{"OverwriteThenLengthen",
                  {typed(std::string(90, 'a')), press(KeyName::Left, 5), typed("BCDEFGHIJ")}},
        AheadCase{"InsertPushesTheRestOnAndScrolls",
                  {typed(std::string(150, 'a')), press(KeyName::Left, 100), press(KeyName::Insert),
                   typed(std::string(60, 'X'))},
                  22},
        AheadCase{"OverwritePastTheLongestAnswerWarnsAfterTyping",
                  {typed(std::string(250, 'a')), press(KeyName::Left, 3), typed("BCDEFGH")}},
        AheadCase{"RunLongerThanTheLongestAnswerWarnsForEachRefused",
                  {typed(std::string(300, 'z'))}},
        AheadCase{"InsertIntoAFullAnswerOnlyWarns",
                  {typed(std::string(255, 'a')), press(KeyName::Left, 9), press(KeyName::Insert),
                   typed("XYZ")}},
        AheadCase{"ControlCharactersAndTabsBetweenRuns",
                  {typed("AB\x01"
                         "CD"),
                   press(KeyName::Tab), typed("EF"), press(KeyName::Backspace), typed("GH")}}),
    [](const ::testing::TestParamInfo<AheadCase>& instance) { return instance.param.name; });

TEST(TypedAhead, ALongAnswerIsShownByOneFlush) {
    const std::vector<Stroke> answer{typed(std::string(255, 'W'))};
    // Before the first key, and before the Enter that the run leaves waiting.
    EXPECT_EQ(askAfter(answer, 0, true).flushes, 2);
    // Key by key there is a flush before each key is read: 255 letters and the Enter make 256.
    EXPECT_EQ(askAfter(answer, 0, false).flushes, 256);
}

}  // namespace
}  // namespace testamero

namespace testamero {
namespace {

// Adds to the plain cases a prompt of their own, more than one row, and the cursor's place, since
// a letter's bytes, its columns and its count can all differ here.
struct LetterEditCase {
    const char* name;
    // Its length sets how many columns are left on the row, which decides whether a double-width
    // letter still fits there.
    std::string prompt;
    std::vector<Stroke> strokes;
    std::string line;
    // The rows from the prompt's down, and where the cursor stood before Enter.
    std::vector<std::string> rows;
    // Counts screen columns, not bytes or letters: after the prompt "? " and one double-width
    // letter the cursor is in column 5.
    int cursorLine;
    int cursorColumn;
    int warnings = 0;
};

// Written as bytes, these are UTF-8 whatever charset the compiler takes the source to be in.
const std::string kE = "\xc3\x89";         // É
const std::string kU = "\xc3\x9c";         // Ü
const std::string kL = "\xc5\x81";         // Ł
const std::string kYama = "\xe5\xb1\xb1";  // 山, two columns
const std::string kTa = "\xe7\x94\xb0";    // 田, two columns
// Four bytes, one letter, two columns.
const std::string kSmile = "\xf0\x9f\x98\x80";
// Takes two bytes but no column, and does not count as a letter: it belongs to the one before it.
const std::string kAcute = "\xcc\x81";  // a combining accent

// Repeats the whole string, not a single byte: 255 times the two-byte kE is 510 bytes but 255
// letters. A count of zero gives an empty text.
std::string repeated(const std::string& letters, int times) {
    std::string text;
    for (int n = 0; n < times; ++n) {
        text += letters;
    }
    return text;
}

// Each key acts on whole letters, whatever bytes they take; the row shows each letter in the
// columns it is wide, and the cursor stands where the screen shows it.
class LetterEditing : public ::testing::TestWithParam<LetterEditCase> {};

// Needs a UTF-8 locale, because the same bytes make other letters under another charset. The line
// must come back byte for byte, while the rows and the cursor are judged in columns.
TEST_P(LetterEditing, KeysActOnWholeLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const LetterEditCase& c = GetParam();
    // The answer and the warnings must not depend on the width of the screen, so both are checked
    // at each width.
    for (const int columns : {80, 40}) {
        SCOPED_TRACE(columns);
        MemoryConsole io(columns);
        feed(io.keyboard, c.strokes);
        // The cursor before Enter, which the screen showed at the last flush.
        EXPECT_EQ(io.console.askLine(c.prompt), c.line);
        std::vector<std::string> rows = io.screen.shownRows();
        // Keeps as many rows as the case lists, so what stands below them is not compared.
        rows.resize(c.rows.size());
        // The expected rows are laid out for 80 columns. With the short prompt the whole question
        // fits on one row of 40 as well, but a prompt of 78 or 79 columns wraps there and puts the
        // rows and the cursor elsewhere.
        if (columns == 80 || c.prompt.size() < 40) {
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(io.screen.shownCursorLine, c.cursorLine);
            EXPECT_EQ(io.screen.shownCursorColumn, c.cursorColumn);
        }
        EXPECT_EQ(io.screen.warnings, c.warnings);
    }
}

// The long prompts leave one or two columns on the first row. After 79 columns a double-width
// letter cannot be split, so column 80 stays blank and both letters go to row 2, ending with the
// cursor in column 5; two Lefts then lead to column 1 of that row, not to the blank cell. After 78
// columns, A takes column 79 and pushes the wide letter down; once Backspace removes A, the letter
// fits in columns 79 and 80 again and must come back up.
INSTANTIATE_TEST_SUITE_P(
    Letters, LetterEditing,
    ::testing::Values(
        LetterEditCase{"BackspaceTakesAWholeLetter",
                       "? ",
                       {typed("JOS" + kE), press(KeyName::Backspace)},
                       "JOS",
                       {"? JOS"},
                       1,
                       6},
        LetterEditCase{"LeftStepsOverAWholeLetterThenDelete",
                       "? ",
                       {typed(kU + "MIT"), press(KeyName::Left, 4), press(KeyName::Delete)},
                       "MIT",
                       {"? MIT"},
                       1,
                       3},
        LetterEditCase{"OvertypeReplacesAWholeLetter",
                       "? ",
                       {typed(kU + "MIT"), press(KeyName::Left, 4), typed("X")},
                       "XMIT",
                       {"? XMIT"},
                       1,
                       4},
        LetterEditCase{"OvertypeALetterWithAWiderOne",
                       "? ",
                       {typed(kU + "MIT"), press(KeyName::Left, 3), typed(kYama)},
                       kU + kYama + "IT",
                       {"? " + kU + kYama + "IT"},
                       1,
                       6},
        LetterEditCase{
            "InsertBeforeALetter",
            "? ",
            {typed(kU + "MIT"), press(KeyName::Left, 3), press(KeyName::Insert), typed(kE)},
            kU + kE + "MIT",
            {"? " + kU + kE + "MIT"},
            1,
            5},
        LetterEditCase{"ACombiningAccentStaysWithItsLetter",
                       "? ",
                       {typed("e" + kAcute + "X"), press(KeyName::Left, 2)},
                       "e" + kAcute + "X",
                       {"? e" + kAcute + "X"},
                       1,
                       3},
        LetterEditCase{"BackspaceTakesTheLetterWithItsAccent",
                       "? ",
                       {typed("Ae" + kAcute), press(KeyName::Backspace)},
                       "A",
                       {"? A"},
                       1,
                       4},
        LetterEditCase{"AnAccentTypedInTheMiddleJoinsTheLetterBeforeTheCursor",
                       "? ",
                       {typed("eX"), press(KeyName::Left), typed(kAcute)},
                       "e" + kAcute + "X",
                       {"? e" + kAcute + "X"},
                       1,
                       4},
        LetterEditCase{"DeleteAtTheStartOfAPolishName",
                       "? ",
                       {typed(kL + "UKASZ"), press(KeyName::Left, 6), press(KeyName::Delete)},
                       "UKASZ",
                       {"? UKASZ"},
                       1,
                       3},
        LetterEditCase{"ADoubleWidthLetterMovesWholeToTheNextRow",
                       std::string(77, '-') + "? ",
                       {typed(kYama + kTa)},
                       kYama + kTa,
                       {std::string(77, '-') + "?", kYama + kTa},
                       2,
                       5},
        LetterEditCase{"LeftOntoADoubleWidthLetterAtTheStartOfARow",
                       std::string(77, '-') + "? ",
                       {typed(kYama + kTa), press(KeyName::Left, 2)},
                       kYama + kTa,
                       {std::string(77, '-') + "?", kYama + kTa},
                       2,
                       1},
        LetterEditCase{"BackspaceBringsADoubleWidthLetterBackUp",
                       std::string(76, '-') + "? ",
                       {typed("A" + kYama), press(KeyName::Left), press(KeyName::Backspace)},
                       kYama,
                       {std::string(76, '-') + "? " + kYama},
                       1,
                       79},
        LetterEditCase{"AnEmojiIsOneLetterOfTwoColumns",
                       "? ",
                       {typed(kSmile + "A"), press(KeyName::Left, 2), press(KeyName::Right)},
                       kSmile + "A",
                       {"? " + kSmile + "A"},
                       1,
                       5},
        LetterEditCase{"AnInvalidByteIsKeptAndShownAsAQuestionMark",
                       "? ",
                       {typed("A\xff"
                              "B"),
                        press(KeyName::Left)},
                       "A\xff"
                       "B",
                       {"? A?B"},
                       1,
                       5}),
    [](const ::testing::TestParamInfo<LetterEditCase>& instance) { return instance.param.name; });

// 255 letters here are 510 bytes, so a limit counted in bytes would refuse half of them.
TEST(LetterEditingLimit, TheLimitCountsLettersAndTheNextOneOnlyWarns) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string full = repeated(kE, 255);
    for (const bool insert : {false, true}) {
        MemoryConsole io;
        io.keyboard.type(full);
        if (insert) {
            io.keyboard.press(KeyName::Left);
            io.keyboard.press(KeyName::Insert);
        }
        // A letter of three bytes and two columns is still one letter, so its refusal gives one
        // warning, not one for each byte.
        io.keyboard.type(kYama);
        io.keyboard.press(KeyName::Enter);
        EXPECT_EQ(io.console.askLine(""), full) << (insert ? "insert" : "overwrite");
        EXPECT_EQ(io.screen.warnings, 1);
    }
}

// A full text refuses every further letter, but a mark typed after one still joins the last
// letter, typed ahead with the refused ones or key by key.
TEST(LetterEditingLimit, AMarkJoinsTheFullTextBetweenRefusedLetters) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string full = repeated(kE, 255);
    // Typed ahead, the letters and marks can come as one run, in which the refused letters must
    // not take the marks after them along.
    for (const bool ahead : {false, true}) {
        MemoryConsole io;
        io.keyboard.typedAhead = ahead;
        // Each kYama is refused with a warning, and each kAcute joins the last kE, which ends with
        // two accents. The text grows by four bytes but stays at 255 letters.
        io.keyboard.type(full + kYama + kAcute + kYama + kAcute);
        io.keyboard.press(KeyName::Enter);
        EXPECT_EQ(io.console.askLine(""), full + kAcute + kAcute) << (ahead ? "ahead" : "alone");
        EXPECT_EQ(io.screen.warnings, 2);
    }
}

// 128 letters of two bytes make 256 bytes, one more than the limit would allow if it counted
// bytes. The row's size is in bytes as well, so 50 letters on the second row give 100.
TEST(LetterEditingLimit, A128LetterAnswerOfTwoByteLettersIsTakenWhole) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    const std::string answer = repeated(kE, 128);
    MemoryConsole io;
    io.keyboard.answer(answer);
    EXPECT_EQ(io.console.askLine("? "), answer);
    EXPECT_EQ(io.screen.warnings, 0);
    // 2 columns of prompt and 128 letters: 78 on the first row, 50 on the second.
    EXPECT_EQ(io.screen.row(2).size(), 100U);
}

// Typed ahead or one by one, letters give the same screen.
TEST(LetterEditingAhead, GivesTheScreenOfKeysTypedOneByOne) {
    TESTAMERO_NEED_LOCALE(locale, testing::kUtf8Locale);
    // Each group is four letters in five columns, the last of them two code points, so 30 groups
    // are 120 letters in 150 columns and wrap after the prompt.
    const std::string mixed = repeated(kYama + "a" + kE + "e" + kAcute, 30);
    // 40 Lefts step back over ten whole groups, so the insertion falls between two groups and
    // pushes on a tail that itself holds wide letters and accents.
    const std::vector<Stroke> strokes{typed(mixed), press(KeyName::Left, 40),
                                      press(KeyName::Insert), typed(kTa + kTa + "b")};
    // Flushes are left out of the comparison here; what counts is that the line, the rows, the
    // cursor, the warnings and the scrolls agree.
    const Outcome alone = askAfter(strokes, 20, false);
    const Outcome ahead = askAfter(strokes, 20, true);
    EXPECT_EQ(ahead.line, alone.line);
    EXPECT_EQ(ahead.rows, alone.rows);
    EXPECT_EQ(ahead.cursorLine, alone.cursorLine);
    EXPECT_EQ(ahead.cursorColumn, alone.cursorColumn);
    EXPECT_EQ(ahead.warnings, alone.warnings);
    EXPECT_EQ(ahead.scrolls, alone.scrolls);
}

}  // namespace
}  // namespace testamero
