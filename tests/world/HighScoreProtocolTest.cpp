/*
 * Checks the high-score wire protocol beneath the component: how a submission payload is built and
 * scrambled, how reply text is parsed into a RankInfo, and how HighScoreManager's version,
 * message-of-the-day and submission requests look on the wire and how they fail. The test server
 * records each request and exposes the submitted fields and whether the digest matched, so
 * expectations see what the manager actually sent. Helpers build a manager aimed at a given
 * address with the shared key, and render neighbour rows as name/score/rank text. Each kind of
 * failure is expected to look the same: false with the output untouched, or rank -2 with no rows.
 */
#include "core/Md5Digest.h"
#include "tests/support/HighScoreTestServer.h"
#include "world/HighScoreManager.h"
#include "world/ScorePayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::HighScoreTestServer;
using Mode = HighScoreTestServer::Mode;
using RankInfo = HighScoreManager::RankInfo;

namespace {

// The key every manager from managerFor scrambles with; the layout test also reads its bytes
// directly.
const std::string Key = "WyrmHollowScores";

std::string hexByte(unsigned char byte)
{
    // Hexes one byte through the digest helper so expected pieces use the same lowercase hex form
    // as the scrambled data.
    return Md5Digest::bytesToHex(std::string(1, static_cast<char>(byte)));
}

bool hasHeader(const HighScoreTestServer::Request& request, const std::string& header)
{
    // Headers are compared as whole lines, name and value together.
    for (const std::string& h : request.headers)
        if (h == header)
            return true;
    return false;
}

std::string names(const RankInfo& info)
{
    std::string text;
    // Rows are written in stored order, each with a trailing space, so expected strings also check
    // the sort.
    for (const auto& row : info.neighbours)
        text += row.name + "/" + std::to_string(row.score) + "/" + std::to_string(row.rank) + " ";
    return text;
}

HighScoreManager managerFor(const std::string& address)
{
    // Each test gets its own manager aimed at the given address and scrambling with Key.
    HighScoreManager manager;
    manager.setServerAddress(address);
    manager.setPayloadKey(Key);
    return manager;
}

} // namespace

