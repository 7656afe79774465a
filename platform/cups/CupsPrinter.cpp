#include "platform/cups/CupsPrinter.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Cp437.h"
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
            return dos_error::PrinterNotReady;
        default:
            return dos_error::DeviceFault;
    }
}

// The name of the default destination as the user set it (the variables LPDEST and PRINTER,
// then the "Default" line of ~/.cups/lpoptions and /etc/cups/lpoptions, as libcups looks for
// it); empty when only the server knows it, or nobody.
std::string configuredDefault() {
    for (const char* var : {"LPDEST", "PRINTER"})
        if (const char* v = std::getenv(var); v && *v) return v;
    std::vector<std::string> files;
    if (const char* home = std::getenv("HOME"); home && *home)
        files.push_back(std::string(home) + "/.cups/lpoptions");
    files.push_back("/etc/cups/lpoptions");
    for (const std::string& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Default ", 0) != 0) continue;
            std::string name = line.substr(8);
            name = name.substr(0, name.find_first_of(" \t/"));
            if (!name.empty()) return name;
        }
    }
    return {};
}

// Error 27, and one line on standard error that says which printer could not be reached and
// why: the error box has room for neither.
[[noreturn]] void notReachable(const std::string& name, const std::string& why) {
    if (name.empty())
        std::fprintf(stderr, "judex: Standarddrucker nicht erreichbar: %s\n", why.c_str());
    else
        std::fprintf(stderr, "judex: Drucker „%s“ nicht erreichbar: %s\n", name.c_str(),
                     why.c_str());
    throw DosError(dos_error::PrinterNotReady, "printer " + name + ": " + why);
}

// Why no default destination was found: the server is not there, or what libcups says.
std::string noDestinationReason() {
    const char* detail = cupsLastErrorString();
    std::string cupsSays = detail && *detail ? detail : "kein Standarddrucker eingerichtet";
    const char* server = cupsServer();
    http_t* http =
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
    if (!http) {
        // A local socket is its path; a server on the network has a port.
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on a chain of "+" here.
        std::string why = "der Druckdienst CUPS läuft nicht (";
        why += server;
        if (server[0] != '/') {
            why += ':';
            why += std::to_string(ippPort());
        }
        why += ')';
        return why;
    }
    httpClose(http);
    return cupsSays;
}

// The destination as a print job needs it: its name and whether it takes the sheet's bytes as
// they stand.
struct Destination {
    std::string name;
    bool raw = true;
};

// CUPS names the queues it keeps without a driver so.
constexpr const char* kRawQueueModel = "Local Raw Printer";

}  // namespace

bool isRawQueue(const char* makeAndModel, bool takesPlainText) {
    if (makeAndModel && std::strcmp(makeAndModel, kRawQueueModel) == 0) return true;
    return !takesPlainText;
}

std::string sheetAsPlainText(const std::string& cp437Sheet) {
    std::string text;
    text.reserve(cp437Sheet.size() + cp437Sheet.size() / 4);
    for (size_t i = 0; i < cp437Sheet.size(); ++i) {
        char c = cp437Sheet[i];
        if (c == '\r' && i + 1 < cp437Sheet.size() && cp437Sheet[i + 1] == '\n') continue;
        if (c == '\n') {
            text += '\n';
            continue;
        }
        if (c == 0) c = ' ';
        cp437::appendUtf8(text, cp437::toUnicode(static_cast<unsigned char>(c)));
    }
    return text;
}

namespace {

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
        sentTo_ = send(bytes);
    }

    std::string destinationName() const override { return sentTo_; }

    void abandonSheet() override {
        open_ = false;
        sheet_.clear();
    }

  private:
    // The default destination, when it can print now; otherwise DosError 27. With `askFormat`
    // it also finds out whether the queue takes the bytes raw or renders plain text itself.
    static Destination readyDestination(bool askFormat = false) {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) notReachable(configuredDefault(), noDestinationReason());
        std::string name = dest->name;
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting =
            cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        // A stopped printer would take the job and hold it: the user sees nothing printed and
        // no error, so it counts as not ready.
        bool stopped = state && std::atoi(state) == IPP_PSTATE_STOPPED;
        bool refusing = accepting && std::strcmp(accepting, "false") == 0;
        Destination d{name, true};
        if (askFormat && !stopped && !refusing) {
            // A queue with a driver (a driverless office printer, a PPD) would print the code
            // page 437 bytes as garbage or not at all: it gets the sheet as plain text.
            const char* model =
                cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
            bool plainText = false;
            if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
                plainText = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest, info, "document-format",
                                                   CUPS_FORMAT_TEXT) != 0;
                cupsFreeDestInfo(info);
            }
            d.raw = isRawQueue(model, plainText);
        }
        cupsFreeDests(1, dest);
        if (stopped) notReachable(name, "angehalten");
        if (refusing) notReachable(name, "nimmt keine Aufträge an");
        return d;
    }

    // Sends the sheet as one job; returns the name of the destination it went to.
    static std::string send(const std::string& sheet) {
        Destination d = readyDestination(true);
        const std::string& name = d.name;
        std::string bytes = d.raw ? sheet : sheetAsPlainText(sheet);
        const char* format = d.raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT;
        int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), "JUDEX", 0, nullptr);
        if (job == 0) {
            int number = refusedJobError(cupsLastError());
            if (number == dos_error::PrinterNotReady) {
                const char* detail = cupsLastErrorString();
                notReachable(name, detail && *detail ? detail : "Auftrag abgelehnt");
            }
            throw DosError(number, cupsMessage("job refused"));
        }
        auto fail = [&](int number, const char* what) {
            std::string message = cupsMessage(what);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
            throw DosError(number, message);
        };
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, "JUDEX", format, 1) !=
            HTTP_STATUS_CONTINUE)
            fail(dos_error::DeviceIo, "cannot send the job");
        if (!bytes.empty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) !=
                                  HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
            fail(dos_error::DeviceIo, "sending the job failed");
        }
        ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
        if (status > IPP_STATUS_OK_EVENTS_COMPLETE)
            fail(dos_error::DeviceFault, "job not accepted");
        return name;
    }

    std::string sheet_;
    bool open_ = false;
    std::string sentTo_;
};

}  // namespace

std::unique_ptr<Printer> makeCupsPrinter() {
    return std::make_unique<CupsPrinter>();
}
