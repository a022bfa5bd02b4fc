#pragma once

#include <cstddef>
#include <string_view>

#include "io/failure.h"
#include "io/printer_port.h"

namespace testamero {

// The only way to the paper. Adds the line ends (carriage return and line feed), keeps its own
// count of the characters on the printer line, ends a line by itself after the 80th, and
// fails with the printer's trouble as soon as a byte is not taken.
class Printer {
  public:
    static constexpr int kLineWidth = 80;

    explicit Printer(PrinterPort& port);

    void printLine(std::string_view text);
    void printText(std::string_view text);
    void printNumber(float number);
    void formFeed();

    // Opens the printer afresh and starts counting columns again, as at program start.
    void restart();

  private:
    void begin(FailureLocation where);
    void fit(std::size_t length, FailureLocation where);
    void sendItem(std::string_view bytes, FailureLocation where);
    void send(unsigned char byte, FailureLocation where);
    void endLine(FailureLocation where);

    PrinterPort& port_;
    int column_ = 0;
};

}  // namespace testamero
