#pragma once

// What the headless start-up tests share: a start-up context over FakeUi, a
// window recorder, the real libcurl client (recording the addresses it was
// asked for), a fixed clock and random number, the real disk in a temporary
// program folder (with switches that make reading or writing fail), and local
// servers on 127.0.0.1.

#include "StartupServer.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupContext.h"
#include "platform/Cp932.h"
#include "platform/FileStore.h"
#include "platform/Http.h"
#include "platform/LocalClock.h"
#include "platform/RandomSource.h"
#include "platform/UserAccount.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "support/SilentServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korimaru::testing {

// Every window operation of the road, in order, as a short word.
class RecordingWindows final : public StartupWindows {
public:
    std::vector<std::string> events;
    std::vector<Text> waitStatuses;
    std::vector<Text> noticesShown; // NoticeText each time the notice window opened
    bool mainVisible = false;
    bool waitVisible = false;
    bool noticeOpen = false;
    // What closing the notice window runs (NoticeWindowClosing in the fixture).
    std::function<void()> noticeClosing;
    // Runs once the notice window has opened (a user acting on it).
    std::function<void()> onNoticeOpened;
    // Runs each time a request lets the windows take the user's events.
    std::function<void()> duringRequest;

    void beep() override { events.push_back("beep"); }
    void hideMainWindow() override {
        mainVisible = false;
        events.push_back("hideMain");
    }
    void showMainWindow() override {
        mainVisible = true;
        events.push_back("showMain");
    }
    void prepareMainWindow() override { events.push_back("prepareMain"); }
    void showWaitWindow() override {
        waitVisible = true;
        events.push_back("showWait");
    }
    void hideWaitWindow() override {
        waitVisible = false;
        events.push_back("hideWait");
    }
    void setWaitStatus(const Text& text) override { waitStatuses.push_back(text); }
    void takeEventsDuringRequest() override {
        if (duringRequest) {
            duringRequest();
        }
    }
    void openNoticeWindow() override;
    bool noticeWindowOpen() const override { return noticeOpen; }
    void closeNoticeWindow() override {
        if (!noticeOpen) {
            return;
        }
        events.push_back("closeNotice");
        noticeOpen = false;
        if (noticeClosing) {
            noticeClosing();
        }
    }

    const Session* session = nullptr;
};

inline void RecordingWindows::openNoticeWindow() {
    noticeOpen = true;
    waitVisible = false; // the notice window's load hides the wait window
    events.push_back("openNotice");
    noticesShown.push_back(session != nullptr ? session->NoticeText : Text{});
    if (onNoticeOpened) {
        onNoticeOpened();
    }
}

// The real HTTP client, recording every address asked for.
class RecordingHttp final : public HttpClient {
public:
    std::vector<std::string> asked;
    HttpResponse get(const std::string& url, const HttpRequestOptions& options) override {
        asked.push_back(url);
        return curl_.get(url, options);
    }

private:
    CurlHttpClient curl_;
};

// The disk, with switches that make a step fail.
class SwitchableFiles final : public FileStore {
public:
    bool failRead = false;
    bool failReplace = false;
    // A folder that folderWritable() calls closed, as for a user who may not
    // write there (the superuser, who runs the tests in some places, may).
    std::string closedFolder;
    int replaces = 0;

    bool exists(const std::string& path) const override { return disk_.exists(path); }
    FileRead read(const std::string& path, size_t maxBytes, Links links) const override {
        return failRead ? FileRead{{}, ReadFailure::Error} : disk_.read(path, maxBytes, links);
    }
    bool folderWritable(const std::string& path) const override {
        return path != closedFolder && disk_.folderWritable(path);
    }
    bool othersCanWrite(const std::string& path) const override {
        return disk_.othersCanWrite(path);
    }
    bool accountListsReadable() const override { return disk_.accountListsReadable(); }
    bool makeFolder(const std::string& path) override { return disk_.makeFolder(path); }
    bool replace(const std::string& path, const std::string& bytes) override {
        ++replaces;
        return !failReplace && disk_.replace(path, bytes);
    }

private:
    DiskFileStore disk_;
};

class FixedRandom final : public RandomSource {
public:
    float value = 0.0f;
    float nextSingle() override { return value; }
};

// A folder of its own under the system's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korimaru-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The bytes of a file of at most 16 MiB (through any link); nullopt when it
// cannot be read.
inline std::optional<std::string> readBytes(const std::string& path) {
    FileRead file = DiskFileStore().read(path, 16 << 20, Links::Follow);
    return file.ok() ? std::optional<std::string>(std::move(file.bytes)) : std::nullopt;
}

// What a group that may write `path` means for the user: Shared gives it a
// group that holds other accounts (nogroup, as the superuser), Private leaves
// the user's own primary group. False when `path` cannot be so (an ordinary
// user without a private group, say): the case is then passed over.
enum class GroupOf { Unchanged, Shared, Private };
inline bool giveGroup(const std::string& path, GroupOf group) {
    if (group == GroupOf::Shared && ::geteuid() == 0 && ::lchown(path.c_str(), -1, 65534) != 0) {
        return false;
    }
    struct stat info {};
    if (group == GroupOf::Unchanged || ::lstat(path.c_str(), &info) != 0) {
        return group == GroupOf::Unchanged;
    }
    return isPrivateGroupOf(::geteuid(), info.st_gid) == (group == GroupOf::Private);
}

