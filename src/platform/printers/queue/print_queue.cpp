#include "platform/printers/queue/print_queue.h"

#include <cups/cups.h>

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace testamero {

namespace {

constexpr const char* kJobTitle = "Last will";
constexpr const char* kDocumentName = "will";
// A page printer gets the program's own PDF document, laid out on the queue's paper; any other
// queue gets the bytes as they are, as a file or a device would.
constexpr const char* kPdfDocument = "application/pdf";
constexpr const char* kRawData = "application/vnd.cups-raw";
// Every request is in English: the service's messages, and those its backends write about the
// job (in the language of the request that made it), are then the ones the port knows.
constexpr const char* kRequestLanguage = "en";

// How long the service may take to accept the connection and then to answer each request:
// briefly when the queue is looked up at start, a little longer once printing. libcups waits a
// second of its own for each answer before it starts the wait it is given, so a request to a
// service that does not answer ends after that second and this wait.
constexpr std::chrono::milliseconds kLookUpWait{250};
constexpr std::chrono::milliseconds kRequestWait{1000};
constexpr std::chrono::milliseconds kConnectWait{1000};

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

struct IppDelete {
    void operator()(ipp_t* message) const { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// libcups asks for a password on the terminal by default, which takes the screen over and
// waits there; the program asks no questions but its own, so a queue that needs a login is
// one it may not use.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// The causes the user is shown: the service's silence, the queue it does not have, and its own
// words, control characters and all made blanks so that they cannot steer the terminal.
constexpr const char* kServiceSilent = "THE PRINT SERVICE DOES NOT ANSWER.";
constexpr const char* kNoDefaultQueue = "THE PRINT SERVICE HAS NO DEFAULT QUEUE.";

std::string noQueueNamed(const std::string& name) {
    std::string cause = "THE PRINT SERVICE HAS NO QUEUE NAMED ";
    cause += name;
    cause += '.';
    return cause;
}

std::string serviceSays(std::string_view words) {
    if (words.empty()) {
        return {};
    }
    std::string cause = "PRINT SERVICE: ";
    for (const char letter : words) {
        cause += static_cast<unsigned char>(letter) < 32 || letter == 127 ? ' ' : letter;
    }
    return cause;
}

// The status text of the request answered last (the IPP status message, or its standard words).
std::string serviceSaysOfLastRequest() {
    const char* said = cupsLastErrorString();
    return said != nullptr ? serviceSays(said) : std::string();
}

// What a look at the job and its queue says in words: the job's message before the queue's.
std::string causeOf(const QueueState& state) {
    if (!state.reached) {
        return kServiceSilent;
    }
    return state.messages.empty() ? std::string() : serviceSays(state.messages.front());
}

double seconds(std::chrono::milliseconds length) {
    return std::chrono::duration<double>(length).count();
}

ipp_t* newRequest(ipp_op_t operation, const std::string& printerUri) {
    ipp_t* request = ippNewRequest(operation);
    ipp_attribute_t* language =
        ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE);
    if (language != nullptr) {
        ippSetString(request, &language, 0, kRequestLanguage);
    }
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

template <std::size_t N>
void requestAttributes(ipp_t* request, const std::array<const char*, N>& attributes) {
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(attributes.size()), nullptr, attributes.data());
}

const char* stringOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
}

int integerOf(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attribute != nullptr ? ippGetInteger(attribute, 0) : 0;
}

void addMessage(QueueState& state, ipp_t* response, const char* name) {
    if (const char* said = stringOf(response, name); said != nullptr && *said != '\0') {
        state.messages.emplace_back(said);
    }
}

// The paper the queue prints on by default, in points, from its name; a raw queue has no driver
// and names none (the service calls it "Local Raw Printer").
std::optional<PaperSize> paperSize(const char* paperName) {
    const pwg_media_t* paper = paperName != nullptr ? pwgMediaForPWG(paperName) : nullptr;
    if (paper == nullptr || paper->width <= 0 || paper->length <= 0) {
        return std::nullopt;
    }
    return PaperSize{paper->width * kPointsPerInch / kHundredthsOfMillimetrePerInch,
                     paper->length * kPointsPerInch / kHundredthsOfMillimetrePerInch};
}

// The path of the queue's address, where its requests are posted.
std::string resourceOf(const std::string& uri) {
    std::array<char, 32> scheme{};
    std::array<char, 256> user{};
    std::array<char, 256> host{};
    std::array<char, 1024> resource{};
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme.data(),
                        static_cast<int>(scheme.size()), user.data(), static_cast<int>(user.size()),
                        host.data(), static_cast<int>(host.size()), &port, resource.data(),
                        static_cast<int>(resource.size())) < HTTP_URI_STATUS_OK) {
        return "/";
    }
    return resource.data();
}

