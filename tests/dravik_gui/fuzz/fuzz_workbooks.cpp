// libFuzzer target over the workbook reader with its back ends: the checks
// of Excel 97 files before FreeXL and FreeXL itself, and the .xlsx reader
// with its plain XML reader and QXmlStreamReader. The input is written to a
// file in memory that the reader opens by its path. Every line handed out
// is non-empty, its white space already collapsed and trimmed; opening
// leaves one warning line at most; close drops all. Any broken promise
// aborts the run.
#include "freexlworkbook.h"
#include "ooxmlworkbook.h"
#include "readerbackends.h"
#include "xlsreader.h"

#include "fuzzinput.h"

namespace {

void fail(const char* what, const QString& line = QString())
{
    fprintf(stderr, "XlsReader: %s '%s'\n", what, qPrintable(line.left(80)));
    abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::install("dravik-fuzz-workbooks");
    ReaderBackEnds::install(nullptr, &FreeXlWorkbook::load, &OoxmlWorkbook::load);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::write(data, size);
    XlsReader reader;
    FuzzInput::warnings() = 0;
    const bool opened = reader.open(FuzzInput::path());
    if (FuzzInput::warnings() > 1)
        fail("more than one warning");
    if (!opened && !reader.atEnd())
        fail("lines of a refused file");
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line.isEmpty() || line != line.simplified())
            fail("line not cleaned", line);
    }
    reader.close();
    if (!reader.atEnd())
        fail("lines after close");
    return 0;
}
