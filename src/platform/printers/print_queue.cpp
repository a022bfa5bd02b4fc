#include "platform/printers/print_queue.h"

#include <cups/cups.h>

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/printers/print_queue_text.h"

namespace testamero {

namespace {

// libcups takes a null connection for its own default one, to the server that CUPS_SERVER or
// the client configuration names.
http_t* const kDefaultServer = nullptr;

constexpr const char* kJobTitle = "Last will";
constexpr const char* kDocumentName = "will.txt";
// A page printer gets plain text, which the print service's text filter lays out on its pages;
// any other queue gets the bytes as they are, as a file or a device would.
constexpr const char* kPlainText = "text/plain";
constexpr const char* kRawData = "application/vnd.cups-raw";

constexpr double kPointsPerInch = 72;
constexpr double kHundredthsOfMillimetrePerInch = 2540;

static_assert(static_cast<int>(JobState::Pending) == IPP_JSTATE_PENDING &&
              static_cast<int>(JobState::Held) == IPP_JSTATE_HELD &&
              static_cast<int>(JobState::Processing) == IPP_JSTATE_PROCESSING &&
              static_cast<int>(JobState::Stopped) == IPP_JSTATE_STOPPED &&
              static_cast<int>(JobState::Cancelled) == IPP_JSTATE_CANCELED &&
              static_cast<int>(JobState::Aborted) == IPP_JSTATE_ABORTED &&
              static_cast<int>(JobState::Completed) == IPP_JSTATE_COMPLETED);
static_assert(static_cast<int>(QueueActivity::Idle) == IPP_PSTATE_IDLE &&
              static_cast<int>(QueueActivity::Processing) == IPP_PSTATE_PROCESSING &&
              static_cast<int>(QueueActivity::Stopped) == IPP_PSTATE_STOPPED);

std::string optionValue(double value) {
    std::array<char, 32> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    return std::string(text.data(), written.ptr);
}

// Asks the queue (and, given a job, that job) for these attributes; gives the answer, or null
// when the service did not answer or refused.
template <std::size_t N>
ipp_t* askForAttributes(ipp_op_t operation, const std::string& printerUri, int jobId,
                        const std::array<const char*, N>& attributes) {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    if (jobId != 0) {
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    }
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(attributes.size()), nullptr, attributes.data());
    ipp_t* response = cupsDoRequest(kDefaultServer, request, "/");
    if (response != nullptr && ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(response);
        return nullptr;
    }
    return response;
}

int integerOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute != nullptr ? ippGetInteger(attribute, 0) : 0;
}

void addMessage(QueueState& state, ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_TEXT);
    if (const char* said = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
        said != nullptr && *said != '\0') {
        state.messages.emplace_back(said);
    }
}

}  // namespace

PrintQueue::PrintQueue(std::string name, std::chrono::milliseconds waitingTime)
    : name_(std::move(name)), waitingTime_(waitingTime) {
    lookUp();
}

PrintQueue::~PrintQueue() {
    release();
}

bool PrintQueue::available() const {
    return dest_ != nullptr;
}

void PrintQueue::reopen() {
    release();
    lookUp();
}

// A queue with a driver tells the paper it prints on; a raw queue has no driver, so libcups
// reports no paper for it (the service calls it "Local Raw Printer") and it is sent the bytes
// as they are. That is also the right thing for any queue whose paper is unknown, or too small
// for the will's lines: without a page no layout can be chosen.
void PrintQueue::lookUp() {
    dest_ = cupsGetNamedDest(kDefaultServer, name_.empty() ? nullptr : name_.c_str(), nullptr);
    if (dest_ == nullptr) {
        return;
    }
    info_ = cupsCopyDestInfo(kDefaultServer, dest_);
    if (info_ == nullptr) {
        release();
        return;
    }
    const char* uri = cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
    printerUri_ = uri != nullptr ? uri : std::string("ipp://localhost/printers/") + dest_->name;
    // The queue's own default is asked for by name: cupsGetDestMediaDefault answers the
    // library's default paper for a queue whose default is not among its ready media.
    ipp_attribute_t* defaultPaper = cupsFindDestDefault(kDefaultServer, dest_, info_, "media");
    const char* paperName =
        defaultPaper != nullptr ? ippGetString(defaultPaper, 0, nullptr) : nullptr;
    cups_size_t paper{};
    if (paperName != nullptr &&
        cupsGetDestMediaByName(kDefaultServer, dest_, info_, paperName, CUPS_MEDIA_FLAGS_DEFAULT,
                               &paper) != 0 &&
        paper.width > 0 && paper.length > 0) {
        page_ = pageLayoutFor(paper.width * kPointsPerInch / kHundredthsOfMillimetrePerInch,
                              paper.length * kPointsPerInch / kHundredthsOfMillimetrePerInch);
        paperName_ = page_ ? paperName : "";
    }
}

void PrintQueue::release() {
    cancelJob();
    if (info_ != nullptr) {
        cupsFreeDestInfo(info_);
        info_ = nullptr;
    }
    if (dest_ != nullptr) {
        cupsFreeDests(1, dest_);
        dest_ = nullptr;
    }
    page_.reset();
    paperName_.clear();
}

