#include "interview/opening.h"

#include "interview/section_screens.h"

namespace testamero {

namespace {

// How long the program's title stays on view before the introduction.
constexpr std::chrono::milliseconds kOpeningTitlePause{2000};

void showIntroduction(Console& console) {
    console.clearScreen();
    showBlankLines(console, 2);
    console.showLine(
        "THIS IS A PROGRAM WHICH WILL CUSTOMIZE A SIMPLE WILL AND PRINT  IT OUT ON YOUR");
    console.showLine("LINE PRINTER, READY FOR YOUR SIGNATURE AND THOSE OF THREE WITNESSES.");
    console.showLine("");
    console.showLine("FOR BACKGROUND INFORMATION, SEE AN ARTICLE ENTITLED");
    console.showLine("'HEIRWARDS,' PUBLISHED IN");
    console.showLine("QUILLMARK, JULY 1980, ON WHICH THIS PROGRAM");
    console.showLine("IS BASED.");
    console.showLine("");
    console.showLine("HIT 'ENTER' WHEN READY TO PROCEED.");
    console.askNumber("");
}

// A width outside the range the wrapper can work with would stop the program at the first
// paragraph of the will, after every answer had been given; it is asked again here instead.
void askPrinterWidth(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 4);
    console.showLine("BE SURE YOUR LINE PRINTER IS HOOKED UP AND READY. THEN ENTER MAXIMUM");
    console.showLine("NUMBER OF CHARACTERS PER LINE (32, 40 OR 80) OF WHICH YOUR LINE PRINTER");
    console.showLine("IS CAPABLE.");
    float width = console.askNumber("");
    while (!(width >= kNarrowestPrinterWidth && width <= kWidestPrinterWidth)) {
        console.showLine("THE WIDTH MUST BE A NUMBER FROM 3 TO 32767.");
        width = console.askNumber("");
    }
    answers.printerWidth = width;
}

void askNameAndAddress(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 2);
    answers.testatorName = console.askLine("YOUR FULL LEGAL NAME ? ");
    showBlankLines(console, 2);
    answers.testatorAddress = console.askLine("AND COMPLETE ADDRESS ? ");
}

void askSex(Console& console, AnswerSheet& answers) {
    console.clearScreen();
    showBlankLines(console, 3);
    answers.sexAnswer = console.askText("AND WHAT IS YOUR SEX (M/F)");
}

}  // namespace

void interviewOpening(Console& console, AnswerSheet& answers) {
    showSectionTitle(console, "       TESTAMERO", {}, kOpeningTitlePause);
    showIntroduction(console);
    askPrinterWidth(console, answers);
    askNameAndAddress(console, answers);
    askSex(console, answers);
}

}  // namespace testamero
