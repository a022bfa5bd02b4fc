/*
 * Lays out the interview's title screens and NONE banners by clearing the screen and printing from
 * the top, so the leading blank lines alone set how far down the text stands.
 */
#include "interview/section_screens.h"

namespace testamero {

void showBlankLines(Console& console, int count) {
    for (int blank = 0; blank < count; ++blank) {
        console.showLine("");
    }
}

void showSectionTitle(Console& console, std::string_view title,
                      std::initializer_list<std::string_view> extraLines,
                      std::chrono::milliseconds pause) {
    console.clearScreen();
    showBlankLines(console, 4);
    console.showLine(title);
    for (const std::string_view line : extraLines) {
        console.showLine(line);
    }
    // The pause flushes the screen before it sleeps, so no separate flush is needed.
    console.pause(pause);
}

void showNoneBanner(Console& console) {
    console.clearScreen();
    showBlankLines(console, 2);
    console.showLine("   *** ENTER 'NONE' IF ANSWER IS NONE OR NO OTHERS ***");
    showBlankLines(console, 2);
}

}  // namespace testamero
