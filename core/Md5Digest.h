#pragma once
#include <string>

namespace Wyrmhollow {

// MD5 (RFC 1321) of a string or a whole file. Holds no state between calls:
// every operation runs a fresh computation.
class Md5Digest
{
public:
    // The 16 raw digest bytes of all bytes of data (embedded zeros included).
    static std::string digestRaw(const std::string& data);
    // Same as digestRaw.
    static std::string digest(const std::string& data);
    // 32 lower-case hexadecimal digits of a 16-byte raw digest.
    static std::string toHexString(const std::string& rawDigest);
    // Two lower-case hexadecimal digits per byte, in order.
    static std::string bytesToHex(const std::string& bytes);
    // Lower-case hexadecimal MD5 of the whole file, read in blocks of up to
    // 1024 bytes; "-1" when the file cannot be opened or read.
    static std::string digestFile(const std::string& path);
};

} // namespace Wyrmhollow
