#ifndef DRAVIK_GLOBAL_H
#define DRAVIK_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(DRAVIK_GUI_LIBRARY)
#define DRAVIK_EXPORT Q_DECL_EXPORT
#else
#define DRAVIK_EXPORT Q_DECL_IMPORT
#endif

#endif // DRAVIK_GLOBAL_H
