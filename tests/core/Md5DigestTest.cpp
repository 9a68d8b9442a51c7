/*
 * Checks Md5Digest against known digests, raw bytes against hex text, and file digests against the
 * system md5sum tool run on temporary files. digest returns 16 raw bytes, bytesToHex writes
 * lower-case hex, and digestFile returns hex or -1.
 */
#include "core/Md5Digest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace Wyrmhollow;
namespace fs = std::filesystem;

TEST(Md5Digest, ReproducesTheRfc1321TestSuite)
{
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Both paths, digest with bytesToHex and digestRaw with toHexString, must give the same hex
    // for every message.
    for (const auto& [message, expected] : suite) {
        const std::string raw = Md5Digest::digest(message);
        ASSERT_EQ(raw.size(), 16u);
        EXPECT_EQ(Md5Digest::bytesToHex(raw), expected) << '"' << message << '"';
        EXPECT_EQ(Md5Digest::toHexString(Md5Digest::digestRaw(message)), expected);
    }
}

TEST(Md5Digest, DigestsEveryByteOfTheData)
{
    // Embedded zero bytes count, and lengths around the 56-byte padding edge.
    EXPECT_EQ(Md5Digest::bytesToHex(Md5Digest::digest(std::string(1, '\0'))),
              "93b885adfe0da089cdf634904fd59f71");
    // The explicit length keeps the zero byte; a digest that stopped at that byte would equal the
    // digest of "a".
    EXPECT_NE(Md5Digest::digest(std::string("a\0b", 3)), Md5Digest::digest("a"));
    // 55 bytes leave room for the padding's first byte and the 8-byte length in one 64-byte block,
    // 56 push them into a second block, and 64 fill a block exactly.
    EXPECT_EQ(Md5Digest::bytesToHex(Md5Digest::digest(std::string(55, 'a'))),
              "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Md5Digest::bytesToHex(Md5Digest::digest(std::string(56, 'a'))),
              "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Digest::bytesToHex(Md5Digest::digest(std::string(64, 'a'))),
              "014842d480b571495a4a0363793f7367");
}

TEST(Md5Digest, BytesToHexWritesTwoLowerCaseDigitsPerByte)
{
    EXPECT_EQ(Md5Digest::bytesToHex(""), "");
    EXPECT_EQ(Md5Digest::bytesToHex(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

namespace {

std::string md5sumOf(const fs::path& file)
{
    // md5sum prints the 32-character digest first, so the 33-char buffer keeps only the digest and
    // its terminator and drops the file name; a failed run returns a text that no digest equals.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("md5sum '" + file.string() + "'").c_str(), "r"),
                                               pclose);
    std::array<char, 33> digest{};
    if (!pipe || !fgets(digest.data(), digest.size(), pipe.get()))
        return "md5sum failed";
    return digest.data();
}

} // namespace

TEST(Md5Digest, DigestFileMatchesMd5sumAroundTheReadBlockSize)
{
    std::string pattern = (fs::temp_directory_path() / "wh-md5-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a mutable string.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path folder = pattern;
    for (size_t size : {0, 1, 1023, 1024, 1025, 2048, 2049, 100000}) {
        const fs::path file = folder / ("data" + std::to_string(size));
        {
            std::ofstream out(file, std::ios::binary);
            for (size_t i = 0; i < size; ++i)
                out.put(static_cast<char>((i * 7919 + size) & 0xff));
        }
        EXPECT_EQ(Md5Digest::digestFile(file.string()), md5sumOf(file)) << size << " bytes";
    }
    fs::remove_all(folder);
}

TEST(Md5Digest, DigestFileOfAMissingOrUnreadableFileIsMinusOne)
{
    EXPECT_EQ(Md5Digest::digestFile("no-such-file.dll"), "-1");
    // The temp directory exists but is not a readable file, so it also yields -1.
    EXPECT_EQ(Md5Digest::digestFile(fs::temp_directory_path().string()), "-1");
}
