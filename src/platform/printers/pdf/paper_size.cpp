#include "platform/printers/pdf/paper_size.h"

#include <paper.h>

#include <cstdlib>

namespace testamero {

PaperSize systemPaperSize() {
    if (paperinit() != 0) {
        return kA4Paper;
    }
    PaperSize size = kA4Paper;
    // systempapername gives a name of its own allocation, or none when nothing names a paper.
    if (char* name = systempapername(); name != nullptr) {
        if (const paper* known = paperinfo(name); known != nullptr) {
            const PaperSize named{paperpswidth(known), paperpsheight(known)};
            if (named.width > 0 && named.length > 0) {
                size = named;
            }
        }
        std::free(name);
    }
    // The table is freed; a failure to do so changes nothing about the size already read.
    [[maybe_unused]] const int done = paperdone();
    return size;
}

}  // namespace testamero
