#pragma once

#include <chrono>
#include <initializer_list>
#include <string_view>

#include "io/console.h"

namespace testamero {

// How long each section's title screen stays on view before its first question.
inline constexpr std::chrono::milliseconds kSectionTitlePause{2500};

// The prompt of a whole-line answer whose question stands on the lines above it.
inline constexpr std::string_view kAnswerPrompt = "? ";

void showBlankLines(Console& console, int count);

// The screen that opens a section: the title four lines down, any extra lines below it (an
// empty text is a blank line), held on view for the pause.
void showSectionTitle(Console& console, std::string_view title,
                      std::initializer_list<std::string_view> extraLines,
                      std::chrono::milliseconds pause);

// The head of every screen whose question accepts NONE.
void showNoneBanner(Console& console);

}  // namespace testamero
