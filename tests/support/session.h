#pragma once
// A session with the engine as a client drives it: one engine process with pipes on both
// ends, lines sent with pauses between them, replies read with the time they came.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fixture.h"

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vintrel_test {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// One engine process with pipes on both ends, run in a temporary directory of its own.
class Session {
public:
    // The handshake sent first: xboard's ("xboard", "protover 2", up to "feature done=1") or
    // UCI's ("uci" up to "uciok").
    enum class Handshake { xboard, uci };
    explicit Session(Handshake handshake = Handshake::xboard) {
        const std::string dir_name = vintrel_test::temp_dir("vintrel-session");
        const char* dir = dir_name.c_str();
        int to_engine[2], from_engine[2];
        if (!dir || pipe(to_engine) != 0 || pipe(from_engine) != 0) abort();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir) != 0) _exit(127);
            dup2(to_engine[0], 0);
            dup2(from_engine[1], 1);
            dup2(from_engine[1], 2);
            close(to_engine[1]);
            close(from_engine[0]);
            execl(VINTREL_BINARY, VINTREL_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_engine[0]);
        close(from_engine[1]);
        in_ = to_engine[1];
        out_ = from_engine[0];
        signal(SIGPIPE, SIG_IGN);
        if (handshake == Handshake::uci) {
            send("uci\n");
            EXPECT_TRUE(wait_for("uciok", 10).found);
        } else {
            send("xboard\nprotover 2\n");
            EXPECT_TRUE(wait_for("feature done=1", 10).found);
        }
    }
    ~Session() {
        send("quit\n");
        close(in_);
        for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Sends text and notes when: the time of a reply is counted from the last send.
    void send(const std::string& text) {
        sent_at_ = Clock::now();
        const ssize_t n = write(in_, text.data(), text.size());
        (void)n;
    }

    struct Reply {
        bool found = false;
        std::string line;
        double seconds = 0;          // from the last send
        std::vector<std::string> before;  // the lines read before it
    };

    // Reads lines until one matches pattern (as a whole line) or timeout seconds pass.
    Reply wait_for(const std::string& pattern, double timeout) {
        const std::regex re(pattern);
        Reply r;
        const Clock::time_point start = Clock::now();
        for (;;) {
            std::string line;
            while (next_line(line)) {
                if (std::regex_match(line, re)) {
                    r.found = true;
                    r.line = line;
                    r.seconds = seconds_since(sent_at_);
                    return r;
                }
                r.before.push_back(line);
            }
            const double left = timeout - seconds_since(start);
            if (left <= 0) return r;
            pollfd pfd{out_, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got <= 0) return r;
            pending_.append(buffer, static_cast<size_t>(got));
        }
    }

private:
    bool next_line(std::string& line) {
        const size_t end = pending_.find('\n');
        if (end == std::string::npos) return false;
        line = pending_.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pending_.erase(0, end + 1);
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;
    Clock::time_point sent_at_ = Clock::now();
};

inline void pause_for(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace vintrel_test
