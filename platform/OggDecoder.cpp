/*
 * Adapts vorbisfile to an Ogre data stream through read, seek and tell callbacks. The constructor
 * opens the stream, accepts only mono or stereo with a positive rate, and records the length. read
 * loops over ov_read until the request is filled with whole frames. readAll gathers the rest of
 * the stream in 64 KiB chunks.
 */
#include "platform/OggDecoder.h"

#include <stdexcept>

namespace Wyrmhollow {

namespace {

size_t readCallback(void* out, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<Ogre::DataStream*>(source);
    if (size == 0)
        return 0;
    // vorbisfile asks for count items of size bytes each, and the result is the number of whole
    // items read. The zero-size guard avoids dividing by zero.
    return stream->read(out, size * count) / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<Ogre::DataStream*>(source);
    // Turns whence into an absolute offset, e.g. SEEK_END with -10 on a 1000-byte stream gives
    // 990. Targets outside 0 to size return -1 and leave the stream where it was.
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target += int64_t(stream->tell());
    else if (whence == SEEK_END)
        target += int64_t(stream->size());
    if (target < 0 || target > int64_t(stream->size()))
        return -1;
    stream->seek(size_t(target));
    return 0;
}

long tellCallback(void* source)
{
    return long(static_cast<Ogre::DataStream*>(source)->tell());
}

} // namespace

OggDecoder::OggDecoder(Ogre::DataStreamPtr stream, const std::string& fileName)
    : stream_(std::move(stream))
{
    // With no close callback, vorbisfile never closes the stream; stream_ keeps it alive as long
    // as the decoder exists.
    ov_callbacks callbacks{&readCallback, &seekCallback, nullptr, &tellCallback};
    if (!stream_ || ov_open_callbacks(stream_.get(), &file_, nullptr, 0, callbacks) != 0)
        throw std::runtime_error("Sound file '" + fileName + "' is not Ogg Vorbis data");
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        // The destructor does not run when the constructor throws, so the file is cleared here.
        ov_clear(&file_);
        throw std::runtime_error("Sound file '" + fileName + "' has an unsupported layout");
    }
    channels_ = info->channels;
    rate_ = int(info->rate);
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    // A negative total, which vorbisfile returns when it cannot tell the length, is stored as 0.
    frames_ = total > 0 ? int64_t(total) : 0;
}

OggDecoder::~OggDecoder()
{
    ov_clear(&file_);
}

size_t OggDecoder::read(char* out, size_t bytes)
{
    // For stereo a frame is 4 bytes, so a request of 1001 bytes becomes 1000.
    bytes -= bytes % size_t(frameBytes());
    size_t done = 0;
    while (done < bytes) {
        int section = 0;
        // 0 requests little-endian output, 2 requests 16-bit samples and 1 requests signed values.
        // The section number is not used.
        long got = ov_read(&file_, out + done, int(bytes - done), 0, 2, 1, &section);
        if (got <= 0)
            break; // end, or a damaged page: the data ends here
        done += size_t(got);
    }
    // Whole frames only, as the caller's buffer sizes assume.
    return done - done % size_t(frameBytes());
}

void OggDecoder::rewind()
{
    ov_pcm_seek(&file_, 0);
}

std::vector<char> OggDecoder::readAll()
{
    std::vector<char> data;
    std::vector<char> chunk(64 * 1024);
    // The loop stops at the first read that returns 0, at the end or on a decoding error.
    while (size_t got = read(chunk.data(), chunk.size()))
        data.insert(data.end(), chunk.data(), chunk.data() + got);
    return data;
}

} // namespace Wyrmhollow
