#include "readerbackends.h"

ReaderBackEnds::PageLoader ReaderBackEnds::s_page = nullptr;
ReaderBackEnds::WorkbookLoader ReaderBackEnds::s_compound = nullptr;
ReaderBackEnds::WorkbookLoader ReaderBackEnds::s_zipped = nullptr;

void ReaderBackEnds::install(PageLoader page, WorkbookLoader compound, WorkbookLoader zipped)
{
    s_page = page;
    s_compound = compound;
    s_zipped = zipped;
}
