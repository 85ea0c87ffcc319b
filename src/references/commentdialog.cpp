#include "commentdialog.h"
#include "ui_commentdialog.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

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

CommentDialog::CommentDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CommentDialog)
{
    initResources();
    ui->setupUi(this);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CommentDialog::reject);
    connect(ui->btnOK, &QPushButton::clicked, this, &CommentDialog::saveClicked);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &CommentDialog::editTextChanged);
}

CommentDialog::~CommentDialog() = default;

void CommentDialog::setText(const QString& text)
{
    ui->textEdit->setText(text);
}

void CommentDialog::editTextChanged()
{
    const int excess = ui->textEdit->toPlainText().size() - maxLength;
    if (excess <= 0)
        return;
    QTextDocument* document = ui->textEdit->document();
    const int end = ui->textEdit->textCursor().position();
    if (end <= 0)
        return;
    const int start = cursorPositionAtOrBefore(document, qMax(0, end - excess));
    QTextCursor cut(document);
    cut.setPosition(end);
    cut.setPosition(start, QTextCursor::KeepAnchor);
    // Joined to the edit that went over the limit, so that one undo takes
    // back both instead of bringing the excess back.
    cut.joinPreviousEditBlock();
    cut.removeSelectedText();
    cut.endEditBlock();
}

void CommentDialog::saveClicked()
{
    emit commentUpdated(ui->textEdit->toPlainText());
    accept();
}