TEST(ScorePayload, ScrambledLayoutIsDigestAndMixedBytesInterleaved)
{
    const std::string payload = "action=add&name=Hero&score=1&time=12345"; // 39 bytes
    // One more character makes 40 bytes, so the result is 16 digest bytes plus 40 mixed bytes: 56
    // bytes, or 112 hex characters.
    const std::string with40 = payload + "6";
    ASSERT_EQ(with40.size(), 40u);
    const std::string data = scrambleScorePayload(with40, Key);
    EXPECT_EQ(data.size(), 112u);
    const std::string digest = Md5Digest::digest(with40);
    // Pairs alternate: a digest byte, then the payload byte XORed with the key byte at the same
    // position.
    EXPECT_EQ(data.substr(0, 2), hexByte(static_cast<unsigned char>(digest[0])));
    EXPECT_EQ(data.substr(2, 2), hexByte(static_cast<unsigned char>(with40[0] ^ Key[0])));
    EXPECT_EQ(data.substr(4, 2), hexByte(static_cast<unsigned char>(digest[1])));
    EXPECT_EQ(data.substr(6, 2), hexByte(static_cast<unsigned char>(with40[1] ^ Key[1])));
    // Byte 16 of the payload follows the whole digest.
    EXPECT_EQ(data.substr(64, 2), hexByte(static_cast<unsigned char>(with40[16] ^ Key[0])));
    // After 16 pairs, 64 hex characters, the digest is used up and the other 24 payload bytes
    // follow; the 16-character Key restarts at byte 16, hence Key[0] above. The whole string must
    // be lowercase hex.
    EXPECT_EQ(data.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ScorePayload, TheServerUndoesTheScrambleWithTheSameKeyOnly)
{
    // Keys of 1, 16, payload-length and payload-plus-9 characters must all round-trip, and a
    // different key must make unscramble report failure.
    const std::string payload = buildScorePayload("Hero", 350, 61000, 1700000000);
    // Keys shorter than, as long as and longer than the payload.
    for (const std::string& key : {std::string("k"), Key, std::string(payload.size(), 'Q'),
                                   std::string(payload.size() + 9, '\x7f')}) {
        std::string decoded;
        EXPECT_TRUE(HighScoreTestServer::unscramble(scrambleScorePayload(payload, key), key, decoded))
            << key.size();
        EXPECT_EQ(decoded, payload) << key.size();
    }
    std::string decoded;
    EXPECT_FALSE(HighScoreTestServer::unscramble(scrambleScorePayload(payload, Key), "other", decoded));
}

TEST(ScorePayload, FieldsInOrderAndTheNameCannotAddFields)
{
    // Field order is fixed, NroOfResults is 7 in every payload built here, and both times are
    // written as plain decimal.
    EXPECT_EQ(buildScorePayload("Hero", 350, 61000, 1700000000),
              "action=add&name=Hero&score=350&NroOfResults=7&survivalTime=61000&time=1700000000");

    const std::vector<std::string> hostileNames{"x&score=999999", "a=b", "50% off", "Ann#1",
                                                "Zo\xc3\xab", "&NroOfResults=1000&"};
    // Names holding '&', '=', '%', '#' or UTF-8 bytes must come back intact and still give exactly
    // six fields, so the name cannot add, split or override fields.
    for (const std::string& name : hostileNames) {
        const auto fields = HighScoreTestServer::parseQuery(buildScorePayload(name, 5, 1, 2));
        EXPECT_EQ(fields.size(), 6u) << name;
        EXPECT_EQ(fields.at("name"), name);
        EXPECT_EQ(fields.at("score"), "5") << name;
        EXPECT_EQ(fields.at("NroOfResults"), "7") << name;
    }
    // Times beyond 32 bits are sent whole.
    const auto fields = HighScoreTestServer::parseQuery(buildScorePayload("Hero", 1, 5000000000LL, 4102444800LL));
    EXPECT_EQ(fields.at("survivalTime"), "5000000000");
    EXPECT_EQ(fields.at("time"), "4102444800");
}

TEST(ScoreReply, ParsesRanksBestEntryAndRows)
{
    struct Case
    {
        const char* what;
        std::string body;
        int rank, bestRank, bestScore;
        std::string rows;
    };
    // Every case uses own score 100; when the reply lacks a usable best line, best falls back to
    // the own rank and that score, a best line with an unreadable rank is ignored, and an
    // unreadable best score gives -1.
    const std::vector<Case> cases{
        {"full reply", "4\n2;900\nAnn;900;2\nCy;450;5\nBob;500;4\n<END>\n", 4, 2, 900,
         "Cy/450/5 Bob/500/4 Ann/900/2 "},
        {"own rank only", "5", 5, 5, 100, ""},
        {"own rank only, newline", "5\n", 5, 5, 100, ""},
        {"empty body", "", -1, -1, 100, ""},
        {"unreadable own rank", "first!\n3;200\n", -1, 3, 200, ""},
        {"own rank with trailing text", "  12 of 40\n", 12, 12, 100, ""},
        {"best rank not a number", "5\nabc;200\n", 5, 5, 100, ""},
        {"best without separator", "5\n3 200\n", 5, 5, 100, ""},
        {"best score not a number", "5\n3;lots\n", 5, 3, -1, ""},
        {"best parts 3 and 200", "5\n3;200\n", 5, 3, 200, ""},
        {"rows after END ignored", "1\n1;10\nA;10;1\n<END>\nB;9;2\n", 1, 1, 10, "A/10/1 "},
        {"rows 1, 3, 2 sorted 3, 2, 1", "9\n1;9\nA;30;1\nC;10;3\nB;20;2\n", 9, 1, 9,
         "C/10/3 B/20/2 A/30/1 "},
        {"row without separator skipped", "2\n1;5\njust text\nA;5;1\n", 2, 1, 5, "A/5/1 "},
        {"row score unreadable gives 0", "2\n1;5\nA;many;7\n", 2, 1, 5, "A/0/7 "},
        {"row rank unreadable gives -1", "2\n1;5\nA;5;top\n", 2, 1, 5, "A/5/-1 "},
        {"row of name and one number", "2\n1;5\nB;4\n", 2, 1, 5, "B/4/4 "},
        {"row with empty name", "2\n1;5\n;3;1\n", 2, 1, 5, "/3/1 "},
        {"rank beyond int", "99999999999\n1;5\n", -1, 1, 5, ""},
        {"CRLF line ends", "4\r\n2;900\r\nAnn;900;2\r\n<END>\r\nBob;1;1\r\n", 4, 2, 900, "Ann/900/2 "},
    };
    // Rows stop at <END>, are sorted by falling rank, skip lines without ';', read an unreadable
    // score as 0 and rank as -1, and a name;number row uses the number as both score and rank; an
    // own rank too big for int gives -1.
    for (const Case& c : cases) {
        // The passed name and score land in current and best in every case; only ranks and the
        // best score come from the body.
        const RankInfo info = HighScoreManager::parseScoreReply(c.body, "Hero", 100);
        EXPECT_EQ(info.current.name, "Hero") << c.what;
        EXPECT_EQ(info.current.score, 100) << c.what;
        EXPECT_EQ(info.current.rank, c.rank) << c.what;
        EXPECT_EQ(info.best.name, "Hero") << c.what;
        EXPECT_EQ(info.best.rank, c.bestRank) << c.what;
        EXPECT_EQ(info.best.score, c.bestScore) << c.what;
        EXPECT_EQ(names(info), c.rows) << c.what;
    }
}

TEST(HighScoreRequests, VersionQuerySendsTheEscapedVersionAsAPlainGet)
{
    HighScoreTestServer server;
    server.setVersionReply("Server 2.1 says hello");
    HighScoreManager manager = managerFor(server.address());
    std::string reply = "unchanged";
    // The version holds a space, '#', '&' and '=', each of which must be percent-encoded in the
    // target and decode back unchanged on the server.
    ASSERT_TRUE(manager.versionQuery("1.0 beta#2&x=1", reply));
    EXPECT_EQ(reply, "Server 2.1 says hello");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/scores.php?action=versionQuery&version=1.0%20beta%232%26x%3D1");
    EXPECT_EQ(requests[0].query.at("version"), "1.0 beta#2&x=1");
    // Even without a body the request carries a text/plain content type.
    EXPECT_TRUE(hasHeader(requests[0], "Content-Type: text/plain"));
    EXPECT_FALSE(requests[0].hasBody);
}

TEST(HighScoreRequests, MessageOfTheDayIsTheWholeBody)
{
    HighScoreTestServer server;
    server.setMessageOfTheDay("Double points\nall weekend");
    HighScoreManager manager = managerFor(server.address());
    std::string reply;
    // The body is returned whole, newline included, not just its first line.
    ASSERT_TRUE(manager.motd(reply));
    EXPECT_EQ(reply, "Double points\nall weekend");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/scores.php?action=motd");
    EXPECT_TRUE(hasHeader(requests[0], "Content-Type: text/plain"));
}

TEST(HighScoreRequests, SubmissionSendsAVerifiablePayloadAndReadsTheRanking)
{
    HighScoreTestServer server;
    HighScoreManager manager = managerFor(server.address());
    const std::int64_t before = std::time(nullptr);
    // A name containing '&score=1' checks escaping end to end: the server reads it back as the
    // name and score stays 350.
    const RankInfo info = manager.addScore("Hero&score=1", 350, 61000);
    const std::int64_t after = std::time(nullptr);

    EXPECT_EQ(info.current.rank, 4);
    EXPECT_EQ(info.current.name, "Hero&score=1");
    EXPECT_EQ(info.current.score, 350);
    EXPECT_EQ(info.best.rank, 2);
    EXPECT_EQ(info.best.score, 900);
    EXPECT_EQ(names(info), "Cy/450/5 Bob/500/4 Ann/900/2 ");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.target.rfind("/scores.php?data=", 0), 0u);
    EXPECT_TRUE(hasHeader(request, "Content-Type: text/plain"));
    EXPECT_TRUE(request.digestMatches);
    EXPECT_EQ(request.fields.at("action"), "add");
    EXPECT_EQ(request.fields.at("name"), "Hero&score=1");
    EXPECT_EQ(request.fields.at("score"), "350");
    EXPECT_EQ(request.fields.at("NroOfResults"), "7");
    EXPECT_EQ(request.fields.at("survivalTime"), "61000");
    // The time field is wall-clock seconds, so it must lie between the two std::time readings
    // taken around the call.
    const std::int64_t sent = std::stoll(request.fields.at("time"));
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, after);
}

