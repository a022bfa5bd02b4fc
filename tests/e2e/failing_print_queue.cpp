#include <cstdlib>
#include <deque>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/printers/queue/print_queue_boundary.h"

// A print-queue module for the tests, built on the real module's boundary, whose queue goes
// wrong inside at the steps TESTAMERO_TEST_MODULE_FAILS lists, separated by commas, each once
// and in order: "open" (the port cannot be made), "begin", "send" or "end" (memory runs out
// there), or "refuse" (the queue refuses a write). Every other step takes what it is given.
namespace testamero {

namespace {

std::deque<std::string> stepsThatFail() {
    std::deque<std::string> steps;
    const char* listed = std::getenv("TESTAMERO_TEST_MODULE_FAILS");
    std::istringstream words(listed != nullptr ? listed : "");
    for (std::string step; std::getline(words, step, ',');) {
        steps.push_back(step);
    }
    return steps;
}

class FailingQueue final : public QueuePort {
  public:
    explicit FailingQueue(std::deque<std::string> steps) : steps_(std::move(steps)) {}

    bool available() const override { return true; }
    PrinterReply send(std::string_view bytes) override {
        runOutOfMemoryAt("send");
        if (failsAt("refuse")) {
            return {0, PrinterAnswer::Fault};
        }
        return {bytes.size(), PrinterAnswer::Accepted};
    }
    void reopen() override {}
    CopyStart beginCopy(float) override {
        runOutOfMemoryAt("begin");
        return {};
    }
    CopyEnd endCopy() override {
        runOutOfMemoryAt("end");
        return PrinterAnswer::Accepted;
    }

  private:
    bool failsAt(std::string_view step) {
        if (steps_.empty() || steps_.front() != step) {
            return false;
        }
        steps_.pop_front();
        return true;
    }
    void runOutOfMemoryAt(std::string_view step) {
        if (failsAt(step)) {
            throw std::bad_alloc();
        }
    }

    std::deque<std::string> steps_;
};

}  // namespace

std::unique_ptr<QueuePort> openPrintQueuePort(const std::string&) {
    std::deque<std::string> steps = stepsThatFail();
    if (!steps.empty() && steps.front() == "open") {
        throw std::bad_alloc();
    }
    return std::make_unique<FailingQueue>(std::move(steps));
}

}  // namespace testamero
