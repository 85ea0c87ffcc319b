# Sources of the Qt-Core-only parsing engine, relative to this folder.
# Shared by the library build and the fuzz target's own build.
set(DRAVIK_PARSING_FILES
  dravik_global.h
  parsertypes.h
  importclock.h importclock.cpp
  numbertext.h numbertext.cpp
  datetimetext.h datetimetext.cpp
  fieldsplitter.h fieldsplitter.cpp
  fortstrade.h fortstrade.cpp
  filereader.h filereader.cpp
  parser.h parser.cpp
  format.h format.cpp
  htmlparser.h htmlparser.cpp
  xmlreader.h xmlreader.cpp
  xlsreader.h xlsreader.cpp
  rtfreader.h rtfreader.cpp)
