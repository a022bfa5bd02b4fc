#pragma once

#include <string>

namespace testamero {

// How a number looks on the screen and on paper: a blank or a minus sign, the number rounded
// to seven significant digits (E notation where it would need more than seven places before
// or after the point), then one blank. So 3 is " 3 " and 0.5 is " .5 ".
std::string numericDisplayForm(float number);

}  // namespace testamero
