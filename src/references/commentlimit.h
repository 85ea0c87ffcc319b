#ifndef COMMENTLIMIT_H
#define COMMENTLIMIT_H

class QTextEdit;

// Keeps a comment editor within a number of characters (UTF-16 code units
// of its plain text) by removing the excess just before the cursor.
class CommentLimit
{
public:
    static const int maxLength = 1000;

    // Call after every change of the editor's text. The removal is joined
    // to the edit that went over the limit, so one undo takes back both,
    // and it never splits a character.
    static void apply(QTextEdit* editor, int limit = maxLength);
};

#endif // COMMENTLIMIT_H
