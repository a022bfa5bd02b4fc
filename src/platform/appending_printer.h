#pragma once

#include <string>

#include "io/printer_port.h"

namespace testamero {

// A stand-in printer until the printer device takes its place: the file or device that
// TESTAMERO_PRINTER names, or /dev/lp0, opened for appending so that no earlier printout is
// lost. A file it makes gets mode 0600, since a will holds names, addresses and bequests.
class AppendingPrinterPort final : public PrinterPort {
  public:
    // The path from TESTAMERO_PRINTER, or /dev/lp0 (which is never created) when it is not set.
    AppendingPrinterPort();
    AppendingPrinterPort(std::string path, bool createWhenAbsent);
    ~AppendingPrinterPort() override;

    AppendingPrinterPort(const AppendingPrinterPort&) = delete;
    AppendingPrinterPort& operator=(const AppendingPrinterPort&) = delete;

    bool available() const override;
    PrinterAnswer send(unsigned char byte) override;
    void reopen() override;

  private:
    void open();
    void close();

    std::string path_;
    bool createWhenAbsent_ = false;
    int descriptor_ = -1;
};

}  // namespace testamero
