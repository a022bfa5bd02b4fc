#pragma once

#include "platform/printers/page_layout.h"

namespace testamero {

// ISO A4, the paper a Debian system has when it names none.
inline constexpr PaperSize kA4Paper{595.276, 841.89};

// The system's default paper, as Debian's own tools find it through libpaper: the PAPERSIZE
// setting, else the papersize file (/etc/papersize), else A4. A name that libpaper does not
// know is A4 too.
PaperSize systemPaperSize();

}  // namespace testamero