// The user id the ordinary-user cases run as when the tests run as the
// superuser: nobody's.
inline constexpr uid_t OrdinaryUser = 65534;

// What `run` returns, run in a child process: as the user nobody (having given
// up every right of the superuser) when `ordinary` is set and this process is
// the superuser, else as this process's user. A child that takes longer than
// `limit` is killed, and the answer says so: a mistake that would run for ever
// fails the test instead of hanging it.
inline std::string inChildProcess(const std::function<std::string()>& run, bool ordinary,
                                  std::chrono::seconds limit) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string answer = "cannot become nobody";
        if (!ordinary || ::geteuid() != 0 ||
            (::setgroups(0, nullptr) == 0 && ::setgid(OrdinaryUser) == 0 &&
             ::setuid(OrdinaryUser) == 0)) {
            // Nothing may leave the child but its answer: an exception
            // would go on running the parent's tests here.
            try {
                answer = run();
            } catch (const std::exception& e) {
                answer = std::string("threw: ") + e.what();
            } catch (...) {
                answer = "threw";
            }
        }
        const bool written = ::write(channel[1], answer.data(), answer.size()) ==
                             static_cast<ssize_t>(answer.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return "fork failed";
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string answer;
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{channel[0], POLLIN, 0};
        const int ready =
            left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (ready == 0) {
            late = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    if (late) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return late ? "still running after " + std::to_string(limit.count()) + " s" : answer;
}

// What `run` returns when a process that is not the superuser runs it: as
// the superuser, a child process that has given up its rights (as the user
// nobody) runs it, so that permissions bind it; as any other user, this one.
inline std::string asOrdinaryUser(const std::function<std::string()>& run) {
    if (::geteuid() != 0) {
        return run();
    }
    return inChildProcess(run, true, std::chrono::seconds{120});
}

// The code page 932 bytes of a text it can hold.
inline std::string sjis(const Text& text) {
    return toCp932(text).value();
}

// A port of 127.0.0.1 that nothing listens on (connections are refused).
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline std::string localAddress(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// A local start-up server started on a free port of 127.0.0.1.
class LocalServer {
public:
    explicit LocalServer(startup_server::ServerOptions options) : server_(std::move(options)) {
        const auto port = server_.start();
        if (!port) {
            throw std::runtime_error("LocalServer: cannot start");
        }
        port_ = *port;
    }
    int port() const { return port_; }
    std::string address(const std::string& path) const { return localAddress(port_, path); }
    int requests(const std::string& path) const { return server_.requestCount(path); }

private:
    startup_server::StartupServer server_;
    int port_ = 0;
};

inline startup_server::DateRule fixedDate(std::string header) {
    return {startup_server::DateRule::Kind::Fixed, {}, std::move(header)};
}

// 2024/05/10 12:00:00 on the PC's clock, and a Date header that agrees with it
// (03:00 GMT is 12:00 Japan time).
inline constexpr LocalDateTime PcNow =
    std::chrono::local_days{std::chrono::year{2024} / 5 / 10} + std::chrono::hours{12};
inline constexpr const char* AgreeingDate = "Fri, 10 May 2024 03:00:00 GMT";

// A start-up context over fakes and the real disk and network.
struct StartupFixture {
    Session s;
    FakeUi ui;
    RecordingWindows windows;
    RecordingHttp http;
    FixedLocalClock clock{PcNow};
    FixedRandom random;
    SwitchableFiles files;
    TemporaryFolder folder;
    bool anotherInstance = false;
    // The table build, as far as the road sees it: its three flags, and
    // success. (The real build has tests of its own.)
    std::function<bool(Session&, UiPort&)> buildTables = [](Session& session, UiPort&) {
        session.DataFormLoaded = true;
        session.TablesBuilt = true;
        session.TableFormClosed = true;
        return true;
    };
    StartupContext c;

    StartupFixture()
        : c{ui,
            windows,
            http,
            clock,
            random,
            files,
            StartupSettings{},
            folder.path(),
            [this] { return anotherInstance; },
            [this](Session& session, UiPort& port) { return buildTables(session, port); }} {
        c.settings.allowPlainHttp = true;
        c.settings.timeout = std::chrono::milliseconds{50};
        windows.session = &s;
        windows.noticeClosing = [this] { NoticeWindowClosing(s, c); };
        AppFolderPath(s, folder.path());
    }

    std::string logPath() const { return folder.file("InfoLog.txt"); }

    // Points all four clock sites at one server.
    void clockSitesAt(const LocalServer& server) {
        c.settings.clockSites = {server.address("/site1/"), server.address("/site2/"),
                                 server.address("/site3/"), server.address("/ja-jp")};
    }

    // The texts of the message boxes shown, in order.
    std::vector<Text> messageTexts() const {
        std::vector<Text> texts;
        for (const auto& m : ui.messages()) {
            texts.push_back(m.text);
        }
        return texts;
    }
};

} // namespace korimaru::testing