// Whether a request that brought no IPP answer was answered all the same, as when the service
// refused it for want of a login: libcups reports a connection that failed or a wait that ran
// out as an internal error or the service being unavailable.
bool answeredWithoutAMessage(ipp_status_t status) {
    return status != IPP_STATUS_ERROR_INTERNAL && status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

}  // namespace

// What the service answered to one request: whether it answered at all, and the answer.
struct PrintQueue::Reply {
    bool reached = false;
    IppMessage response;

    bool succeeded() const {
        return response != nullptr &&
               ippGetStatusCode(response.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
};

std::optional<PaperSize> PrintQueue::pagePaper() const {
    return page_ ? std::optional(page_->paper) : std::nullopt;
}

PrintQueue::PrintQueue(std::string name, std::chrono::milliseconds waitingTime)
    : name_(std::move(name)), waitingTime_(waitingTime) {
    cupsSetPasswordCB2(noPassword, nullptr);
    lookUp();
}

// The program is ending: a job left behind gets one more bounded try.
PrintQueue::~PrintQueue() {
    leave();
    disconnect();
}

bool PrintQueue::available() const {
    return !printerUri_.empty();
}

std::string PrintQueue::absenceCause() const {
    return available() ? std::string() : absenceCause_;
}

void PrintQueue::reopen() {
    leave();
    lookUp();
}

void PrintQueue::leave() {
    cancelJob();
    cancelJobsLeftBehind();
}

bool PrintQueue::connect(std::chrono::milliseconds waitForEachAnswer) {
    disconnect();
    connection_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               static_cast<int>(kConnectWait.count()), nullptr);
    if (connection_ == nullptr) {
        return false;
    }
    httpSetTimeout(connection_, seconds(waitForEachAnswer), nullptr, nullptr);
    return true;
}

void PrintQueue::disconnect() {
    if (connection_ != nullptr) {
        httpClose(connection_);
        connection_ = nullptr;
    }
}

PrintQueue::Reply PrintQueue::ask(ipp_t* request, const std::string& resource) {
    if (connection_ == nullptr && !connect(kRequestWait)) {
        ippDelete(request);
        return {};
    }
    return replyTo(cupsDoRequest(connection_, request, resource.c_str()));
}

// A request that got no answer leaves the connection in the middle of it, so the next request
// goes on a new one.
PrintQueue::Reply PrintQueue::replyTo(ipp_t* response) {
    IppMessage answer(response);
    if (answer == nullptr && !answeredWithoutAMessage(cupsLastError())) {
        disconnect();
        return {};
    }
    return {true, std::move(answer)};
}

// The queue's address and paper are asked for by name (the default queue's name first); a
// queue with a driver names the paper it prints on, and one whose paper is unknown, or too
// small for the will's lines, is sent the bytes as they are. A service that does not answer
// soon, a queue that is not there and one the program may not look at are all no printer.
void PrintQueue::lookUp() {
    printerUri_.clear();
    page_.reset();
    absenceCause_ = kServiceSilent;
    if (!connect(kLookUpWait)) {
        return;
    }
    std::string name = name_;
    if (name.empty()) {
        const char* defaultName = cupsGetDefault2(connection_);
        if (defaultName == nullptr) {
            absenceCause_ = kNoDefaultQueue;
            disconnect();
            return;
        }
        name = defaultName;
    }
    std::array<char, 1024> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", ippPort(), "/printers/%s", name.c_str());
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri.data());
    static constexpr std::array<const char*, 2> attributes{"printer-uri-supported",
                                                           "media-default"};
    requestAttributes(request, attributes);
    const Reply printer = ask(request, resourceOf(uri.data()));
    if (!printer.succeeded()) {
        if (printer.reached) {
            absenceCause_ = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND
                                ? noQueueNamed(name)
                                : serviceSaysOfLastRequest();
        }
        disconnect();
        return;
    }
    const char* supported = stringOf(printer.response.get(), "printer-uri-supported");
    printerUri_ = supported != nullptr ? supported : uri.data();
    resource_ = resourceOf(printerUri_);
    const char* paperName = stringOf(printer.response.get(), "media-default");
    if (const std::optional<PaperSize> paper = paperSize(paperName)) {
        if (const std::optional<PageLayout> layout = pageLayoutFor(*paper)) {
            page_ = Page{*layout, *paper, paperName};
        }
    }
    // From now on each request may take the longer wait of printing.
    httpSetTimeout(connection_, seconds(kRequestWait), nullptr, nullptr);
}

