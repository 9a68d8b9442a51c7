#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Wyrmhollow::Testing {

// A high-score server of our own for tests, on 127.0.0.1 only (a free port
// chosen by the system). It answers the three requests as the real server
// does, records every request it receives (decoding score submissions with
// the shared key) and can misbehave on purpose. One connection at a time;
// every wait is bounded, and it stops by itself after a few minutes.
class HighScoreTestServer
{
public:
    enum class Mode
    {
        Answer,       // 200 and the reply for the request
        NeverAnswer,  // reads the request, then holds the connection silently
        ServerError,  // a "500 Internal Server Error" page
        Garbage,      // bytes that are no HTTP reply, then closes
        Oversized,    // 200 with a body of 100 KiB
    };

    struct Request
    {
        std::string method;
        std::string target;                       // path and query as sent
        std::vector<std::string> headers;         // "Name: value", as sent
        std::map<std::string, std::string> query; // percent-decoded values
        bool hasBody = false;
        // Score submissions: the unscrambled payload, whether its digest
        // matched, and its fields (percent-decoded).
        std::string payload;
        bool digestMatches = false;
        std::map<std::string, std::string> fields;
    };

    explicit HighScoreTestServer(std::string key = "WyrmHollowScores");
    ~HighScoreTestServer();
    HighScoreTestServer(const HighScoreTestServer&) = delete;
    HighScoreTestServer& operator=(const HighScoreTestServer&) = delete;

    // "http://127.0.0.1:<port>/scores.php": the base address for requests.
    std::string address() const;

    void setMode(Mode mode);
    // The next count requests get the 500 page, whatever the mode.
    void failNext(int count);
    // "\n" (default) or "\r\n" between the reply lines.
    void setLineEnd(const std::string& lineEnd);
    void setVersionReply(const std::string& text);
    void setMessageOfTheDay(const std::string& text);
    void setScoreReply(const std::vector<std::string>& lines);

    std::vector<Request> requests() const;
    // Blocks until at least count requests arrived (false after 30 s).
    bool waitForRequests(size_t count) const;
    // Blocks until the client closed at least count held connections
    // (NeverAnswer mode; false after 30 s).
    bool waitForClosedHeldConnections(size_t count) const;

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort();
    // Undoes the payload scrambling: false when the text is no scrambled
    // payload or its digest does not match.
    static bool unscramble(const std::string& hex, const std::string& key, std::string& payload);
    static std::string percentDecode(const std::string& text);
    static std::map<std::string, std::string> parseQuery(const std::string& query);

private:
    void serve();
    void handle(int client);
    std::string replyBody(const Request& request) const;

    std::string key_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Mode mode_ = Mode::Answer;
    int failuresLeft_ = 0;
    std::string lineEnd_ = "\n";
    std::string versionReply_ = "Wyrm Hollow server 1.0";
    std::string messageOfTheDay_ = "Welcome back";
    std::vector<std::string> scoreReply_{"4", "2;900", "Ann;900;2", "Bob;500;4", "Cy;450;5", "<END>"};
    std::vector<Request> requests_;
    size_t closedHeldConnections_ = 0;

    std::thread thread_;
};

} // namespace Wyrmhollow::Testing
