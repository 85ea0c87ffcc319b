#include "sharedlibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

QString lastDlError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

SharedLibrary::~SharedLibrary()
{
    unload();
}

bool SharedLibrary::load(const QString& path)
{
    if (handle) {
        error = QStringLiteral("%1 is already loaded").arg(file);
        return false;
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
        error = QStringLiteral("not an absolute library path: \"%1\"").arg(path);
        return false;
    }
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isFile()) {
        error = QStringLiteral("no library at %1").arg(clean);
        return false;
    }
    dlerror();
    // An absolute name (it holds a "/") makes the loader take that file only.
    handle = dlopen(QFile::encodeName(clean).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = lastDlError();
        return false;
    }
    file = clean;
    kept = false;
    error.clear();
    return true;
}

void* SharedLibrary::symbol(const char* name)
{
    if (!handle) {
        error = QStringLiteral("no library loaded");
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle, name);
    if (!address)
        error = QStringLiteral("%1 not found in %2").arg(QLatin1String(name), file);
    return address;
}

bool SharedLibrary::unload()
{
    if (!handle || kept)
        return false;
    dlerror();
    const bool closed = dlclose(handle) == 0;
    if (!closed)
        error = lastDlError();
    handle = nullptr;
    file.clear();
    return closed;
}
