#pragma once
// A shared library loaded when a feature first needs it instead of linked: a program that never
// uses the feature does not load the library, nor the libraries it brings, when it starts. Once
// loaded it stays to the end of the process, as a linked library does.
#include <type_traits>

namespace rtl {

class LateLibrary
{
public:
    // Loads the library by its file name (its soname); loaded() tells whether that worked.
    explicit LateLibrary(const char *fileName);

    bool loaded() const { return m_handle != nullptr; }

    // Sets function to the library's function of that name (looked up among the libraries it
    // brings too); false, and function null, when the library or the function is missing.
    template <typename Function> bool take(Function *&function, const char *name) const
    {
        static_assert(std::is_function_v<Function>);
        function = reinterpret_cast<Function *>(symbol(name));
        return function != nullptr;
    }

private:
    void *symbol(const char *name) const;

    void *m_handle = nullptr;
};

} // namespace rtl
