// libFuzzer target over the XML and RTF report readers: the input is
// written to a file in memory that each reader opens by its path. A refused
// file leaves no lines; every line handed out is non-empty, its white space
// already collapsed and trimmed; past the last line comes only the end
// text; close drops all; a refused file leaves one warning line, a read one
// at most one. Any broken promise aborts the run. Warning lines are counted,
// not kept.
#include "rtfreader.h"
#include "xmlreader.h"

#include "fuzzinput.h"

namespace {

void fail(const char* reader, const char* what, const QString& line = QString())
{
    fprintf(stderr, "%s: %s '%s'\n", reader, what, qPrintable(line.left(80)));
    abort();
}

// linesWithinBytes: the reader's text comes from the file's bytes alone, so
// it cannot give more lines than there are bytes (XML entities can).
template <class Reader> void readWhole(const char* name, size_t size, bool linesWithinBytes)
{
    Reader reader;
    if (!reader.atEnd())
        fail(name, "lines before open");
    FuzzInput::warnings() = 0;
    const bool opened = reader.open(FuzzInput::path());
    if (FuzzInput::warnings() != (opened ? qMin(FuzzInput::warnings(), 1) : 1))
        fail(name, opened ? "more than one warning" : "no single warning");
    size_t lines = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line.isEmpty() || line != line.simplified())
            fail(name, "line not cleaned", line);
        ++lines;
    }
    if (!opened && lines > 0)
        fail(name, "lines of a refused file");
    if (linesWithinBytes && lines > size)
        fail(name, "more lines than bytes");
    for (int i = 0; i < 2; ++i) {
        if (reader.readLine() != QLatin1String("no more lines in file") || !reader.atEnd())
            fail(name, "past the end");
    }
    reader.close();
    if (!reader.atEnd())
        fail(name, "lines after close");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::install("dravik-fuzz-readers");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::write(data, size);
    readWhole<XmlReader>("XmlReader", size, false);
    readWhole<RtfReader>("RtfReader", size, true);
    return 0;
}
