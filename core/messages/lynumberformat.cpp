#include "lynumberformat_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QMutex>
#include <QThread>

#include <limits>
#include <memory>

namespace
{
// Bumped for every QEvent::LocaleChange the application object receives: the system
// locale's digits and separators may have changed without QLocale() comparing unequal.
QBasicAtomicInteger<quint32> localeChanges = Q_BASIC_ATOMIC_INITIALIZER(0);

class LocaleChangeWatcher : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LocaleChange)
            localeChanges.fetchAndAddRelaxed(1);
        return QObject::eventFilter(watched, event);
    }
};

// Installs the watcher on the application object once it exists. Cheap when done: one
// pointer comparison per call.
void watchLocaleChanges()
{
    static QBasicAtomicPointer<QCoreApplication> watchedApp = Q_BASIC_ATOMIC_INITIALIZER(nullptr);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || watchedApp.loadAcquire() == app)
        return;
    static QBasicMutex installing;
    QMutexLocker locker(&installing);
    if (watchedApp.loadRelaxed() == app)
        return;
    auto *watcher = new LocaleChangeWatcher;
    watcher->moveToThread(app->thread());
    const auto install = [app, watcher] {
        watcher->setParent(app);
        app->installEventFilter(watcher);
    };
    // The filter list of the application object belongs to its thread.
    if (QThread::currentThread() == app->thread())
        install();
    else
        QMetaObject::invokeMethod(app, install, Qt::QueuedConnection);
    // A change announced before the watcher is in place may be missed: count one now.
    localeChanges.fetchAndAddRelaxed(1);
    watchedApp.storeRelease(app);
}

constexpr int maxDigits = std::numeric_limits<qulonglong>::digits10 + 1; // 20

// What Qt writes for a number of a given digit count and sign in the default locale,
// as a template: Qt's form of 1 followed by zeros. Grouping, sign and marks depend only
// on the digit count and the sign, so the digits of any number of that count can be
// written into it. Learnt once per thread and locale; each thread has its own copy, so
// nothing here needs a lock.
struct NumberShapes {
    QLocale locale{QLocale::c()};
    quint32 changes = 0;
    bool valid = false;
    char16_t zero = u'0';
    bool plainZero = false; // the zero digit is one UTF-16 unit
    // [negative][digit count]; a null string is not learnt yet, shapeUnusable marks a
    // shape that did not look as expected, for which Qt formats every time.
    QString shapes[2][maxDigits + 1];
    bool shapeUnusable[2][maxDigits + 1] = {};
    // The texts of the small numbers most arguments are, [negative][magnitude], made on
    // first need: a repeated one costs a reference count instead of a new string.
    std::unique_ptr<QString[]> small;

    void revalidate()
    {
        watchLocaleChanges();
        const quint32 seen = localeChanges.loadRelaxed();
        QLocale current;
        if (valid && changes == seen && current == locale)
            return;
        locale = current;
        changes = seen;
        valid = true;
        const QString zeroDigit = locale.zeroDigit();
        plainZero = zeroDigit.size() == 1 && !zeroDigit.at(0).isSurrogate();
        zero = plainZero ? zeroDigit.at(0).unicode() : u'0';
        for (int sign = 0; sign < 2; ++sign) {
            for (int count = 0; count <= maxDigits; ++count) {
                shapes[sign][count] = QString();
                shapeUnusable[sign][count] = false;
            }
        }
        small.reset();
    }

    const QString *shape(bool negative, int count)
    {
        QString &learnt = shapes[negative][count];
        if (learnt.isNull() && !shapeUnusable[negative][count]) {
            qulonglong one = 1;
            for (int i = 1; i < count; ++i)
                one *= 10;
            learnt = negative ? locale.toString(-qlonglong(one)) : locale.toString(one);
            // Exactly count digits, the first 1 and the rest 0; anything else comes out
            // as Qt writes it.
            int digits = 0;
            bool expected = true;
            for (const QChar c : std::as_const(learnt)) {
                const int value = int(c.unicode()) - int(zero);
                if (value >= 0 && value <= 9) {
                    expected = expected && value == (digits == 0 ? 1 : 0);
                    ++digits;
                }
            }
            if (!expected || digits != count) {
                learnt = QString();
                shapeUnusable[negative][count] = true;
            }
        }
        return learnt.isNull() ? nullptr : &learnt;
    }
};

LYI18N_PER_THREAD(NumberShapes, numberShapes)

constexpr qulonglong smallNumbers = 128;

QString format(NumberShapes &cache, qulonglong magnitude, bool negative, qlonglong signedValue, bool isSigned);

// The thread's cache is looked up once per call: every access to a thread-local object
// of a shared library goes through the runtime's lookup.
QString formatRemembered(qulonglong magnitude, bool negative, qlonglong signedValue, bool isSigned)
{
    NumberShapes &cache = numberShapes();
    cache.revalidate();
    if (magnitude >= smallNumbers)
        return format(cache, magnitude, negative, signedValue, isSigned);
    if (!cache.small)
        cache.small.reset(new QString[2 * smallNumbers]);
    QString &text = cache.small[negative * smallNumbers + magnitude];
    if (text.isNull())
        text = format(cache, magnitude, negative, signedValue, isSigned);
    return text;
}

// Expects the cache to be valid for the current default locale.
QString format(NumberShapes &cache, qulonglong magnitude, bool negative, qlonglong signedValue, bool isSigned)
{
    const auto qtForm = [&] {
        return isSigned ? cache.locale.toString(signedValue) : cache.locale.toString(magnitude);
    };
    if (!cache.plainZero)
        return qtForm();

    char16_t digits[maxDigits];
    int count = 0;
    do {
        digits[maxDigits - 1 - count] = char16_t(cache.zero + magnitude % 10);
        magnitude /= 10;
        ++count;
    } while (magnitude);
    const QString *shape = cache.shape(negative, count);
    if (!shape)
        return qtForm();

    QString result(shape->size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *next = digits + maxDigits - count;
    const char16_t zero = cache.zero;
    for (const QChar c : *shape) {
        const char16_t u = c.unicode();
        *out++ = u >= zero && u <= zero + 9 ? *next++ : u;
    }
    return result;
}
}

QString localizedDecimal(qlonglong value)
{
    const bool negative = value < 0;
    const qulonglong magnitude = negative ? qulonglong(0) - qulonglong(value) : qulonglong(value);
    return formatRemembered(magnitude, negative, value, true);
}

QString localizedDecimal(qulonglong value)
{
    return formatRemembered(value, false, 0, false);
}
