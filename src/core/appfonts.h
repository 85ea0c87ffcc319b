#ifndef APPFONTS_H
#define APPFONTS_H

// The fonts the forms were laid out with are Windows fonts; here they are
// mapped to installed families of the same metrics, and the program's
// default font is the one the forms expect.
class AppFonts
{
public:
    // After the application object exists.
    static void install();
};

#endif // APPFONTS_H