TEST(HighScoreRequests, CrlfRepliesReadLikeLfReplies)
{
    HighScoreTestServer server;
    server.setLineEnd("\r\n");
    // These lines are joined with CRLF, and the row after <END> must be dropped.
    server.setScoreReply({"3", "1;800", "Ann;800;1", "<END>", "Late;1;9"});
    const RankInfo info = managerFor(server.address()).addScore("Hero", 10, 0);
    EXPECT_EQ(info.current.rank, 3);
    EXPECT_EQ(info.best.rank, 1);
    EXPECT_EQ(info.best.score, 800);
    EXPECT_EQ(names(info), "Ann/800/1 ");
}

TEST(HighScoreRequests, FailuresAreNoConnection)
{
    struct Case
    {
        const char* what;
        Mode mode;
        bool closedPort;
        bool noAddress;
    };
    // Each failure reads the same: both text queries return false without touching reply, and a
    // submission gives rank -2 with no rows.
    const std::vector<Case> cases{
        {"closed port", Mode::Answer, true, false},
        {"no address set", Mode::Answer, false, true},
        {"500 page", Mode::ServerError, false, false},
        {"garbage", Mode::Garbage, false, false},
        {"reply over 64 KiB", Mode::Oversized, false, false},
    };
    for (const Case& c : cases) {
        HighScoreTestServer server;
        server.setMode(c.mode);
        std::string address = server.address();
        if (c.closedPort)
            address = "http://127.0.0.1:" + std::to_string(HighScoreTestServer::closedPort()) + "/s";
        if (c.noAddress)
            address.clear();
        HighScoreManager manager = managerFor(address);
        std::string reply = "unchanged";
        EXPECT_FALSE(manager.versionQuery("1.0", reply)) << c.what;
        EXPECT_FALSE(manager.motd(reply)) << c.what;
        EXPECT_EQ(reply, "unchanged") << c.what;
        const RankInfo info = manager.addScore("Hero", 10, 0);
        EXPECT_EQ(info.current.rank, -2) << c.what;
        EXPECT_TRUE(info.neighbours.empty()) << c.what;
    }
}

