#include "lylocalizedstring.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <memory>

namespace
{
// Whether another thread can convert a message now: it cannot while a lock of the
// library is held by whoever sent the event being handled.
bool otherThreadConverts()
{
    std::unique_ptr<QThread> other(QThread::create([] { (void)lyi18n("Open").toString(); }));
    other->start();
    // A lock held by this thread never comes free while it waits.
    return other->wait(10000);
}

// A window that translates itself again on QEvent::LanguageChange, as a window made with
// Qt Designer does in retranslateUi(). It records what it converted and on which thread,
// and whether another thread could convert a message meanwhile.
class RetranslatingWindow : public QWidget
{
public:
    RetranslatingWindow() { retranslateUi(); }

    QStringList texts;
    QList<QThread *> threads;
    bool othersCouldConvert = true;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            threads.append(QThread::currentThread());
            othersCouldConvert = othersCouldConvert && otherThreadConverts();
            retranslateUi();
        }
        QWidget::changeEvent(event);
    }

private:
    void retranslateUi() { texts.append(lyi18nd("lyqttest", "Open").toString()); }
};

// Counts the LanguageChange events the application object receives, which arrive
// while setLanguages() runs, and whether other threads could convert meanwhile.
class ApplicationEvents : public QObject
{
public:
    int languageChanges = 0;
    bool othersCouldConvert = true;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::LanguageChange) {
            ++languageChanges;
            othersCouldConvert = othersCouldConvert && otherThreadConverts();
        }
        return QObject::eventFilter(watched, event);
    }
};
}

// The process-wide languages tell the application when they change, as installing a Qt
// translator does: one QEvent::LanguageChange to the application object per call, which
// QApplication hands on to every widget, on the application's thread, with no lock held.
class tst_LyLanguageChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void widgetsRetranslate();
    void fromAnotherThread();

private:
    ApplicationEvents m_events;
};

void tst_LyLanguageChange::initTestCase()
{
    LyLocalizedString::addDomainLocaleDir("lyqttest", QStringLiteral(LYTEST_LOCALE_DIR));
    qApp->installEventFilter(&m_events);
}

void tst_LyLanguageChange::widgetsRetranslate()
{
    RetranslatingWindow window;
    window.show();
    QCOMPARE(window.texts, QStringList{QStringLiteral("Open")});
    m_events.languageChanges = 0;

    LyLocalizedString::setLanguages({QStringLiteral("de")});
    QCOMPARE(m_events.languageChanges, 1);
    // QApplication posts the event on to its widgets.
    QTRY_COMPARE(window.texts, (QStringList{QStringLiteral("Open"), QStringLiteral("Öffnen")}));

    LyLocalizedString::clearLanguages();
    QCOMPARE(m_events.languageChanges, 2);
    QTRY_COMPARE(window.texts.size(), 3);
    QCOMPARE(window.texts.last(), QStringLiteral("Open"));
    // Nothing more arrives: one event per call.
    QTest::qWait(50);
    QCOMPARE(window.texts.size(), 3);
    QCOMPARE(window.threads, (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    QVERIFY(window.othersCouldConvert);
    QVERIFY(m_events.othersCouldConvert);
}

void tst_LyLanguageChange::fromAnotherThread()
{
    RetranslatingWindow window;
    window.show();
    m_events.languageChanges = 0;

    std::unique_ptr<QThread> worker(QThread::create([] { LyLocalizedString::setLanguages({QStringLiteral("de")}); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    // In effect at once; the notice waits for the application's thread.
    QCOMPARE(lyi18nd("lyqttest", "Open").toString(), QStringLiteral("Öffnen"));
    QCOMPARE(m_events.languageChanges, 0);
    QTRY_COMPARE(window.texts, (QStringList{QStringLiteral("Open"), QStringLiteral("Öffnen")}));
    QCOMPARE(m_events.languageChanges, 1);
    QCOMPARE(window.threads, QList<QThread *>{QThread::currentThread()});
    QVERIFY(window.othersCouldConvert);
    QVERIFY(m_events.othersCouldConvert);
    LyLocalizedString::clearLanguages();
}

QTEST_MAIN(tst_LyLanguageChange)
#include "tst_lylanguagechange.moc"
