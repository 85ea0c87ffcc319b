# Sources of the Qt-Core-only parsing engine, relative to this folder, and
# the folders on its include path. Shared by the library build and the fuzz
# target's own build.
set(DRAVIK_PARSING_DIRS . parsing readers)
set(DRAVIK_PARSING_FILES
  dravik_global.h
  parsing/parsertypes.h
  parsing/importclock.h parsing/importclock.cpp
  parsing/numbertext.h parsing/numbertext.cpp
  parsing/datetimetext.h parsing/datetimetext.cpp
  parsing/fieldsplitter.h parsing/fieldsplitter.cpp
  parsing/fortstrade.h parsing/fortstrade.cpp
  parsing/filereader.h parsing/filereader.cpp
  parsing/parser.h parsing/parser.cpp
  parsing/format.h parsing/format.cpp
  readers/htmlparser.h readers/htmlparser.cpp
  readers/xmlreader.h readers/xmlreader.cpp
  readers/xlsreader.h readers/xlsreader.cpp
  readers/workbook.h readers/workbook.cpp
  readers/htmldocument.h
  readers/readerbackends.h readers/readerbackends.cpp
  readers/rtfreader.h readers/rtfreader.cpp
  readers/reportcells.h readers/reportcells.cpp
  readers/plainxml.h readers/plainxml.cpp
  readers/readerlimits.h readers/readerlimits.cpp)
