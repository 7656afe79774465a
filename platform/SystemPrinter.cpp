/*
 * Picks the printer at build time: CUPS where it is compiled in, else one that throws on use.
 */
#include "platform/SystemPrinter.h"

#include "platform/DosError.h"

#ifdef JUDEX_HAVE_CUPS
std::unique_ptr<Printer> makeCupsPrinter();
#endif

namespace {

class NoPrinter : public Printer {
  public:
    void beginSheet() override { throw DosError(dos_error::PrinterNotReady, "no printer"); }
    void printLine(const std::string&) override {
        throw DosError(dos_error::PrinterNotReady, "no printer");
    }
    // Does not throw, so ending a sheet after a failed beginSheet raises no second error.
    void endSheet() override {}
};

}  // namespace

std::unique_ptr<Printer> makeSystemPrinter() {
#ifdef JUDEX_HAVE_CUPS
    return makeCupsPrinter();
#else
    return std::make_unique<NoPrinter>();
#endif
}
