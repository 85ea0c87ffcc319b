#ifndef SHAREDLIBRARY_H
#define SHAREDLIBRARY_H

#include <QString>

// A shared object opened at run time from an absolute path. Bare names and
// relative paths are refused, so neither the library search path nor the
// working directory is ever consulted. The library is closed by the
// destructor unless it was kept.
class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the file at `path` with every symbol bound at once. False, with
    // the reason in errorString, for an empty or relative path, a missing
    // file, a library already open in this object or a failed open.
    bool load(const QString& path);
    bool isLoaded() const { return handle != nullptr; }
    QString fileName() const { return file; }
    QString errorString() const { return error; }

    // The address of `name`, null (with the reason in errorString) when the
    // library does not define it or is not loaded.
    void* symbol(const char* name);
    // The same, typed as the function pointer `function` points to.
    template <typename Function>
    bool resolve(const char* name, Function*& function)
    {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

    // Closes the library; true when it was open and closed cleanly.
    bool unload();
    // Leaves the library open for the rest of the process: the destructor
    // and unload no longer close it.
    void keep() { kept = true; }

private:
    void* handle = nullptr;
    bool kept = false;
    QString file;
    QString error;
};

#endif // SHAREDLIBRARY_H