// The job is asked about first: once it has completed, nothing else matters.
QueueState PrintQueue::look() {
    QueueState state;
    // A job the service does not answer for is still taken to be on its way.
    const auto unanswered = [&] {
        state.reached = false;
        state.jobState = jobId_ != 0 ? JobState::Processing : JobState::None;
        return state;
    };
    if (jobId_ != 0) {
        ipp_t* request = newRequest(IPP_OP_GET_JOB_ATTRIBUTES, printerUri_);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
        static constexpr std::array<const char*, 2> jobAttributes{"job-state",
                                                                  "job-printer-state-message"};
        requestAttributes(request, jobAttributes);
        const Reply job = ask(request, resource_);
        if (!job.succeeded()) {
            return unanswered();
        }
        state.jobState = static_cast<JobState>(integerOf(job.response.get(), "job-state"));
        if (state.jobState == JobState::Completed) {
            return state;
        }
        addMessage(state, job.response.get(), "job-printer-state-message");
    }
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri_);
    static constexpr std::array<const char*, 4> printerAttributes{
        "printer-state", "printer-state-reasons", "printer-state-message",
        "printer-is-accepting-jobs"};
    requestAttributes(request, printerAttributes);
    const Reply printer = ask(request, resource_);
    if (!printer.succeeded()) {
        return unanswered();
    }
    ipp_t* response = printer.response.get();
    state.printerState = static_cast<QueueActivity>(integerOf(response, "printer-state"));
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting != nullptr) {
        state.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
    }
    if (ipp_attribute_t* reasons =
            ippFindAttribute(response, "printer-state-reasons", IPP_TAG_ZERO);
        reasons != nullptr) {
        for (int index = 0; index < ippGetCount(reasons); ++index) {
            if (const char* reason = ippGetString(reasons, index, nullptr); reason != nullptr) {
                state.printerReasons.emplace_back(reason);
            }
        }
    }
    addMessage(state, response, "printer-state-message");
    return state;
}

