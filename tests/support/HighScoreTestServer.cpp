/*
 * Runs a one-thread HTTP server on loopback that answers the game's high-score requests. The
 * constructor binds a free port and starts serve, which polls the listener every 20 ms and hands
 * each accepted client to handle before closing it, so connections are taken one at a time. handle
 * reads the request head, parses the request line, headers and query, and unscrambles any data
 * field. Then, under the mutex, it records the request and picks the reply, and wakes waiters on
 * changed_. Values set through the setters take effect from the next request; the thread ends when
 * the destructor sets stopping_ or after five minutes.
 */
#include "tests/support/HighScoreTestServer.h"

#include "core/Md5Digest.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace Wyrmhollow::Testing {

namespace {

using Clock = std::chrono::steady_clock;
// Lifetime bounds the serve loop, WaitLimit each blocking wait of a test, MaxRequestBytes the
// request head.
constexpr auto Lifetime = std::chrono::minutes(5);
constexpr auto WaitLimit = std::chrono::seconds(30);
constexpr size_t MaxRequestBytes = 64 * 1024;

// Either case is accepted; -1 for any other character, which callers treat as not a digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE, and any error or zero-byte send gives false.
bool sendAll(int socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Content-Length counts body bytes, e.g. body "OK" gives "Content-Length: 2".
std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
           + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Port 0 lets the system choose; getsockname reads the chosen port back into the out parameter. On
// failure the socket is closed and the call throws.
int listenOnLoopback(int& port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        throw std::runtime_error("test server: no socket");
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(socket, 8) != 0) {
        ::close(socket);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof(address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return socket;
}

} // namespace

HighScoreTestServer::HighScoreTestServer(std::string key)
    : key_(std::move(key))
{
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread(&HighScoreTestServer::serve, this);
}

HighScoreTestServer::~HighScoreTestServer()
{
    // Set before join: the loops in serve and handle check it between 20 ms polls, so join does
    // not wait for a held NeverAnswer connection.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string HighScoreTestServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/scores.php";
}

void HighScoreTestServer::setMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
}

void HighScoreTestServer::failNext(int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failuresLeft_ = count;
}

void HighScoreTestServer::setLineEnd(const std::string& lineEnd)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lineEnd_ = lineEnd;
}

void HighScoreTestServer::setVersionReply(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    versionReply_ = text;
}

void HighScoreTestServer::setMessageOfTheDay(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messageOfTheDay_ = text;
}

void HighScoreTestServer::setScoreReply(const std::vector<std::string>& lines)
{
    std::lock_guard<std::mutex> lock(mutex_);
    scoreReply_ = lines;
}

std::vector<HighScoreTestServer::Request> HighScoreTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool HighScoreTestServer::waitForRequests(size_t count) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked under the mutex at each wake; false means the count was still not
    // reached after 30 s.
    return changed_.wait_for(lock, WaitLimit, [&] { return requests_.size() >= count; });
}

bool HighScoreTestServer::waitForClosedHeldConnections(size_t count) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, WaitLimit, [&] { return closedHeldConnections_ >= count; });
}

// The port was free when bound and nothing listens there once it is closed, unless another process
// takes it.
int HighScoreTestServer::closedPort()
{
    int port = 0;
    const int socket = listenOnLoopback(port);
    ::close(socket);
    return port;
}