QueueState PrintQueue::look() const {
    QueueState state;
    static constexpr std::array<const char*, 4> printerAttributes{
        "printer-state", "printer-state-reasons", "printer-state-message",
        "printer-is-accepting-jobs"};
    // A job the service does not answer for is still taken to be on its way.
    const auto unanswered = [&] {
        state.reached = false;
        state.jobState = jobId_ != 0 ? JobState::Processing : JobState::None;
        return state;
    };
    ipp_t* printer =
        askForAttributes(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri_, 0, printerAttributes);
    if (printer == nullptr) {
        return unanswered();
    }
    state.printerState = static_cast<QueueActivity>(integerOf(printer, "printer-state"));
    if (ipp_attribute_t* accepting =
            ippFindAttribute(printer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting != nullptr) {
        state.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
    }
    if (ipp_attribute_t* reasons = ippFindAttribute(printer, "printer-state-reasons", IPP_TAG_ZERO);
        reasons != nullptr) {
        for (int index = 0; index < ippGetCount(reasons); ++index) {
            if (const char* reason = ippGetString(reasons, index, nullptr); reason != nullptr) {
                state.printerReasons.emplace_back(reason);
            }
        }
    }
    addMessage(state, printer, "printer-state-message");
    ippDelete(printer);

    if (jobId_ != 0) {
        static constexpr std::array<const char*, 2> jobAttributes{"job-state",
                                                                  "job-printer-state-message"};
        ipp_t* job =
            askForAttributes(IPP_OP_GET_JOB_ATTRIBUTES, printerUri_, jobId_, jobAttributes);
        if (job == nullptr) {
            return unanswered();
        }
        state.jobState = static_cast<JobState>(integerOf(job, "job-state"));
        addMessage(state, job, "job-printer-state-message");
        ippDelete(job);
    }
    return state;
}

// A queue that is stopped or refuses jobs is found before a job is made, so no job is left
// waiting in it. The page is the same at every width: the channel sends lines of up to 80
// characters whatever the width (a name longer than the width is printed whole), and each must
// stay one line.
CopyStart PrintQueue::beginCopy(float charactersPerLine) {
    static_cast<void>(charactersPerLine);
    cancelJob();
    if (!available()) {
        return {PrinterAnswer::Fault, std::nullopt};
    }
    const QueueState before = look();
    if (const PrinterAnswer answer = answerForQueueState(before, waitingTime_);
        answer != PrinterAnswer::Accepted) {
        return {answer, std::nullopt};
    }
    reasonsBeforeJob_ = before.printerReasons;
    int optionCount = 0;
    cups_option_t* options = nullptr;
    if (page_) {
        optionCount = cupsAddOption("media", paperName_.c_str(), optionCount, &options);
        const std::array<std::pair<const char*, double>, 6> layout{{
            {"cpi", page_->charactersPerInch},
            {"lpi", page_->linesPerInch},
            {"page-left", page_->leftMargin},
            {"page-right", page_->rightMargin},
            {"page-top", page_->topMargin},
            {"page-bottom", page_->bottomMargin},
        }};
        for (const auto& [option, value] : layout) {
            optionCount = cupsAddOption(option, optionValue(value).c_str(), optionCount, &options);
        }
    }
    int job = 0;
    const ipp_status_t created =
        cupsCreateDestJob(kDefaultServer, dest_, info_, &job, kJobTitle, optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (created > IPP_STATUS_OK_EVENTS_COMPLETE || job <= 0) {
        return {PrinterAnswer::Fault, std::nullopt};
    }
    jobId_ = job;
    if (cupsStartDestDocument(kDefaultServer, dest_, info_, jobId_, kDocumentName,
                              page_ ? kPlainText : kRawData, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
        return {failJob(PrinterAnswer::Fault), std::nullopt};
    }
    documentOpen_ = true;
    if (page_) {
        return {PrinterAnswer::Accepted, page_->linesPerPage};
    }
    return {PrinterAnswer::Accepted, std::nullopt};
}

// The service spools what it is sent and prints it once the document is finished, so a write
// waits for the service, never for the printer; the printer's trouble shows at the copy's end.
// A page printer is sent the letters of the bytes; any other queue gets them as typed.
PrinterReply PrintQueue::send(std::string_view bytes) {
    if (!documentOpen_) {
        return {0, PrinterAnswer::Fault};
    }
    if (bytes.empty()) {
        return {0, PrinterAnswer::Accepted};
    }
    const std::string text = page_ ? textForPages(bytes) : std::string();
    const std::string_view sent = page_ ? std::string_view(text) : bytes;
    if (cupsWriteRequestData(kDefaultServer, sent.data(), sent.size()) != HTTP_STATUS_CONTINUE) {
        return {0, failJob(PrinterAnswer::Fault)};
    }
    return {bytes.size(), PrinterAnswer::Accepted};
}

PrinterAnswer PrintQueue::endCopy() {
    if (!documentOpen_) {
        return failJob(PrinterAnswer::Fault);
    }
    documentOpen_ = false;
    if (cupsFinishDestDocument(kDefaultServer, dest_, info_) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return failJob(PrinterAnswer::Fault);
    }
    const PrinterAnswer answer =
        waitForJob([this] { return look(); }, reasonsBeforeJob_, waitingTime_, clock_, sleeper_);
    if (answer != PrinterAnswer::Accepted) {
        return failJob(answer);
    }
    jobId_ = 0;
    return PrinterAnswer::Accepted;
}

PrinterAnswer PrintQueue::failJob(PrinterAnswer answer) {
    cancelJob();
    return answer;
}

// A document still being sent is finished first: the connection carries one request at a time,
// and the cancel must come after it. What either answers changes nothing, since the copy has
// already failed; a job that is gone cannot print.
void PrintQueue::cancelJob() {
    if (documentOpen_) {
        documentOpen_ = false;
        [[maybe_unused]] const ipp_status_t finished =
            cupsFinishDestDocument(kDefaultServer, dest_, info_);
    }
    if (jobId_ != 0) {
        [[maybe_unused]] const ipp_status_t cancelled =
            cupsCancelDestJob(kDefaultServer, dest_, jobId_);
        jobId_ = 0;
    }
}

}  // namespace testamero
