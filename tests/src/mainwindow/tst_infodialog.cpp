// The About dialog: the version, its links, and that every way of closing
// it deletes it, with several open at once.
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QWindow>

#include "infodialog.h"

class InfoDialogTest : public QObject
{
    Q_OBJECT

    QList<QUrl> opened;

    template <typename T>
    static T* find(InfoDialog* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    // "button", "titlebar" (the window system's close request) or "escape".
    static void closeBy(InfoDialog* dialog, const QString& way)
    {
        if (way == QLatin1String("button")) {
            QTest::mouseClick(find<QPushButton>(dialog, "pushButton"), Qt::LeftButton);
        } else if (way == QLatin1String("titlebar")) {
            QCloseEvent event;
            QCoreApplication::sendEvent(dialog->windowHandle(), &event);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    }

    static void runDeferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

public slots:
    void openUrl(const QUrl& url) { opened << url; }

private slots:
    void version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("program") << InfoDialog::programVersion();
        QTest::newRow("long") << QStringLiteral("12.345.6789-beta");
    }

    // The version follows "Версия: "; neither label is clipped by a
    // substitute font.
    void version()
    {
        QFETCH(QString, version);
        QWidget parent;
        auto* dialog = new InfoDialog(version, &parent);
        dialog->show();
        auto* label = find<QLabel>(dialog, "label");
        auto* value = find<QLabel>(dialog, "label_2");
        QCOMPARE(label->text(), QStringLiteral("Версия: "));
        QCOMPARE(value->text(), version);
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(value->width() >= value->sizeHint().width());
        QVERIFY(value->x() >= 88);
        QVERIFY(value->x() > label->geometry().right());
        QCOMPARE(value->y(), label->y());
        QVERIFY(value->geometry().right() < dialog->width());
        dialog->close();
    }

    void programVersion()
    {
        QWidget parent;
        auto* dialog = new InfoDialog(InfoDialog::programVersion(), &parent);
        QCOMPARE(find<QLabel>(dialog, "label")->text() + find<QLabel>(dialog, "label_2")->text(),
            QStringLiteral("Версия: 1.1.17"));
    }

    // The picture fills the fixed-size window and the text needs no scrolling.
    void look()
    {
        QWidget parent;
        QPointer<InfoDialog> dialog = new InfoDialog(InfoDialog::programVersion(), &parent);
        dialog->show();
        QCOMPARE(dialog->size(), QSize(450, 400));
        QCOMPARE(QImage(QStringLiteral(":/images/rc/VelmoraTrade-window.png")).size(), dialog->size());
        auto* text = find<QTextBrowser>(dialog, "textBrowser");
        QVERIFY(!text->toPlainText().trimmed().isEmpty());
        QCOMPARE(text->verticalScrollBar()->maximum(), 0);
        dialog->close();
        runDeferredDeletes();
        QVERIFY(dialog.isNull());
    }

    void closing_data()
    {
        QTest::addColumn<bool>("secondFirst");
        QTest::addColumn<QString>("firstWay");
        QTest::addColumn<QString>("secondWay");
        const QString ways[] = {QStringLiteral("button"), QStringLiteral("titlebar"), QStringLiteral("escape")};
        for (bool secondFirst : {false, true})
            for (const QString& first : ways)
                for (const QString& second : ways)
                    QTest::newRow(qPrintable(QStringLiteral("%1 closed first by %2, other by %3")
                                                 .arg(secondFirst ? "newer" : "older", first, second)))
                        << secondFirst << first << second;
    }

    // Two dialogs open at once; each is deleted when it closes, the other
    // stays; closed() comes only from the button, while the dialog is alive.
    void closing()
    {
        QFETCH(bool, secondFirst);
        QFETCH(QString, firstWay);
        QFETCH(QString, secondWay);

        QWidget parent;
        QPointer<InfoDialog> older = new InfoDialog(InfoDialog::programVersion(), &parent);
        QPointer<InfoDialog> newer = new InfoDialog(InfoDialog::programVersion(), &parent);
        QMap<InfoDialog*, int> closedSignals;
        for (InfoDialog* dialog : {older.data(), newer.data()}) {
            connect(dialog, &InfoDialog::closed, this, [dialog, &closedSignals] {
                QVERIFY(dialog->isVisible());
                ++closedSignals[dialog];
            });
            dialog->show();
        }
        QPointer<InfoDialog> first = secondFirst ? newer : older;
        QPointer<InfoDialog> second = secondFirst ? older : newer;
        InfoDialog* const firstAddress = first.data();
        InfoDialog* const secondAddress = second.data();

        closeBy(first, firstWay);
        runDeferredDeletes();
        QVERIFY(first.isNull());
        QVERIFY(!second.isNull());
        QVERIFY(second->isVisible());
        QCOMPARE(closedSignals.value(firstAddress), firstWay == QLatin1String("button") ? 1 : 0);

        closeBy(second, secondWay);
        runDeferredDeletes();
        QVERIFY(second.isNull());
        QCOMPARE(closedSignals.value(secondAddress), secondWay == QLatin1String("button") ? 1 : 0);
        QCOMPARE(parent.findChildren<InfoDialog*>().size(), 0);
    }

    // A click on a link hands it to the desktop's handler and leaves the
    // text as it was.
    void links()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
        opened.clear();

        QWidget parent;
        auto* dialog = new InfoDialog(InfoDialog::programVersion(), &parent);
        dialog->show();
        auto* text = find<QTextBrowser>(dialog, "textBrowser");
        const QString html = text->toHtml();

        QList<QUrl> links;
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isAnchor())
                    continue;
                const QUrl url(fragment.charFormat().anchorHref());
                QTextCursor cursor(text->document());
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                const QRect place = text->cursorRect(cursor);
                QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(place.left() + 2, place.center().y()));
                links << url;
            }
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

        QVERIFY(links.size() >= 2);
        QCOMPARE(opened, links);
        QCOMPARE(text->toHtml(), html);
        QVERIFY(text->source().isEmpty());
        dialog->close();
    }
};

QTEST_MAIN(InfoDialogTest)
#include "tst_infodialog.moc"