std::string HighScoreTestServer::percentDecode(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it, e.g. "a%2Fb" gives "a/b", while
        // "%zz" stays as it is; '+' is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::map<std::string, std::string> HighScoreTestServer::parseQuery(const std::string& query)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // The <= visits the empty piece after a trailing '&'; empty pieces are skipped, a pair without
    // '=' maps to "", and a repeated name keeps its last value, e.g. "a=1&&b&a=2" gives a = "2"
    // and b = "".
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (!pair.empty())
            fields[percentDecode(pair.substr(0, equals))] =
                equals == std::string::npos ? "" : percentDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

bool HighScoreTestServer::unscramble(const std::string& hex, const std::string& key,
                                     std::string& payload)
{
    // On these early returns payload is left untouched.
    if (hex.size() % 2 != 0 || hex.size() < 2 * 17 || key.empty())
        return false;
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    // Of the first 32 bytes, even positions form the digest and odd ones start the scrambled
    // payload, which continues with every byte after the 32nd.
    std::string digest;
    std::string mixed;
    for (size_t i = 0; i < 32; ++i)
        (i % 2 == 0 ? digest : mixed) += bytes[i];
    mixed += bytes.substr(32);
    payload.clear();
    // The key repeats: payload byte i is mixed[i] XOR key[i % key length], so with a 16-character
    // key byte 16 uses key[0] again.
    for (size_t i = 0; i < mixed.size(); ++i)
        payload += static_cast<char>(mixed[i] ^ key[i % key.size()]);
    // The payload stays filled even when the digest does not match.
    return Md5Digest::digest(payload) == digest;
}

void HighScoreTestServer::serve()
{
    const auto end = Clock::now() + Lifetime;
    while (!stopping_ && Clock::now() < end) {
        // The 20 ms timeout lets stopping_ and the lifetime be checked often.
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // Handled on this thread, so a held NeverAnswer connection keeps new clients waiting until
        // it ends.
        handle(client);
        ::close(client);
    }
}

void HighScoreTestServer::handle(int client)
{
    // Read the request head, within bounds of size and time.
    std::string head;
    const auto readUntil = Clock::now() + std::chrono::seconds(10);
    // Reads until the blank line ending the head or 64 KiB; bytes after the blank line that came
    // in the same reads stay in head, and the body is not read any further.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxRequestBytes) {
        // After 10 s or on stop it gives up: nothing is recorded and serve closes the client.
        if (stopping_ || Clock::now() > readUntil)
            return;
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<size_t>(n));
    }

    Request request;
    const size_t headEnd = head.find("\r\n\r\n");
    // True when bytes follow the blank line; a later Content-Length header other than exactly
    // "Content-Length: 0" also sets it.
    request.hasBody = headEnd != std::string::npos && headEnd + 4 < head.size();
    size_t lineStart = 0;
    bool first = true;
    while (lineStart < headEnd) {
        size_t lineEnd = head.find("\r\n", lineStart);
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        // The first line is split at its first two spaces into method and target; the lines after
        // it are kept in order as headers.
        if (first) {
            const size_t space = line.find(' ');
            const size_t secondSpace = line.find(' ', space + 1);
            request.method = line.substr(0, space);
            request.target = line.substr(space + 1, secondSpace - space - 1);
            first = false;
        } else {
            request.headers.push_back(line);
            // rfind at position 0 is a prefix test.
            if (line.rfind("Content-Length:", 0) == 0 && line != "Content-Length: 0")
                request.hasBody = true;
        }
        lineStart = lineEnd + 2;
    }
    const size_t question = request.target.find('?');
    if (question != std::string::npos)
        request.query = parseQuery(request.target.substr(question + 1));
    // A data field is unscrambled with the key, and its payload is parsed as a second query string
    // into fields.
    auto data = request.query.find("data");
    if (data != request.query.end()) {
        request.digestMatches = unscramble(data->second, key_, request.payload);
        request.fields = parseQuery(request.payload);
    }

    Mode mode;
    bool fail;
    std::string body;
    {
        // One lock covers the mode snapshot, the failure count, the reply built from the current
        // settings and the record, so each recorded request pairs with the settings that answered
        // it.
        std::lock_guard<std::mutex> lock(mutex_);
        mode = mode_;
        fail = failuresLeft_ > 0;
        if (fail)
            --failuresLeft_;
        body = replyBody(request);
        requests_.push_back(request);
    }
    // Waiters are woken before the reply goes out, so a test may resume while the reply is still
    // being sent.
    changed_.notify_all();

    // A pending failure wins over every mode; the body built above is then not sent.
    if (fail || mode == Mode::ServerError) {
        sendAll(client, httpReply("500 Internal Server Error",
                                  "<html><body>Internal Server Error</body></html>"));
    } else if (mode == Mode::Answer) {
        sendAll(client, httpReply("200 OK", body));
    } else if (mode == Mode::Oversized) {
        // 100 * 1024 = 102400 bytes of '7'.
        sendAll(client, httpReply("200 OK", std::string(100 * 1024, '7')));
    } else if (mode == Mode::Garbage) {
        // Raw bytes with no status line; serve closes the connection afterwards.
        sendAll(client, std::string("\x01\x02garbage\xff\xfe no reply here\r\n\r\n"));
    } else if (mode == Mode::NeverAnswer) {
        // Hold the connection until the client gives up (or the test ends).
        while (!stopping_) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0)
                continue;
            char buffer[256];
            // A zero or failed recv counts as the client closing; data received before that is
            // discarded.
            if (::recv(client, buffer, sizeof(buffer), 0) <= 0) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    ++closedHeldConnections_;
                }
                changed_.notify_all();
                return;
            }
        }
    }
}

// Called with the mutex held. versionQuery and motd get their text as is; any other action, or
// none, gets the score lines each followed by lineEnd_, so the defaults give "4\n2;900\n" up to
// "<END>\n".
std::string HighScoreTestServer::replyBody(const Request& request) const
{
    auto action = request.query.find("action");
    if (action != request.query.end() && action->second == "versionQuery")
        return versionReply_;
    if (action != request.query.end() && action->second == "motd")
        return messageOfTheDay_;
    std::string body;
    for (const std::string& line : scoreReply_)
        body += line + lineEnd_;
    return body;
}

} // namespace Wyrmhollow::Testing
