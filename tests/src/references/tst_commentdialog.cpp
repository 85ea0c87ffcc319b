#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "commentdialog.h"

namespace {

enum class Edit { Key, Paste, SetText };

// `n` characters cycling through `alphabet`, so that any cut shows where
// it was made.
QString pattern(int n, const QString& alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz"))
{
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += alphabet.at(i % alphabet.size());
    return s;
}

QString digits(int n)
{
    return pattern(n, QStringLiteral("0123456789"));
}

QTextEdit* editorOf(CommentDialog& dialog)
{
    return dialog.findChild<QTextEdit*>(QStringLiteral("textEdit"));
}

QPushButton* buttonOf(CommentDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

void placeCursor(QTextEdit* editor, int position)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
}

const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80"); // one emoji, a surrogate pair

} // namespace

Q_DECLARE_METATYPE(Edit)

class CommentDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void theFormIsTheCommentForm()
    {
        CommentDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CommentDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Comment"));
        QCOMPARE(dialog.size(), QSize(371, 130));
        QVERIFY(editorOf(dialog));
        QVERIFY(editorOf(dialog)->acceptRichText());
        QCOMPARE(buttonOf(dialog, "btnOK")->text(), QStringLiteral("OK"));
        QCOMPARE(buttonOf(dialog, "btnCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(buttonOf(dialog, "btnOK")->minimumSize() == QSize(70, 25));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("widget")));
    }

    void theLimitRemovesTheExcessBeforeTheCursor_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<int>("changes"); // textChanged signals of the edit

        const QString full = pattern(1000);
        QTest::addRow("a key at the limit changes nothing")
            << full << 500 << Edit::Key << QStringLiteral("x") << full << 500 << 2;
        QTest::addRow("a key at the limit, at the end")
            << full << 1000 << Edit::Key << QStringLiteral("x") << full << 1000 << 2;
        QTest::addRow("a key below the limit is kept")
            << pattern(999) << 999 << Edit::Key << QStringLiteral("x") << pattern(999) + QLatin1Char('x') << 1000 << 1;
        QTest::addRow("50 pasted at the end of 980 keep their first 20")
            << pattern(980) << 980 << Edit::Paste << digits(50) << pattern(980) + digits(20) << 1000 << 2;
        QTest::addRow("50 pasted at the start of 990 keep their first 10")
            << pattern(990) << 0 << Edit::Paste << digits(50) << digits(10) + pattern(990) << 10 << 2;
        QTest::addRow("50 pasted in the middle of 990")
            << pattern(990) << 400 << Edit::Paste << digits(50) << pattern(400) + digits(10) + pattern(990).mid(400)
            << 410 << 2;
        QTest::addRow("300,000 pasted into an empty editor leave 1000 at once")
            << QString() << 0 << Edit::Paste << digits(300000) << digits(1000) << 1000 << 2;
        QTest::addRow("a text of 1200 put in stays whole")
            << QString() << 0 << Edit::SetText << pattern(1200) << pattern(1200) << 0 << 1;
        QTest::addRow("a text of 1000 put in stays whole")
            << QString() << 0 << Edit::SetText << pattern(1000) << pattern(1000) << 0 << 1;
        // 995 + "abcd", then an emoji whose second half is where the cut falls.
        QTest::addRow("an emoji at the cut goes whole")
            << pattern(995) << 995 << Edit::Paste << QStringLiteral("abcd") + grin + QStringLiteral("ef")
            << pattern(995) + QStringLiteral("abcd") << 999 << 2;
        QTest::addRow("an emoji before the cut stays whole")
            << pattern(995) << 995 << Edit::Paste << QStringLiteral("abc") + grin + QStringLiteral("defg")
            << pattern(995) + QStringLiteral("abc") + grin << 1000 << 2;
    }

    void theLimitRemovesTheExcessBeforeTheCursor()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(Edit, edit);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        QFETCH(int, changes);

        CommentDialog dialog;
        QTextEdit* editor = editorOf(dialog);
        editor->setPlainText(before);
        placeCursor(editor, cursor);
        QSignalSpy changed(editor, &QTextEdit::textChanged);
        switch (edit) {
        case Edit::Key:
            QTest::keyClicks(editor, input);
            break;
        case Edit::Paste:
            QApplication::clipboard()->setText(input);
            editor->paste();
            break;
        case Edit::SetText:
            dialog.setText(input);
            break;
        }
        const QString text = editor->toPlainText();
        QCOMPARE(text.size(), after.size());
        QCOMPARE(text, after);
        QCOMPARE(editor->textCursor().position(), cursorAfter);
        QCOMPARE(changed.count(), changes);
        for (int i = 0; i < text.size(); ++i)
            QVERIFY2(!text.at(i).isSurrogate()
                    || (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                    || (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()),
                "half of a surrogate pair is left");
    }

    // One undo takes the trimmed paste back, instead of bringing back the
    // excess that the limit would cut again.
    void anUndoAfterAnOverlongPasteRestoresTheText()
    {
        CommentDialog dialog;
        QTextEdit* editor = editorOf(dialog);
        editor->setPlainText(pattern(980));
        placeCursor(editor, 980);
        QApplication::clipboard()->setText(digits(50));
        editor->paste();
        QCOMPARE(editor->toPlainText().size(), 1000);
        editor->undo();
        QCOMPARE(editor->toPlainText(), pattern(980));
    }

    void okSendsThePlainTextOfTheEditor_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("sent");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("blanks kept") << QStringLiteral("  two words ") << QStringLiteral("  two words ");
        QTest::addRow("markup as its text")
            << QStringLiteral("<b>bold</b> and <i>slanted</i>") << QStringLiteral("bold and slanted");
        QTest::addRow("a paragraph of markup")
            << QStringLiteral("<p>first</p><p>second</p>") << QStringLiteral("first\nsecond");
        QTest::addRow("a comparison is no markup")
            << QStringLiteral("price < 100 but > 90") << QStringLiteral("price < 100 but > 90");
        QTest::addRow("lines") << QStringLiteral("one\ntwo") << QStringLiteral("one\ntwo");
    }

    void okSendsThePlainTextOfTheEditor()
    {
        QFETCH(QString, input);
        QFETCH(QString, sent);
        CommentDialog dialog;
        dialog.setText(input);
        QSignalSpy updated(&dialog, &CommentDialog::commentUpdated);
        dialog.show();
        QTest::mouseClick(buttonOf(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.at(0).at(0).toString(), sent);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    void cancellingSendsNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::addRow("Cancel") << false;
        QTest::addRow("Escape") << true;
    }

    void cancellingSendsNothing()
    {
        QFETCH(bool, byEscape);
        CommentDialog dialog;
        dialog.setText(QStringLiteral("old"));
        QSignalSpy updated(&dialog, &CommentDialog::commentUpdated);
        dialog.show();
        QTest::keyClicks(editorOf(dialog), QStringLiteral("new"));
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(buttonOf(dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(updated.count(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(CommentDialogTest)
#include "tst_commentdialog.moc"
