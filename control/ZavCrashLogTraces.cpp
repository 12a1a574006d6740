#include "control/ZavCrashLog.h"

#include <boost/stacktrace.hpp>

#include <array>
#include <cstddef>
#include <sstream>
#include <typeinfo>

// Every throw in the library's own code passes here first: the library is linked with
// --wrap=__cxa_throw, so the trace of where an exception was raised is kept with its object
// and the crash log can write it. Capturing takes no memory from the heap, so it cannot fail
// while an exception is on its way.

namespace {

constexpr std::size_t kMaxFrames = 64;
constexpr std::size_t kKeptThrows = 4;

struct ThrowSite
{
    const void *object = nullptr;
    std::size_t frames = 0;
    std::array<boost::stacktrace::frame::native_frame_ptr_t, kMaxFrames> addresses{};
};

thread_local std::array<ThrowSite, kKeptThrows> t_sites;
thread_local std::size_t t_next = 0;

} // namespace

extern "C" {
[[noreturn]] void __real___cxa_throw(void *object, std::type_info *type, void (*destructor)(void *));

[[noreturn]] void __wrap___cxa_throw(void *object, std::type_info *type, void (*destructor)(void *))
{
    ThrowSite &site = t_sites[t_next];
    t_next = (t_next + 1) % kKeptThrows;
    site.object = object;
    // One frame skipped: this function.
    const std::size_t depth = boost::stacktrace::safe_dump_to(1, site.addresses.data(), sizeof(site.addresses));
    site.frames = depth > 0 ? depth - 1 : 0; // the dump ends with a null frame
    __real___cxa_throw(object, type, destructor);
}
}

QString ThrowSiteTrace(const void *exceptionObject)
{
    if (!exceptionObject)
        return QString();
    // Newest first: an exception object may lie where an earlier, long-gone one lay, and that
    // one's trace must not be taken for this one's.
    for (std::size_t age = 1; age <= kKeptThrows; ++age) {
        const ThrowSite &site = t_sites[(t_next + kKeptThrows - age) % kKeptThrows];
        if (site.object != exceptionObject || site.frames == 0)
            continue;
        const boost::stacktrace::stacktrace trace =
            boost::stacktrace::stacktrace::from_dump(site.addresses.data(), site.frames * sizeof(site.addresses[0]));
        return QString::fromStdString(boost::stacktrace::to_string(trace));
    }
    return QString();
}
