/*
 * Hands the boundary a PrintQueue with the default waiting time, known there only as a QueuePort.
 */
#include "platform/printers/queue/print_queue.h"
#include "platform/printers/queue/print_queue_boundary.h"

namespace testamero {

std::unique_ptr<QueuePort> openPrintQueuePort(const std::string& name) {
    return std::make_unique<PrintQueue>(name);
}

}  // namespace testamero
