/*
 * Builds the score submission query text and scrambles it with a repeating-key exclusive or,
 * interleaved with the MD5 digest of the unscrambled text and written as hexadecimal.
 */
#include "world/ScorePayload.h"

#include "core/Md5Digest.h"

#include <curlpp/cURLpp.hpp>

namespace Wyrmhollow {

std::string buildScorePayload(const std::string& name, int score, std::int64_t survivalTime,
                              std::int64_t now)
{
    // The name is escaped; the numbers are plain decimal.
    return "action=add&name=" + curlpp::escape(name) + "&score=" + std::to_string(score)
           + "&NroOfResults=7" + "&survivalTime=" + std::to_string(survivalTime)
           + "&time=" + std::to_string(now);
}

std::string scrambleScorePayload(const std::string& payload, const std::string& key)
{
    std::string mixed = payload;
    if (!key.empty()) {
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = static_cast<char>(mixed[i] ^ key[i % key.size()]);
    }
    // The digest is taken of the unscrambled payload, so a receiver first undoes the key and then
    // compares digests.
    const std::string digest = Md5Digest::digest(payload);
    std::string message;
    message.reserve(digest.size() + mixed.size());
    // A payload shorter than the digest leaves the remaining digest bytes unpaired: 3 bytes give
    // D0 X0 D1 X1 D2 X2 D3 up to D15.
    for (size_t i = 0; i < digest.size(); ++i) {
        message += digest[i];
        if (i < mixed.size())
            message += mixed[i];
    }
    if (mixed.size() > digest.size())
        message.append(mixed, digest.size(), std::string::npos);
    return Md5Digest::bytesToHex(message);
}

} // namespace Wyrmhollow
