#pragma once

namespace testamero {

// What the printer answers for one byte.
enum class PrinterAnswer { Accepted, OutOfPaper, Fault, Timeout };

// The printer as a byte stream. Abstract so that tests can print into memory; the real one is
// the printer device.
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;

    // Whether the printer was there when the port was opened.
    virtual bool available() const = 0;
    // Sends one byte and tells whether the printer took it.
    virtual PrinterAnswer send(unsigned char byte) = 0;
    // Opens the printer afresh, for another attempt after it failed.
    virtual void reopen() = 0;
};

}  // namespace testamero
