/*
 * Runs a private cupsd for as long as a PrivateCups object lives. The constructor makes a
 * temporary directory and calls start(), which writes the configuration, filter and PPDs there,
 * forks cupsd, waits until its port answers and then adds the queues through run(). pid_ carries
 * the state: positive while there is a child to stop, -1 otherwise, and running() reads just that.
 * start() also sets CUPS_SERVER and HOME for the whole process, which is how the tools started by
 * run() and waitIdle() reach this server. The destructor stops cupsd before it removes the
 * directory.
 */
#include "PrivateCups.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kTools[] = {"cupsd",      "lpadmin",    "lpstat", "cupsdisable", "cupsenable",
                              "cupsreject", "cupsaccept", "cancel", "lp"};

// Returns the first executable match, or an empty string. The sbin directories are appended
// because a normal user's PATH often lacks them, and cupsd and lpadmin tend to live there. With
// PATH unset the list starts with ':', and the empty entry this gives is skipped.
std::string findTool(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin";
    std::istringstream dirs(path);
    std::string d;
    while (std::getline(dirs, d, ':')) {
        fs::path p = fs::path(d) / name;
        if (!d.empty() && ::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// Binding with sin_port left at 0 makes the kernel pick an unused port, which getsockname then
// reads back. Returns 0 when either call fails. The socket is closed again so that cupsd can bind
// the port itself.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Serves start() as the readiness probe: a completed connect means that something is listening,
// and no request is sent.
bool canConnect(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The temporary stream is flushed and closed at the end of its statement, so the content is
// complete before the mode is set. Setting the mode explicitly makes it independent of the umask.
void writeFile(const fs::path& p, const std::string& text, fs::perms perms = fs::perms(0644)) {
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, perms);
}

// Quotes for the shell that run() goes through. Nothing is escaped, so `s` must not contain a
// single quote itself.
std::string quote(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

std::string PrivateCups::missingTools() {
    std::string missing;
    for (const char* t : kTools)
        if (findTool(t).empty()) missing += std::string(missing.empty() ? "" : ", ") + t;
    return missing;
}

PrivateCups::PrivateCups() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char tmpl[] = "/tmp/judex-cups-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        error_ = "no temporary directory";
        return;
    }
    dir_ = tmpl;
    if (!start()) {
        // The check for a positive pid matters: start() may leave -1 here, and kill(-1, ...) would
        // signal every process this user may signal.
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

PrivateCups::~PrivateCups() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // cupsd ends within a moment; never leave it behind.
        for (int i = 0; i < 100; ++i) {
            // With WNOHANG the result is 0 while cupsd still runs and its pid once it has been
            // reaped. The loop allows 100 x 50 ms, about 5 seconds, before SIGKILL.
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

bool PrivateCups::start() {
    const fs::path d = dir_;
    for (const char* sub : {"spool", "tmp", "state", "cache", "log", "bin", "home"})
        fs::create_directories(d / sub);
    // cupsd runs filters only from directories that others cannot write to.
    fs::permissions(d, fs::perms(0755));
    fs::permissions(d / "bin", fs::perms(0755));
    output_ = d / "printed.prn";
    textOutput_ = d / "printed.txt";
    home_ = d / "home";
    int port = freePort();
    if (port == 0) {
        error_ = "no free port";
        return false;
    }
    server_ = "127.0.0.1:" + std::to_string(port);

    writeFile(d / "cupsd.conf", "Listen " + server_ +
                                    "\n"
                                    "Browsing No\n"
                                    "DefaultAuthType None\n"
                                    "LogLevel info\n"
                                    "WebInterface No\n"
                                    "MaxJobsPerPrinter 1\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                    "  </Limit>\n</Policy>\n");
    std::string ds = d.string();
    writeFile(d / "cups-files.conf",
              "ServerRoot " + ds + "\nRequestRoot " + ds + "/spool\nTempDir " + ds +
                  "/tmp\nStateDir " + ds + "/state\nCacheDir " + ds + "/cache\nErrorLog " + ds +
                  "/log/error_log\nAccessLog " + ds + "/log/access_log\nPageLog " + ds +
                  "/log/page_log\nPrintcap " + ds + "/printcap\nFileDevice Yes\n");
    // CUPS passes a filter the job's file name as sixth argument, or leaves it out and supplies
    // the data on standard input; the script handles both.
    writeFile(d / "bin" / "passraw",
              "#!/bin/sh\n# Hands the job on unchanged.\n"
              "if [ -n \"$6\" ]; then exec cat \"$6\"; fi\nexec cat\n",
              fs::perms(0755));
    // A PPD whose one filter takes `format` and hands it on unchanged.
    auto ppd = [&](const std::string& format) {
        return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"JXRAW.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Raw File)\"\n"
               "*ModelName: \"Raw File\"\n*ShortNickName: \"Raw File\"\n*NickName: \"Raw File\"\n"
               "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
               "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
               "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
               "*cupsFilter: \"" +
               format + " 0 " + (d / "bin" / "passraw").string() +
               "\"\n"
               "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
               "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
               "*CloseUI: *PageSize\n*DefaultPageRegion: A4\n*DefaultImageableArea: A4\n"
               "*ImageableArea A4/A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
               "*PaperDimension A4/A4: \"595 842\"\n";
    };
    writeFile(d / "raw.ppd", ppd("application/vnd.cups-raw"));
    writeFile(d / "text.ppd", ppd("text/plain"));

    // The client side of this process and of the tools: this server, and no user settings
    // of the machine.
    ::setenv("CUPS_SERVER", server_.c_str(), 1);
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");

    // If cupsd is not found the path is empty, execl fails, the child exits with 127, and the wait
    // loop below reports that cupsd ended at start.
    std::string cupsd = findTool("cupsd");
    pid_ = ::fork();
    if (pid_ == 0) {
        std::string log = ds + "/log/cupsd.out";
        FILE* f = std::freopen(log.c_str(), "w", stdout);
        (void)f;
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        // The -f option keeps cupsd in the foreground, so pid_ remains the server's own pid, on
        // which the waiting and killing depend.
        std::string conf = ds + "/cupsd.conf", files = ds + "/cups-files.conf";
        ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        error_ = "fork failed";
        return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!canConnect(port)) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is already reaped here, so its pid must not be signalled or waited for
            // again. On the timeout below pid_ stays set, and the constructor kills the child.
            pid_ = -1;
            error_ = "cupsd ended at start (see " + ds + "/log)";
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "cupsd did not answer";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string q = Queue;
    // The -E after -p enables the queue and lets it accept jobs. The default is set last because
    // its queue has to exist by then.
    if (!run("lpadmin -p " + q + " -E -v " + quote("file://" + output_.string()) + " -P " +
             quote((d / "raw.ppd").string())) ||
        !run("lpadmin -p " + std::string(TextQueue) + " -E -v " +
             quote("file://" + textOutput_.string()) + " -P " + quote((d / "text.ppd").string())) ||
        !run("lpadmin -d " + q)) {
        error_ = "lpadmin could not set up the queue";
        return false;
    }
    return true;
}

bool PrivateCups::run(const std::string& commandLine) const {
    std::string cmd = commandLine;
    // The tool's name ends at the first space and is replaced by its full path: "lpadmin -d
    // judex-test" becomes "/usr/sbin/lpadmin -d judex-test" if it is found there. The rest goes to
    // the shell as it stands, so callers quote their arguments.
    std::string tool = cmd.substr(0, cmd.find(' '));
    std::string path = findTool(tool);
    if (path.empty()) return false;
    cmd = path + cmd.substr(tool.size()) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

bool PrivateCups::waitIdle(int ms) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::string lpstat = findTool("lpstat");
    // lpstat -o lists the jobs that are not finished, so no output means idle.
    std::string cmd = lpstat + " -o 2>/dev/null";
    for (;;) {
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            ::pclose(p);
        }
        if (out.empty()) return true;
        // Checked only after a query, so even `ms` = 0 asks the server once.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

namespace {
// A file that does not exist yet, as before the first job, reads as an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::string PrivateCups::output() const {
    return slurp(output_);
}

std::string PrivateCups::textOutput() const {
    return slurp(textOutput_);
}
