#ifndef SHOWNWINDOW_H
#define SHOWNWINDOW_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QStandardPaths>
#include <QStringList>

// An X server of the tests' own (Xvfb), so that an example runs in a real window with
// Qt's xcb platform, and a reader for what the example reports of the shown window.

// Xvfb on a display number it picks itself (-displayfd), so that test runs in parallel
// never share a display. Stopped when the object goes.
class XvfbDisplay
{
public:
    XvfbDisplay()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            m_error = QStringLiteral("Xvfb is not installed");
            return;
        }
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted(10000)) {
            m_error = QStringLiteral("Xvfb does not start: ") + m_server.errorString();
            return;
        }
        // The server writes its display number once it accepts clients.
        QByteArray number;
        while (!number.contains('\n') && m_server.state() == QProcess::Running && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        if (number.isEmpty()) {
            m_error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
            stop();
            return;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number);
    }
    ~XvfbDisplay() { stop(); }
    Q_DISABLE_COPY(XvfbDisplay)

    // ":N", empty when the server could not start.
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // An environment for a program to show its windows on this display only, under the
    // built-in C.UTF-8 locale and with no language of the developer's.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Frames drawn on the program's own thread, so that it can tell when the
        // window has settled before it takes the picture.
        env.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("basic"));
        return env;
    }

private:
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    QProcess m_server;
    QString m_display;
    QString m_error;
};

// What an example printed with --screenshot: the texts of its named items, their boxes
// and the boxes their texts are painted in, and any extra "@" lines it adds. With
// --switch-to, the texts it showed before the switch come as "@before" lines.
struct ShownWindow
{
    QHash<QString, QString> texts;
    QHash<QString, QString> textsBefore;
    QHash<QString, QRectF> boxes;
    QHash<QString, QRectF> painted;
    QHash<QString, QStringList> extra;

    static ShownWindow parse(const QByteArray &output)
    {
        ShownWindow report;
        const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 2)
                continue;
            if (fields[0] == QLatin1String("@geometry") || fields[0] == QLatin1String("@painted")) {
                if (fields.size() != 6)
                    continue;
                const QRectF box(fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble(), fields[5].toDouble());
                (fields[0] == QLatin1String("@geometry") ? report.boxes : report.painted).insert(fields[1], box);
            } else if (fields[0] == QLatin1String("@before")) {
                if (fields.size() >= 3)
                    report.textsBefore.insert(fields[1], fields.mid(2).join(QLatin1Char('\t')));
            } else if (fields[0].startsWith(QLatin1Char('@'))) {
                report.extra.insert(fields[0], fields.mid(1));
            } else {
                report.texts.insert(fields[0], fields.mid(1).join(QLatin1Char('\t')));
            }
        }
        return report;
    }

    // What the user sees of an item: its box and the text drawn from it.
    QRectF shown(const QString &name) const { return boxes.value(name) | painted.value(name); }

    // Pairs of named items whose shown boxes overlap although neither holds the other
    // (a button holds its label, the window's content holds everything), and items
    // shown outside the window; empty when the window is laid out cleanly.
    QStringList layoutFaults(QSizeF window) const
    {
        // Neighbours may share an edge; text metrics are fractional.
        constexpr qreal slack = 0.5;
        QStringList faults;
        QStringList names = boxes.keys();
        names.sort();
        const QRectF inside = QRectF(QPointF(0, 0), window).adjusted(-slack, -slack, slack, slack);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QRectF a = shown(names[i]);
            if (a.isEmpty())
                continue;
            if (!inside.contains(a))
                faults << names[i] + QLatin1String(" lies outside the window");
            for (qsizetype j = i + 1; j < names.size(); ++j) {
                const QRectF b = shown(names[j]);
                if (b.isEmpty() || a.contains(b) || b.contains(a))
                    continue;
                const QRectF common = a & b;
                if (common.width() > slack && common.height() > slack)
                    faults << names[i] + QLatin1String(" overlaps ") + names[j];
            }
        }
        return faults;
    }
};

// What every test asks of a window an example showed, in one place: the faults found in
// what it reported and in its picture. Empty when the window is sound.
inline QStringList shownWindowFaults(const ShownWindow &shown, const QImage &picture)
{
    return shown.layoutFaults(picture.size());
}

// Runs an example on the display with --screenshot <dir>/<name>.png and the arguments,
// with the variables of extra added to its environment, reads what it reports and checks
// the shown window (shownWindowFaults()). Empty error text on success.
inline QString runShown(const XvfbDisplay &display, const QString &program, QStringList arguments, const QString &picture,
                        ShownWindow *report, const QProcessEnvironment &extra = QProcessEnvironment())
{
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QFile::remove(picture);
    QProcess app;
    QProcessEnvironment env = display.environment();
    env.insert(extra);
    // Under AddressSanitizer the leak check stays off for a program in a real window:
    // it draws through Mesa's software GL driver, which Mesa unloads again before the
    // check runs at exit, so that the driver's own allocations it never frees belong
    // to no module any more and no suppression can name them. The examples' other
    // runs (offscreen) and every other test keep the check. Full unwinding, which a
    // test may ask for, is off too: on every allocation of a GL program it takes
    // minutes.
    const QString sanitizerOptions = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizerOptions.isEmpty()) {
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   sanitizerOptions + QStringLiteral(":detect_leaks=0:fast_unwind_on_malloc=1"));
    }
    app.setProcessEnvironment(env);
    app.start(program, arguments << QStringLiteral("--screenshot") << picture);
    if (!app.waitForFinished(90000)) {
        app.kill();
        app.waitForFinished();
        return QStringLiteral("the example did not finish");
    }
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    if (app.exitStatus() != QProcess::NormalExit || app.exitCode() != 0)
        return QStringLiteral("the example failed: ") + errors;
    // QML errors (a failed binding, a missing id) name the page.
    if (errors.contains(QLatin1String("qrc:/")))
        return QStringLiteral("the page reported errors: ") + errors;
    *report = ShownWindow::parse(app.readAllStandardOutput());
    const QImage shownPicture(picture);
    if (shownPicture.isNull())
        return QStringLiteral("the example saved no picture at ") + picture;
    const QStringList faults = shownWindowFaults(*report, shownPicture);
    if (!faults.isEmpty())
        return QStringLiteral("the shown window has faults: ") + faults.join(QLatin1String("; "));
    return QString();
}

#endif
