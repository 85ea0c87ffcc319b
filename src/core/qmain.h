#ifndef QMAIN_H
#define QMAIN_H

// The program's entry: builds the application, runs it, tears it down.
int qMain(int argc, char** argv);

#endif // QMAIN_H