TEST(HighScoreRequests, ASilentServerFailsAtTheTimeLimit)
{
    HighScoreTestServer server;
    server.setMode(Mode::NeverAnswer);
    HighScoreManager manager = managerFor(server.address());
    // With limits of 2000 and 300 the call must give up by itself; the server then sees its held
    // connection closed.
    manager.setTimeLimits(2000, 300);
    std::string reply = "unchanged";
    EXPECT_FALSE(manager.versionQuery("1.0", reply));
    EXPECT_EQ(reply, "unchanged");
    EXPECT_TRUE(server.waitForClosedHeldConnections(1));
}

TEST(HighScoreRequests, TheAbortFlagEndsAHungTransfer)
{
    HighScoreTestServer server;
    server.setMode(Mode::NeverAnswer);
    std::atomic<bool> abort{false};
    // The manager reads the abort flag through this pointer; the thread below raises it once the
    // server holds the request.
    HighScoreManager manager(&abort);
    manager.setServerAddress(server.address());
    manager.setTimeLimits(3600 * 1000, 3600 * 1000); // only the abort can end it
    std::thread stopper([&] {
        if (server.waitForRequests(1))
            abort = true;
    });
    std::string reply = "unchanged";
    EXPECT_FALSE(manager.versionQuery("1.0", reply));
    stopper.join();
    EXPECT_EQ(reply, "unchanged");
    EXPECT_TRUE(server.waitForClosedHeldConnections(1));

    // Once set, nothing more is sent.
    EXPECT_FALSE(manager.motd(reply));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HighScoreRequests, WriteCallbackCapsTheReply)
{
    HighScoreManager manager;
    // Accepted bytes are size times count; the running total may reach MaxReplyBytes but not pass
    // it, and a refused chunk returns 0.
    const std::string chunk(HighScoreManager::MaxReplyBytes - 10, 'x');
    EXPECT_EQ(manager.writeCallback(chunk.data(), 1, chunk.size()), chunk.size());
    // 2 × 5 = 10 fills the last 10 bytes exactly.
    EXPECT_EQ(manager.writeCallback("0123456789", 2, 5), 10u);
    // One more byte would pass the cap, so it is refused.
    EXPECT_EQ(manager.writeCallback("a", 1, 1), 0u);
    // size × count does not fit in size_t here, and the chunk must be refused.
    EXPECT_EQ(manager.writeCallback("a", static_cast<size_t>(-1), 2), 0u);
}

