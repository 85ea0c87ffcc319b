// Hands this library's page and workbook engines to the readers of its
// parsing engine as soon as the library is loaded.
#include "freexlworkbook.h"
#include "offscreenpage.h"
#include "ooxmlworkbook.h"
#include "readerbackends.h"

namespace {

class ReaderBackEndInstaller {
public:
    ReaderBackEndInstaller() { ReaderBackEnds::install(&OffscreenPage::load, &FreeXlWorkbook::load, &OoxmlWorkbook::load); }
};

const ReaderBackEndInstaller installer;

} // namespace
