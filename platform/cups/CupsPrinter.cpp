#include "platform/cups/CupsPrinter.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/DosError.h"

namespace {

// A print job never asks for a password: a GUI program has no terminal to ask on, and
// libcups's default prompt would block reading one. The server then refuses the job.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

std::string cupsMessage(const char* what) {
    const char* detail = cupsLastErrorString();
    return std::string(what) + (detail && *detail ? std::string(": ") + detail : std::string());
}

// The error number of a failed request that created no job.
int refusedJobError(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        case IPP_STATUS_ERROR_NOT_FOUND:
            return 27;
        default:
            return 25;
    }
}

class CupsPrinter : public Printer {
  public:
    CupsPrinter() { cupsSetPasswordCB2(noPassword, nullptr); }

    void beginSheet() override {
        sheet_.clear();
        open_ = false;
        readyDestination();
        open_ = true;
    }

    void printLine(const std::string& line) override {
        if (!open_) beginSheet();
        sheet_ += line;
        sheet_ += "\r\n";
    }

    void endSheet() override {
        if (!open_) return;
        open_ = false;
        std::string bytes;
        bytes.swap(sheet_);
        send(bytes);
    }

    void abandonSheet() override {
        open_ = false;
        sheet_.clear();
    }

  private:
    // The name of the default destination, when it can print now; otherwise DosError 27.
    static std::string readyDestination() {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) throw DosError(27, cupsMessage("no default printer"));
        std::string name = dest->name;
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        // A stopped printer would take the job and hold it: the user sees nothing printed and
        // no error, so it counts as not ready.
        bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
        bool refusing = accepting && std::strcmp(accepting, "false") == 0;
        cupsFreeDests(1, dest);
        if (stopped) throw DosError(27, "printer " + name + " is stopped");
        if (refusing) throw DosError(27, "printer " + name + " is not accepting jobs");
        return name;
    }

    static void send(const std::string& bytes) {
        std::string name = readyDestination();
        int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), "JUDEX", 0, nullptr);
        if (job == 0) throw DosError(refusedJobError(cupsLastError()), cupsMessage("job refused"));
        auto fail = [&](int number, const char* what) {
            std::string message = cupsMessage(what);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
            throw DosError(number, message);
        };
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "JUDEX", CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE)
            fail(57, "cannot send the job");
        if (!bytes.empty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) !=
                                  HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
            fail(57, "sending the job failed");
        }
        ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE) fail(25, "job not accepted");
    }

    std::string sheet_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<Printer> makeCupsPrinter() {
    return std::make_unique<CupsPrinter>();
}
