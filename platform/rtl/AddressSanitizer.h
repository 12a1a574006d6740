#pragma once
// Marks memory the program manages itself (an arena's free and unused space) unreadable to
// AddressSanitizer, so a use after free or an overflow into it is reported as for the heap's own
// blocks. Without the sanitizer these cost nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SCRIBVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIBVANE_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef SCRIBVANE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace rtl {

// Whether the build checks addresses (and the marks below do anything).
constexpr bool AddressSanitizerBuild =
#ifdef SCRIBVANE_ADDRESS_SANITIZER
    true;
#else
    false;
#endif

inline void PoisonMemory([[maybe_unused]] const void *at, [[maybe_unused]] size_t bytes) noexcept
{
#ifdef SCRIBVANE_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] const void *at, [[maybe_unused]] size_t bytes) noexcept
{
#ifdef SCRIBVANE_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

} // namespace rtl
