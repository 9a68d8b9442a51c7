#pragma once
#include <OgreDataStream.h>

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Wyrmhollow {

// Decodes Ogg Vorbis data read from an Ogre data stream into 16-bit
// little-endian PCM, interleaved by channel.
class OggDecoder
{
public:
    // Throws std::runtime_error naming the file when the data is not Ogg Vorbis.
    OggDecoder(Ogre::DataStreamPtr stream, const std::string& fileName);
    ~OggDecoder();

    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Length in sample frames and in seconds (0 when the stream cannot tell).
    int64_t frames() const { return frames_; }
    double seconds() const { return rate_ > 0 ? double(frames_) / rate_ : 0.0; }
    // Bytes of one sample frame (2 per channel).
    int frameBytes() const { return 2 * channels_; }

    // Reads up to `bytes` (rounded down to whole frames); returns the bytes
    // read, 0 at the end. A decoding error ends the data.
    size_t read(char* out, size_t bytes);
    // Back to the first frame.
    void rewind();
    // Everything from the current position to the end.
    std::vector<char> readAll();

private:
    Ogre::DataStreamPtr stream_;
    OggVorbis_File file_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
};

} // namespace Wyrmhollow
