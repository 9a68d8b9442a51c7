#pragma once
#include <cstdint>
#include <string>

namespace Wyrmhollow {

// The score submission's query text, fields in the server's order:
// "action=add&name=<name>&score=<score>&NroOfResults=7&survivalTime=<ms>&time=<now>".
// The name is percent-escaped (every byte outside A-Z a-z 0-9 - . _ ~
// becomes %XX), so a name holding '&' or '=' stays one field; the server
// reads the payload as a query string and decodes it.
std::string buildScorePayload(const std::string& name, int score, std::int64_t survivalTime,
                              std::int64_t now);

// Scrambles the payload P with the key K for the "data" query value:
// X = P combined byte by byte (exclusive or) with K repeated to P's length,
// D = MD5(P) (16 raw bytes); the result is D[0] X[0] D[1] X[1] ... D[15]
// X[15] X[16] ... X[n-1] in lower-case hexadecimal, 2 * (16 + n) digits.
// A holder of the key undoes it and checks the digest. An empty key leaves
// X = P. This is a checksum against accidents, not a secret: the key is a
// setting and easily recovered.
std::string scrambleScorePayload(const std::string& payload, const std::string& key);

} // namespace Wyrmhollow
