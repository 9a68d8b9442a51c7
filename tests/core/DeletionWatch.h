#pragma once
#include <initializer_list>

namespace Wyrmhollow::Testing {

// Tells whether objects were freed: while a watch lives, the test program's
// global operator delete notes every watched address it is called with.
// One watch at a time, of up to eight addresses.
class DeletionWatch
{
public:
    explicit DeletionWatch(std::initializer_list<const void*> addresses);
    ~DeletionWatch();

    DeletionWatch(const DeletionWatch&) = delete;
    DeletionWatch& operator=(const DeletionWatch&) = delete;

    bool deleted(const void* address) const;
};

} // namespace Wyrmhollow::Testing
