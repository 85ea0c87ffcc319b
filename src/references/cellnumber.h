#ifndef CELLNUMBER_H
#define CELLNUMBER_H

class QString;

// The number a user typed into a cell, whatever decimal mark was used.
class CellNumber
{
public:
    // As written (a decimal point), then with "." made ",", then with ","
    // made "."; 0 when none reads.
    static double read(const QString& text);
};

#endif // CELLNUMBER_H
