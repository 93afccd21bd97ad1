// Every large allocation of the program through the huge-page arena: the data
// set's vectors and the input text as well as the slope selection's buffers,
// so that they all fault in 2 MB at a time and reuse each other's freed
// pages. Linked into the programs only; the libraries do not depend on it.
// Under the address and thread sanitizers their own allocators stay in charge.
#include <cstddef>
#include <new>

#include "support/huge_page_arena.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

void* operator new(std::size_t bytes) { return vorlant::ArenaAllocate(bytes); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return vorlant::ArenaAllocate(bytes);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { vorlant::ArenaFreeAny(p); }

void operator delete(void* p, std::size_t bytes) noexcept { vorlant::ArenaFree(p, bytes); }

void operator delete(void* p, const std::nothrow_t&) noexcept { vorlant::ArenaFreeAny(p); }

#endif
