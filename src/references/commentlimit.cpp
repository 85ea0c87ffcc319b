#include "commentlimit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

// `position` itself when a cursor may stand there, else the cursor position
// before it, so that no surrogate pair or cluster is cut in two.
int cursorPositionAtOrBefore(QTextDocument* document, int position)
{
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid() || !block.layout())
        return position;
    const int inBlock = position - block.position();
    const QTextLayout* layout = block.layout();
    if (inBlock <= 0 || layout->isValidCursorPosition(inBlock))
        return position;
    return block.position() + layout->previousCursorPosition(inBlock);
}

} // namespace

void CommentLimit::apply(QTextEdit* editor, int limit)
{
    const int excess = editor->toPlainText().size() - limit;
    if (excess <= 0)
        return;
    QTextDocument* document = editor->document();
    const int end = editor->textCursor().position();
    if (end <= 0)
        return;
    const int start = cursorPositionAtOrBefore(document, qMax(0, end - excess));
    QTextCursor cut(document);
    cut.setPosition(end);
    cut.setPosition(start, QTextCursor::KeepAnchor);
    cut.joinPreviousEditBlock();
    cut.removeSelectedText();
    cut.endEditBlock();
}
