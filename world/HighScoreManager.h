#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace curlpp {
class Easy;
}

namespace Wyrmhollow {

// The HTTP client of the online ranking: the version query, the message of
// the day and the score submission, each a GET to the server address plus a
// query, with the one header "Content-Type: text/plain" and no body.
//
// One request at a time, on one thread (the high-score worker); it reads no
// settings and no globals: address, key and player name are given to it.
// Every transfer has a connect and a total time limit and stops at once
// (within about a second) when the abort flag given at construction is set.
// A transfer succeeds only with an HTTP status 200-299 and a body of at most
// MaxReplyBytes.
class HighScoreManager
{
public:
    static constexpr size_t MaxReplyBytes = 64 * 1024;

    struct RankEntry
    {
        std::string name;
        int score = 0;
        int rank = -1;
    };

    // A submission's result: rank -1 is "not ranked", -2 "no connection".
    struct RankInfo
    {
        RankEntry current;
        RankEntry best;
        std::vector<RankEntry> neighbours; // by rank, largest rank number first
    };

    explicit HighScoreManager(const std::atomic<bool>* abort = nullptr);

    void setServerAddress(const std::string& address) { address_ = address; }
    void setPayloadKey(const std::string& key) { key_ = key; }
    void setTimeLimits(long connectMilliseconds, long totalMilliseconds);

    // Address + "?action=versionQuery&version=" + the escaped version text.
    // True with the whole body in reply; false leaves reply unchanged.
    bool versionQuery(const std::string& version, std::string& reply);
    // Address + "?action=motd"; otherwise like versionQuery.
    bool motd(std::string& reply);
    // Address + "?data=" + the scrambled payload (see ScorePayload.h). A
    // failed transfer gives current rank -2 and nothing else; a reply is read
    // by parseScoreReply.
    RankInfo addScore(const std::string& name, int score, std::int64_t survivalTime);

    // Runs one prepared transfer into the reply buffer; false on any
    // failure (connection, time limit, abort, status, oversized reply).
    bool perform(curlpp::Easy& request);
    // Appends size * count bytes to the reply buffer and returns that
    // number, or returns 0 (which fails the transfer) past MaxReplyBytes.
    size_t writeCallback(const char* data, size_t size, size_t count);

    // The submission reply: own rank; "bestRank;bestScore"; rows
    // "name;score;rank" until "<END>". Lines end at '\n' (a '\r' before it
    // is dropped). Unreadable numbers give -1 (ranks, best score) or 0 (row
    // score); lines without ';' are skipped; missing best entry means the
    // current one.
    static RankInfo parseScoreReply(const std::string& body, const std::string& name, int score);

    // Runs libcurl's global set-up once per process; safe from any thread.
    static void initialiseHttp();

private:
    bool get(const std::string& url);

    const std::atomic<bool>* abort_;
    std::string address_;
    std::string key_;
    long connectMilliseconds_ = 5000;
    long totalMilliseconds_ = 10000;
    std::string reply_;
};

} // namespace Wyrmhollow