// A queue that is stopped or refuses jobs is found before a job is made, so no job is left
// waiting in it. The page is the same at every width: the channel sends lines of up to 80
// characters whatever the width (a name longer than the width is printed whole), and each must
// stay one line.
CopyStart PrintQueue::beginCopy(float charactersPerLine) {
    static_cast<void>(charactersPerLine);
    leave();
    if (!available()) {
        return {PrinterAnswer::Fault, std::nullopt, absenceCause_};
    }
    const QueueState before = look();
    if (!before.reached) {
        return {PrinterAnswer::Timeout, std::nullopt, kServiceSilent};
    }
    if (const PrinterAnswer answer = answerForQueueState(before, waitingTime_);
        answer != PrinterAnswer::Accepted) {
        return {answer, std::nullopt, causeOf(before)};
    }
    reasonsBeforeJob_ = before.printerReasons;

    ipp_t* create = newRequest(IPP_OP_CREATE_JOB, printerUri_);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
    // The document is laid out on the queue's paper already, which the job asks for by name.
    if (page_) {
        int optionCount = 0;
        cups_option_t* options = nullptr;
        optionCount = cupsAddOption("media", page_->paperName.c_str(), optionCount, &options);
        cupsEncodeOptions2(create, optionCount, options, IPP_TAG_JOB);
        cupsFreeOptions(optionCount, options);
    }
    const Reply created = ask(create, resource_);
    if (!created.reached) {
        return {PrinterAnswer::Timeout, std::nullopt, kServiceSilent};
    }
    const int job = created.succeeded() ? integerOf(created.response.get(), "job-id") : 0;
    if (job <= 0) {
        return {PrinterAnswer::Fault, std::nullopt, serviceSaysOfLastRequest()};
    }
    jobId_ = job;

    IppMessage document(newRequest(IPP_OP_SEND_DOCUMENT, printerUri_));
    ippAddInteger(document.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    ippAddString(document.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                 kDocumentName);
    ippAddString(document.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 page_ ? kPdfDocument : kRawData);
    ippAddBoolean(document.get(), IPP_TAG_OPERATION, "last-document", 1);
    if (cupsSendRequest(connection_, document.get(), resource_.c_str(), CUPS_LENGTH_VARIABLE) !=
        HTTP_STATUS_CONTINUE) {
        std::string cause = serviceSaysOfLastRequest();
        disconnect();
        return {failJob(PrinterAnswer::Fault), std::nullopt, std::move(cause)};
    }
    documentOpen_ = true;
    if (page_) {
        return {PrinterAnswer::Accepted, page_->layout.linesPerPage};
    }
    return {PrinterAnswer::Accepted, std::nullopt};
}

// The service spools what it is sent and prints it once the document is finished, so a write
// waits for the service, never for the printer; the printer's trouble shows at the copy's end.
// A page printer is sent the document the program made of the copy; any other queue gets the
// bytes as typed.
PrinterReply PrintQueue::send(std::string_view bytes) {
    if (!documentOpen_) {
        return {0, PrinterAnswer::Fault};
    }
    if (bytes.empty()) {
        return {0, PrinterAnswer::Accepted};
    }
    if (cupsWriteRequestData(connection_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
        return {0, failJob(PrinterAnswer::Fault)};
    }
    return {bytes.size(), PrinterAnswer::Accepted};
}

// A service that does not answer for the finished document is waited for like a printer that
// cannot be reached: the job may be on its way all the same.
CopyEnd PrintQueue::endCopy() {
    if (!documentOpen_) {
        return failJob(PrinterAnswer::Fault);
    }
    documentOpen_ = false;
    const Reply finished = replyTo(cupsGetResponse(connection_, resource_.c_str()));
    if (finished.reached && !finished.succeeded()) {
        std::string cause = serviceSaysOfLastRequest();
        return {failJob(PrinterAnswer::Fault), std::move(cause)};
    }
    // The last look is the one that decided, and its words are the cause.
    QueueState last;
    const PrinterAnswer answer = waitForJob(
        [&] {
            last = look();
            return last;
        },
        reasonsBeforeJob_, waitingTime_, clock_, sleeper_);
    if (answer != PrinterAnswer::Accepted) {
        return {failJob(answer), causeOf(last)};
    }
    jobId_ = 0;
    return PrinterAnswer::Accepted;
}

PrinterAnswer PrintQueue::failJob(PrinterAnswer answer) {
    cancelJob();
    return answer;
}

// A document still being sent is left unfinished: the connection carries one request at a
// time, so it is given up and the cancel goes on a new one. A job is cancelled once the service
// answers the cancel, whatever it says (a job that is gone cannot print); one it did not answer
// is kept to be cancelled later.
void PrintQueue::cancelJob() {
    if (documentOpen_) {
        documentOpen_ = false;
        disconnect();
    }
    if (jobId_ != 0) {
        const JobToCancel job{printerUri_, jobId_};
        if (!cancelReached(job)) {
            jobsToCancel_.push_back(job);
        }
        jobId_ = 0;
    }
}

void PrintQueue::cancelJobsLeftBehind() {
    std::erase_if(jobsToCancel_, [this](const JobToCancel& job) { return cancelReached(job); });
}

bool PrintQueue::cancelReached(const JobToCancel& job) {
    ipp_t* request = newRequest(IPP_OP_CANCEL_JOB, job.printerUri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.id);
    return ask(request, resourceOf(job.printerUri)).reached;
}

}  // namespace testamero
