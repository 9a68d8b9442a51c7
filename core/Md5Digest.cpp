/*
 * Computes MD5 in three stages. init sets the four state words, update buffers input and runs
 * transform on each full 64-byte block, and finish pads, appends the bit length and reads the
 * state out. Each public function runs that sequence on a fresh context, and digestFile feeds the
 * file in chunks and returns hex.
 */
#include "core/Md5Digest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Wyrmhollow {

namespace {

// The computation of RFC 1321: four state words, the message length in bits
// and a block buffer.
struct Md5Context
{
    uint32_t state[4];
    // Input length in bits; its bits 3 to 8 give the number of bytes pending in buffer.
    uint64_t bitCount;
    unsigned char buffer[64];
};

// Every shift count used in transform lies between 4 and 23, so neither shift reaches 32 and both
// are defined.
inline uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// The callers rotate the argument order, so the four words are updated in turn, one per step.
template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t)
{
    a = b + rotateLeft(a + Fn(b, c, d) + x + t, s);
}

void transform(uint32_t state[4], const unsigned char block[64])
{
    // The block's bytes become sixteen words, least significant byte first.
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) |
               (uint32_t(block[i * 4 + 2]) << 16) | (uint32_t(block[i * 4 + 3]) << 24);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round 1
    step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
    step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
    step<F>(c, d, a, b, x[2], 17, 0x242070db);
    step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
    step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
    step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
    step<F>(c, d, a, b, x[6], 17, 0xa8304613);
    step<F>(b, c, d, a, x[7], 22, 0xfd469501);
    step<F>(a, b, c, d, x[8], 7, 0x698098d8);
    step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
    step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
    step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
    step<F>(a, b, c, d, x[12], 7, 0x6b901122);
    step<F>(d, a, b, c, x[13], 12, 0xfd987193);
    step<F>(c, d, a, b, x[14], 17, 0xa679438e);
    step<F>(b, c, d, a, x[15], 22, 0x49b40821);

    // Round 2
    step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
    step<G>(d, a, b, c, x[6], 9, 0xc040b340);
    step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
    step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
    step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
    step<G>(d, a, b, c, x[10], 9, 0x02441453);
    step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
    step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
    step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
    step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
    step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
    step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
    step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
    step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
    step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
    step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Round 3
    step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
    step<H>(d, a, b, c, x[8], 11, 0x8771f681);
    step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
    step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
    step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
    step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
    step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
    step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
    step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
    step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
    step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
    step<H>(b, c, d, a, x[6], 23, 0x04881d05);
    step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
    step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
    step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
    step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

    // Round 4
    step<I>(a, b, c, d, x[0], 6, 0xf4292244);
    step<I>(d, a, b, c, x[7], 10, 0x432aff97);
    step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
    step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
    step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
    step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
    step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
    step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
    step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
    step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
    step<I>(c, d, a, b, x[6], 15, 0xa3014314);
    step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
    step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
    step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
    step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
    step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

    // Adding to the chaining state makes each block's result depend on all earlier blocks.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    std::memset(x, 0, sizeof(x));
}

void init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bitCount = 0;
}

void update(Md5Context& context, const unsigned char* input, size_t length)
{
    // The bytes already buffered are read before the count grows: 70 bytes seen so far leaves 6
    // pending.
    size_t index = static_cast<size_t>((context.bitCount >> 3) & 0x3f);
    context.bitCount += static_cast<uint64_t>(length) << 3;
    // When the input can fill the remaining room, the buffer is completed and hashed first, then
    // whole blocks are hashed straight from the input.
    const size_t partLength = 64 - index;

    size_t i = 0;
    if (length >= partLength) {
        std::memcpy(&context.buffer[index], input, partLength);
        transform(context.state, context.buffer);
        // With 10 bytes buffered and 100 new, partLength is 54 and that block is hashed. The loop
        // then stops at once because 54 plus 63 is not below 100.
        for (i = partLength; i + 63 < length; i += 64)
            transform(context.state, &input[i]);
        index = 0;
    }
    // The leftover, shorter than a block, waits in the buffer; a short input is appended after the
    // pending bytes.
    std::memcpy(&context.buffer[index], &input[i], length - i);
}

std::string finish(Md5Context& context)
{
    // The length is captured before padding grows bitCount, and stored low byte first.
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<unsigned char>(context.bitCount >> (8 * i));

    // Pad to 56 bytes modulo 64, then append the length.
    static const unsigned char padding[64] = {0x80};
    const size_t index = static_cast<size_t>((context.bitCount >> 3) & 0x3f);
    // At least one padding byte is added, and 8 bytes then remain before a block boundary. 3 data
    // bytes get 53 padding bytes, one block in all; 60 get 60, so the length fills a second block.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    update(context, padding, padLength);
    update(context, bits, 8);

    std::string digest(16, '\0');
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = static_cast<char>((context.state[i] >> (8 * j)) & 0xff);

    // The wiped context must go through init again before any further update.
    std::memset(&context, 0, sizeof(context));
    return digest;
}

} // namespace

std::string Md5Digest::digestRaw(const std::string& data)
{
    Md5Context context;
    init(context);
    update(context, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return finish(context);
}

std::string Md5Digest::digest(const std::string& data)
{
    return digestRaw(data);
}

std::string Md5Digest::toHexString(const std::string& rawDigest)
{
    // At most the first 16 bytes are used; a shorter input gives fewer than 32 digits.
    return bytesToHex(rawDigest.substr(0, 16));
}

std::string Md5Digest::bytesToHex(const std::string& bytes)
{
    // The high nibble comes first, so byte 0xa5 becomes the text a5.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

std::string Md5Digest::digestFile(const std::string& path)
{
    // Binary mode keeps the bytes free of newline translation.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "-1";

    Md5Context context;
    init(context);
    unsigned char block[1024];
    size_t length;
    // fread returns 0 both at end of file and on error. ferror tells them apart, so a failed read
    // never yields a digest of partial data.
    while ((length = std::fread(block, 1, sizeof(block), file)) > 0)
        update(context, block, length);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return "-1";
    return toHexString(finish(context));
}

} // namespace Wyrmhollow
