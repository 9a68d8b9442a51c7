/*
 * Routes every global new and delete through malloc and free, and has delete set a flag when it
 * frees an address that a live DeletionWatch put in the eight shared slots; deleted reads that
 * flag back.
 */
#include "tests/core/DeletionWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Wyrmhollow::Testing {

namespace {

constexpr int Slots = 8;
std::atomic<const void*> watched[Slots];
std::atomic<bool> freed[Slots];

void noteDeletion(const void* address)
{
    for (int i = 0; i < Slots; ++i) {
        if (watched[i].load(std::memory_order_relaxed) == address)
            freed[i].store(true);
    }
}

} // namespace

DeletionWatch::DeletionWatch(std::initializer_list<const void*> addresses)
{
    if (addresses.size() > Slots)
        throw std::length_error("DeletionWatch: too many addresses");
    int slot = 0;
    for (const void* address : addresses) {
        // The flag is cleared before the address is published, so a delete that lands between the
        // two stores is not wiped out.
        freed[slot].store(false);
        watched[slot++].store(address);
    }
}

DeletionWatch::~DeletionWatch()
{
    for (int i = 0; i < Slots; ++i)
        watched[i].store(nullptr);
}

bool DeletionWatch::deleted(const void* address) const
{
    for (int i = 0; i < Slots; ++i) {
        if (address && watched[i].load() == address)
            return freed[i].load();
    }
    return false;
}

} // namespace Wyrmhollow::Testing

// The program's allocation functions: the usual malloc and free, with every
// release reported to the watch.
void* operator new(std::size_t size)
{
    // malloc(0) may return null, so a zero-byte request asks for one byte and still gets a
    // distinct pointer.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    if (memory)
        Wyrmhollow::Testing::noteDeletion(memory);
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    operator delete(memory);
}