TEST(ScoreReply, TruncatedAndMutatedRepliesStayWellFormed)
{
    const std::string reply = "4\r\n2;900\nAnn;900;2\nBob;500;4\nCy;450;5\n<END>\nLate;1;1\n";
    // The bodies are every prefix, each byte swapped for eight awkward characters, each byte
    // deleted, and two MaxReplyBytes bodies of only separators or only newlines.
    std::vector<std::string> bodies;
    for (size_t length = 0; length <= reply.size(); ++length)
        bodies.push_back(reply.substr(0, length));
    const std::string replacements{'\0', ';', '\n', '\r', '-', '9', '\xff', ' '};
    for (size_t i = 0; i < reply.size(); ++i) {
        for (char c : replacements) {
            std::string mutated = reply;
            mutated[i] = c;
            bodies.push_back(mutated);
        }
        bodies.push_back(reply.substr(0, i) + reply.substr(i + 1));
    }
    bodies.push_back(std::string(HighScoreManager::MaxReplyBytes, ';'));
    bodies.push_back(std::string(HighScoreManager::MaxReplyBytes, '\n'));

    // For every body the passed name and score survive, row names hold no ';' or newline, ranks
    // never rise down the list, and there is at most one row per line.
    for (const std::string& body : bodies) {
        const RankInfo info = HighScoreManager::parseScoreReply(body, "Hero", 100);
        EXPECT_EQ(info.current.name, "Hero");
        EXPECT_EQ(info.current.score, 100);
        EXPECT_EQ(info.best.name, "Hero");
        for (size_t i = 0; i < info.neighbours.size(); ++i) {
            const auto& row = info.neighbours[i];
            EXPECT_EQ(row.name.find_first_of(";\n"), std::string::npos) << body;
            if (i > 0) {
                EXPECT_GE(info.neighbours[i - 1].rank, row.rank) << body;
            }
        }
        EXPECT_LE(info.neighbours.size(), std::count(body.begin(), body.end(), '\n') + 1u) << body;
    }
}
