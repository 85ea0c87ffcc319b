#ifndef COMMENTDIALOG_H
#define COMMENTDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CommentDialog;
}

// Edits one free-text comment of at most maxLength characters. The caller
// puts the current text in and gets the edited one back from "OK".
class CommentDialog : public QDialog
{
    Q_OBJECT
public:
    // Counted as UTF-16 code units of the editor's plain text.
    static const int maxLength = 1000;

    explicit CommentDialog(QWidget* parent = nullptr);
    ~CommentDialog() override;

    // Markup is taken as rich text, anything else as plain text. The cursor
    // stands at the start afterwards, so a longer text is kept whole.
    void setText(const QString& text);

signals:
    void commentUpdated(QString text);

public slots:
    // Removes what stands over the limit just before the cursor.
    void editTextChanged();
    void saveClicked();

private:
    std::unique_ptr<Ui::CommentDialog> ui;
};

#endif // COMMENTDIALOG_H
