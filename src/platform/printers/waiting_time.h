#pragma once

#include <chrono>

namespace testamero {

// How long a printer may go without taking the will, whether a device that takes no byte or a
// print queue whose printer cannot be reached, before its port answers that it timed out.
inline constexpr std::chrono::milliseconds kPrinterWaitingTime{10000};

}  // namespace testamero
