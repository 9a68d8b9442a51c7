/*
 * Sends each server request as a GET to the configured address and collects the body into reply_
 * through one curlpp transfer. get prepares the request, and perform adds the write callback, the
 * time limits and the abort check, then judges the HTTP status. The public queries copy reply_ out
 * only on success. addScore scrambles a payload built from the score and the wall-clock time, and
 * parseScoreReply turns the line-based body into a RankInfo.
 */
#include "world/HighScoreManager.h"

#include "core/Utilities.h"
#include "world/ScorePayload.h"

#include <curlpp/Easy.hpp>
#include <curlpp/Exception.hpp>
#include <curlpp/Infos.hpp>
#include <curlpp/Options.hpp>
#include <curlpp/cURLpp.hpp>

#include <algorithm>
#include <ctime>
#include <limits>
#include <list>
#include <mutex>
#include <sstream>

namespace Wyrmhollow {

namespace {

using TimeoutMilliseconds = curlpp::OptionTrait<long, CURLOPT_TIMEOUT_MS>;
using ConnectTimeoutMilliseconds = curlpp::OptionTrait<long, CURLOPT_CONNECTTIMEOUT_MS>;

// An int read by stream extraction (leading white space skipped, trailing
// text ignored); fallback when no int can be read or it is out of range.
int extractInt(const std::string& text, int fallback)
{
    std::istringstream stream(text);
    int value = 0;
    // Extraction fails on non-numeric text and on values outside int, giving the fallback: "
    // 42abc" gives 42, while "abc" gives the fallback.
    if (!(stream >> value))
        return fallback;
    return value;
}

// An int read by fromString (one number, nothing after it but white space).
int checkedInt(const std::string& text, int fallback)
{
    int value = 0;
    if (!fromString(text, value))
        return fallback;
    return value;
}

std::vector<std::string> splitLines(const std::string& body)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A trailing '\n' adds no empty last line, but inner blank lines are kept: "5\r\n\nx" gives
    // "5", "" and "x".
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

HighScoreManager::RankEntry parseRow(const std::string& line)
{
    HighScoreManager::RankEntry entry;
    // This is only called for lines containing ';'. "Ann;120;7" gives Ann, 120, 7. "Ann;120" has
    // no second ';', so both score and rank are read from "120".
    const size_t first = line.find(';');
    entry.name = line.substr(0, first);
    const std::string rest = line.substr(first + 1);
    const size_t second = rest.find(';');
    entry.score = extractInt(rest.substr(0, second), 0);
    entry.rank = extractInt(second == std::string::npos ? rest : rest.substr(second + 1), -1);
    return entry;
}

} // namespace

HighScoreManager::HighScoreManager(const std::atomic<bool>* abort)
    : abort_(abort)
{
    // The set-up is repeated here, so a manager created without the component still finds libcurl
    // set up.
    initialiseHttp();
}

void HighScoreManager::initialiseHttp()
{
    static std::once_flag once;
    std::call_once(once, [] { curlpp::initialize(CURL_GLOBAL_ALL); });
}

void HighScoreManager::setTimeLimits(long connectMilliseconds, long totalMilliseconds)
{
    connectMilliseconds_ = connectMilliseconds;
    totalMilliseconds_ = totalMilliseconds;
}

bool HighScoreManager::versionQuery(const std::string& version, std::string& reply)
{
    // curlpp::escape percent-encodes the version, so spaces or '&' in it cannot split the query.
    if (!get(address_ + "?action=versionQuery&version=" + curlpp::escape(version)))
        return false;
    reply = reply_;
    return true;
}

bool HighScoreManager::motd(std::string& reply)
{
    if (!get(address_ + "?action=motd"))
        return false;
    reply = reply_;
    return true;
}

HighScoreManager::RankInfo HighScoreManager::addScore(const std::string& name, int score,
                                                      std::int64_t survivalTime)
{
    // Wall-clock seconds, unlike the game-time survivalTime.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::string payload = buildScorePayload(name, score, survivalTime, now);
    if (!get(address_ + "?data=" + scrambleScorePayload(payload, key_))) {
        RankInfo failed;
        // The failed result carries no name or score, only rank -2.
        failed.current.rank = -2;
        return failed;
    }
    return parseScoreReply(reply_, name, score);
}

bool HighScoreManager::get(const std::string& url)
{
    try {
        curlpp::Easy request;
        request.setOpt(curlpp::options::HttpHeader(std::list<std::string>{"Content-Type: text/plain"}));
        request.setOpt(curlpp::options::Url(url));
        return perform(request);
    } catch (...) {
        return false;
    }
}

bool HighScoreManager::perform(curlpp::Easy& request)
{
    // reply_ is cleared first, so a partial body from a failed transfer never mixes into the next
    // one.
    reply_.clear();
    try {
        request.setOpt(curlpp::options::WriteFunction(
            [this](char* data, size_t size, size_t count) { return writeCallback(data, size, count); }));
        request.setOpt(ConnectTimeoutMilliseconds(connectMilliseconds_));
        request.setOpt(TimeoutMilliseconds(totalMilliseconds_));
        // NoSignal stops libcurl from using signals for its timeouts, which matters when it runs
        // on a worker thread.
        request.setOpt(curlpp::options::NoSignal(true));
        if (abort_) {
            const std::atomic<bool>* abort = abort_;
            // Progress callbacks are off by default. Enabling them lets a nonzero return abort the
            // transfer, and libcurl also calls them while idle.
            request.setOpt(curlpp::options::NoProgress(false));
            request.setOpt(curlpp::options::ProgressFunction(
                [abort](double, double, double, double) { return abort->load() ? 1 : 0; }));
        }
        // A flag already set skips the connection entirely.
        if (abort_ && abort_->load())
            return false;
        request.perform();
        const long status = curlpp::infos::ResponseCode::get(request);
        // A 404 or 500 counts as failure even when it has a body.
        return status >= 200 && status <= 299;
    } catch (...) {
        return false;
    }
}

size_t HighScoreManager::writeCallback(const char* data, size_t size, size_t count)
{
    // This guards size * count against overflow before multiplying.
    if (size != 0 && count > std::numeric_limits<size_t>::max() / size)
        return 0;
    const size_t bytes = size * count;
    // With reply_ at 60 KiB, a chunk of up to 4 KiB is accepted. A larger one returns 0, which
    // libcurl treats as a write error.
    if (bytes > MaxReplyBytes - std::min(reply_.size(), MaxReplyBytes))
        return 0;
    reply_.append(data, bytes);
    return bytes;
}

HighScoreManager::RankInfo HighScoreManager::parseScoreReply(const std::string& body,
                                                             const std::string& name, int score)
{
    const std::vector<std::string> lines = splitLines(body);
    RankInfo info;
    info.current.name = name;
    info.current.score = score;
    // An empty body gives rank -1. An unparsable first line does the same.
    info.current.rank = lines.empty() ? -1 : extractInt(lines[0], -1);

    info.best.name = name;
    info.best.rank = -1;
    if (lines.size() > 1) {
        const size_t separator = lines[1].find(';');
        if (separator != std::string::npos) {
            info.best.rank = checkedInt(lines[1].substr(0, separator), -1);
            info.best.score = checkedInt(lines[1].substr(separator + 1), -1);
        }
    }
    // A missing or unreadable best line copies the current entry: body "12\n" gives best rank 12
    // with the submitted score.
    if (info.best.rank == -1) {
        info.best.rank = info.current.rank;
        info.best.score = info.current.score;
    }

    // Rows start on the third line; "<END>" and everything after it are ignored.
    for (size_t i = 2; i < lines.size() && lines[i] != "<END>"; ++i) {
        if (lines[i].find(';') != std::string::npos)
            info.neighbours.push_back(parseRow(lines[i]));
    }
    // The sort is stable, so equal ranks keep the server's order; ranks 3, 5, 4 come out as 5, 4,
    // 3.
    std::stable_sort(info.neighbours.begin(), info.neighbours.end(),
                     [](const RankEntry& a, const RankEntry& b) { return a.rank > b.rank; });
    return info;
}

} // namespace Wyrmhollow
