#ifndef DISPLAYPRECISION_H
#define DISPLAYPRECISION_H

// The program-wide display precision of the journal's amounts (GUI thread):
// 1..6 at most that many decimals, 0 none, -1..-6 exactly that many.
int displayPrecision();
void setDisplayPrecision(int precision);

#endif // DISPLAYPRECISION_H
