// Speed of the media archive check at start-up: MD5 of the whole archive in
// 1024-byte reads. Prints medians.
#include "PlatformConfig.h"
#include "core/Md5Digest.h"
#include "game/Startup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace Wyrmhollow;
namespace fs = std::filesystem;

namespace {

// Sorts the run times and returns index size/2; 21 runs give index 10 and 5 runs give index 2, the
// true middle in both cases.
template <typename F>
double medianMs(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double bytes, double ms)
{
    // Throughput is bytes in MiB over seconds; for example, 64 MiB in 128 ms prints 500.0 MB/s.
    std::printf("%-44s %10.0f bytes %9.3f ms %8.1f MB/s\n", what, bytes, ms,
                bytes / (1024.0 * 1024.0) / (ms / 1000.0));
}

} // namespace

int main()
{
    // The checked archive is the built Core.dll in WH_RUN_DIR.
    const fs::path archive = fs::path(WH_RUN_DIR) / "Core.dll";
    const double archiveBytes = static_cast<double>(fs::file_size(archive));
    bool ok = true;
    const double checkMs =
        medianMs(21, [&] { ok = checkMediaArchive(archive.string()) && ok; });
    report("checkMediaArchive(Core.dll), median of 21", archiveBytes, checkMs);
    if (!ok)
        std::printf("warning: the built Core.dll did not pass the check\n");

    const fs::path big = fs::temp_directory_path() / "wh-bench-mediadigest.bin";
    {
        // The inner scope closes the stream, flushing the 64 writes of the 1 MiB block before the
        // file is digested.
        std::ofstream out(big, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 2654435761u >> 24);
        for (int i = 0; i < 64; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const double bigMs = medianMs(5, [&] { Md5Digest::digestFile(big.string()); });
    report("digestFile(64 MiB file), median of 5", 64.0 * 1024 * 1024, bigMs);
    // The temporary file is removed after timing.
    fs::remove(big);

    // 8 MiB (8 << 20) held in memory, so this figure has no file reads, unlike the two above.
    const std::string data(8 << 20, 'x');
    const double memoryMs = medianMs(5, [&] { Md5Digest::digest(data); });
    report("digest(8 MiB in memory), median of 5", static_cast<double>(data.size()), memoryMs);
    return 0;
}
