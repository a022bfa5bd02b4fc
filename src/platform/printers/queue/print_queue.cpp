#include "platform/printers/queue/print_queue.h"

#include <cups/cups.h>

#include <array>
#include <cstdlib>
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

constexpr const char* kNoQueueMade = "THE PRINT SERVICE MADE NO QUEUE FOR THE PRINTER.";
constexpr const char* kNoDefault = "THE PRINT SERVICE HAS NO DEFAULT QUEUE.";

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

double seconds(std::chrono::milliseconds length) {
    return std::chrono::duration<double>(length).count();
}

void setRequestLanguage(ipp_t* request) {
    ipp_attribute_t* language =
        ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE);
    if (language != nullptr) {
        ippSetString(request, &language, 0, kRequestLanguage);
    }
}

ipp_t* newRequest(ipp_op_t operation, const std::string& printerUri) {
    ipp_t* request = ippNewRequest(operation);
    setRequestLanguage(request);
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

// The destination the environment makes the user's default, as the service's own commands read
// it: LPDEST, else PRINTER unless it names the traditional "lp"; libcups' list marks only the
// default from the user's options or the service.
std::string defaultFromEnvironment() {
    const char* chosen = std::getenv("LPDEST");
    if (chosen == nullptr) {
        chosen = std::getenv("PRINTER");
        if (chosen != nullptr && std::string_view(chosen) == "lp") {
            chosen = nullptr;
        }
    }
    return chosen != nullptr ? chosen : "";
}

// The name as it was given, its control characters made blanks so that it cannot steer the
// terminal it is shown on.
std::string noDestinationNamed(const std::string& name) {
    std::string cause = "THE PRINT SERVICE HAS NO QUEUE NAMED ";
    for (const char letter : name) {
        cause += static_cast<unsigned char>(letter) < 32 || letter == 127 ? ' ' : letter;
    }
    return cause + ".";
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
    // The service answered that it has no such job or queue.
    bool notFound() const {
        return response != nullptr &&
               ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND;
    }
    // Why the request failed, as a failure's cause: the service's words for a refusal.
    std::string why() const {
        if (!reached) {
            return kServiceSilent;
        }
        const char* said =
            response != nullptr ? stringOf(response.get(), "status-message") : nullptr;
        return serviceSays(said != nullptr ? said : cupsLastErrorString());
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
    forgetDestination();
}

bool PrintQueue::available() const {
    return !printerUri_.empty() || onDemand_;
}

std::string PrintQueue::absenceCause() const {
    return available() ? std::string() : cause_;
}

void PrintQueue::reopen() {
    leave();
    lookUp();
}

void PrintQueue::leave() {
    cancelJob();
    cancelJobsLeftBehind();
}

void PrintQueue::forgetDestination() {
    if (destination_ != nullptr) {
        cupsFreeDests(1, destination_);
        destination_ = nullptr;
    }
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

// The destination is found as `lp` finds it, in the list the service and the user's options
// make (on the port's own connection, so that every request is bounded), by name and instance,
// or the default one; then its queue is asked for its paper. A queue with a driver names the
// paper it prints on, and one whose paper is unknown, or too small for the will's lines, is
// sent the bytes as they are. A service that does not answer soon, a destination that is not
// there and one the program may not look at are all no printer.
void PrintQueue::lookUp() {
    printerUri_.clear();
    onDemand_ = false;
    page_.reset();
    forgetDestination();
    cause_ = kServiceSilent;
    if (!connect(kLookUpWait)) {
        return;
    }
    const std::string chosen = name_.empty() ? defaultFromEnvironment() : name_;
    const std::size_t slash = chosen.find('/');
    const std::string name = chosen.substr(0, slash);
    const std::string instance =
        slash == std::string::npos ? std::string() : chosen.substr(slash + 1);
    // libcups asks the service more than once while it makes the list, each time with the whole
    // wait; one short question first finds a service that does not answer.
    ipp_t* probe = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    setRequestLanguage(probe);
    if (!ask(probe, "/").reached) {
        return;
    }
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(connection_, &destinations);
    if (cups_dest_t* found =
            cupsGetDest(name.empty() ? nullptr : name.c_str(),
                        instance.empty() ? nullptr : instance.c_str(), count, destinations);
        found != nullptr) {
        cupsCopyDest(found, 0, &destination_);
    }
    cupsFreeDests(count, destinations);
    if (destination_ == nullptr) {
        cause_ = count == 0 && !answeredWithoutAMessage(cupsLastError()) ? kServiceSilent
                 : chosen.empty()                                        ? kNoDefault
                                  : noDestinationNamed(chosen);
    }
    const char* address = destination_ != nullptr
                              ? cupsGetOption("printer-uri-supported", destination_->num_options,
                                              destination_->options)
                              : nullptr;
    // A printer found on the network has no queue until it is printed to, as with `lp`.
    if (address == nullptr && destination_ != nullptr &&
        cupsGetOption("device-uri", destination_->num_options, destination_->options) != nullptr) {
        onDemand_ = true;
        httpSetTimeout(connection_, seconds(kRequestWait), nullptr, nullptr);
        return;
    }
    if (address == nullptr || !learnQueue(address)) {
        forgetDestination();
        disconnect();
        return;
    }
    // From now on each request may take the longer wait of printing.
    httpSetTimeout(connection_, seconds(kRequestWait), nullptr, nullptr);
}

// The queue at this address, and the paper it prints on; false when the service does not tell.
bool PrintQueue::learnQueue(const std::string& uri) {
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri);
    static constexpr std::array<const char*, 2> attributes{"printer-uri-supported",
                                                           "media-default"};
    requestAttributes(request, attributes);
    const Reply printer = ask(request, resourceOf(uri));
    if (!printer.succeeded()) {
        cause_ = printer.why();
        return false;
    }
    const char* supported = stringOf(printer.response.get(), "printer-uri-supported");
    printerUri_ = supported != nullptr ? supported : uri;
    resource_ = resourceOf(printerUri_);
    const char* paperName = stringOf(printer.response.get(), "media-default");
    if (const std::optional<PaperSize> paper = paperSize(paperName)) {
        if (const std::optional<PageLayout> layout = pageLayoutFor(*paper)) {
            page_ = Page{*layout, *paper, paperName};
        }
    }
    return true;
}

// The service makes the temporary queue of a printer found on the network when asked about
// it in detail, and names it in the destination's options.
bool PrintQueue::makeQueueOnDemand() {
    if (connection_ == nullptr && !connect(kRequestWait)) {
        return false;
    }
    cups_dinfo_t* details = cupsCopyDestInfo(connection_, destination_);
    if (details == nullptr) {
        disconnect();
        return false;
    }
    cupsFreeDestInfo(details);
    const char* address =
        cupsGetOption("printer-uri-supported", destination_->num_options, destination_->options);
    if (address == nullptr || !learnQueue(address)) {
        return false;
    }
    onDemand_ = false;
    return true;
}

// The job is asked about first: once it has completed, nothing else matters. A job or a queue
// the service says it does not have is told apart from a service that does not answer.
QueueState PrintQueue::look() {
    QueueState state;
    const auto unanswered = [&] {
        state.reached = false;
        return state;
    };
    if (jobId_ != 0) {
        ipp_t* request = newRequest(IPP_OP_GET_JOB_ATTRIBUTES, printerUri_);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
        static constexpr std::array<const char*, 4> jobAttributes{"job-state", "job-state-message",
                                                                  "job-printer-state-message",
                                                                  "job-impressions-completed"};
        requestAttributes(request, jobAttributes);
        const Reply job = ask(request, resource_);
        if (job.notFound()) {
            state.jobKnown = false;
        } else if (!job.succeeded()) {
            return unanswered();
        } else {
            ipp_t* response = job.response.get();
            state.jobState = static_cast<JobState>(integerOf(response, "job-state"));
            if (state.jobState == JobState::Completed) {
                return state;
            }
            state.impressionsCompleted = integerOf(response, "job-impressions-completed");
            addMessage(state, response, "job-state-message");
            addMessage(state, response, "job-printer-state-message");
        }
    }
    ipp_t* request = newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, printerUri_);
    static constexpr std::array<const char*, 4> printerAttributes{
        "printer-state", "printer-state-reasons", "printer-state-message",
        "printer-is-accepting-jobs"};
    requestAttributes(request, printerAttributes);
    const Reply printer = ask(request, resource_);
    if (printer.notFound()) {
        state.queueKnown = false;
        return state;
    }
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
// waiting in it; a service that does not answer is given the waiting time to, and a queue
// that has gone since the look-up is no longer there. The page is the same at every width: the
// channel sends lines of up to 80 characters whatever the width (a name longer than the width
// is printed whole), and each must stay one line.
CopyStart PrintQueue::beginCopy(float charactersPerLine) {
    static_cast<void>(charactersPerLine);
    leave();
    if (!available()) {
        return {PrinterAnswer::Fault, std::nullopt, cause_};
    }
    cause_.clear();
    if (onDemand_ && !makeQueueOnDemand()) {
        cause_ = kNoQueueMade;
        return {PrinterAnswer::Fault, std::nullopt, cause_};
    }
    const QueueState before =
        waitForAnswer([this] { return look(); }, waitingTime_, clock_, sleeper_);
    if (const QueueReading reading = answerForQueueState(before);
        reading.progress != JobProgress::MakingProgress) {
        return {failWith(reading), std::nullopt, cause_};
    }
    reasonsBeforeJob_ = before.printerReasons;

    ipp_t* create = newRequest(IPP_OP_CREATE_JOB, printerUri_);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
    // The destination's options (an instance's copies, say) as `lp` would send them; a page
    // queue's document is laid out on the queue's paper already, which the job asks for by name.
    int optionCount = 0;
    cups_option_t* options = nullptr;
    for (int index = 0; index < destination_->num_options; ++index) {
        optionCount = cupsAddOption(destination_->options[index].name,
                                    destination_->options[index].value, optionCount, &options);
    }
    if (page_) {
        optionCount = cupsAddOption("media", page_->paperName.c_str(), optionCount, &options);
    }
    cupsEncodeOptions2(create, optionCount, options, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, options);
    const Reply created = ask(create, resource_);
    // The service may have made the job all the same: it is found and cancelled before the
    // copy fails, and again as the channel leaves the queue if the service cannot be reached.
    if (!created.reached) {
        unansweredCreateAt_ = printerUri_;
        cancelJobsLeftBehind();
        return {failJob(PrinterAnswer::Timeout, created.why()), std::nullopt, cause_};
    }
    const int job = created.succeeded() ? integerOf(created.response.get(), "job-id") : 0;
    if (job <= 0) {
        return {failJob(PrinterAnswer::Fault, created.why()), std::nullopt, cause_};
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
        std::string why = serviceSays(cupsLastErrorString());
        disconnect();
        return {failJob(PrinterAnswer::Fault, std::move(why)), std::nullopt, cause_};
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
        return {0, failJob(PrinterAnswer::Fault, serviceSays(cupsLastErrorString())), cause_};
    }
    return {bytes.size(), PrinterAnswer::Accepted};
}

// A service that does not answer for the finished document is waited for like a printer that
// cannot be reached: the job may be on its way all the same.
CopyEnd PrintQueue::endCopy() {
    if (!documentOpen_) {
        return {failJob(PrinterAnswer::Fault, ""), cause_};
    }
    documentOpen_ = false;
    const Reply finished = replyTo(cupsGetResponse(connection_, resource_.c_str()));
    if (finished.reached && !finished.succeeded()) {
        return {failJob(PrinterAnswer::Fault, finished.why()), cause_};
    }
    const QueueReading reading =
        waitForJob([this] { return look(); }, reasonsBeforeJob_, waitingTime_, clock_, sleeper_);
    if (reading.progress != JobProgress::Done) {
        return {failWith(reading), cause_};
    }
    jobId_ = 0;
    return PrinterAnswer::Accepted;
}

// A queue that has gone is no printer from now on, so the channel shows it as one that is not
// there, as at start.
PrinterAnswer PrintQueue::failWith(const QueueReading& reading) {
    const PrinterAnswer answer = failJob(reading.answer, reading.reason);
    if (reading.queueGone) {
        printerUri_.clear();
    }
    return answer;
}

PrinterAnswer PrintQueue::failJob(PrinterAnswer answer, std::string cause) {
    cancelJob();
    cause_ = std::move(cause);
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
    if (!unansweredCreateAt_.empty() && cancelJobsMadeFor(unansweredCreateAt_)) {
        unansweredCreateAt_.clear();
    }
}

// The unfinished jobs of this user on the queue that carry the program's job name; false when
// the service did not answer the question.
bool PrintQueue::cancelJobsMadeFor(const std::string& printerUri) {
    ipp_t* request = newRequest(IPP_OP_GET_JOBS, printerUri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    static constexpr std::array<const char*, 3> attributes{"job-id", "job-name",
                                                           "job-originating-user-name"};
    requestAttributes(request, attributes);
    const Reply jobs = ask(request, resourceOf(printerUri));
    if (!jobs.reached) {
        return false;
    }
    ipp_t* response = jobs.response.get();
    const std::string_view user = cupsUser();
    std::vector<int> ours;
    // Each job is a group of attributes of its own, ended by a separator.
    int id = 0;
    bool named = false;
    bool owned = false;
    const auto endOfJob = [&] {
        if (id > 0 && named && owned) {
            ours.push_back(id);
        }
        id = 0;
        named = owned = false;
    };
    for (ipp_attribute_t* attribute = response != nullptr ? ippFirstAttribute(response) : nullptr;
         attribute != nullptr; attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (name == nullptr || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            endOfJob();
            continue;
        }
        const std::string_view attributeName = name;
        const char* text = ippGetString(attribute, 0, nullptr);
        if (attributeName == "job-id") {
            id = ippGetInteger(attribute, 0);
        } else if (attributeName == "job-name") {
            named = text != nullptr && std::string_view(text) == kJobTitle;
        } else if (attributeName == "job-originating-user-name") {
            owned = text != nullptr && std::string_view(text) == user;
        }
    }
    endOfJob();
    for (const int job : ours) {
        if (const JobToCancel left{printerUri, job}; !cancelReached(left)) {
            jobsToCancel_.push_back(left);
        }
    }
    return true;
}

bool PrintQueue::cancelReached(const JobToCancel& job) {
    ipp_t* request = newRequest(IPP_OP_CANCEL_JOB, job.printerUri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.id);
    return ask(request, resourceOf(job.printerUri)).reached;
}

}  // namespace testamero
