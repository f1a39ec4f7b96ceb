#ifndef SHOWNWINDOW_H
#define SHOWNWINDOW_H

#include "lytestdisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

// The bidirectional controls of the pseudo-language ar_XB, for expected texts written
// out: QString::fromUtf8(RLM RLO "Open" PDF RLM).
#define RLM "\u200F"
#define RLO "\u202E"
#define PDF "\u202C"
#define FSI "\u2068"
#define PDI "\u2069"

// A reader for what an example reports of the window it showed on an X server of the
// tests' own (LyTest::XvfbServer), so that it runs in a real window with Qt's xcb
// platform.

// An environment for a program to show its windows on the display only, under the
// built-in C.UTF-8 locale and with no language of the developer's.
inline QProcessEnvironment shownEnvironment(const LyTest::XvfbServer &display)
{
    QProcessEnvironment env = display.environment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    return env;
}

// What an example printed with --screenshot: the texts of its named items, their boxes
// and the boxes their texts are painted in, the layout direction, what the layout check
// found, and any extra "@" lines it adds. With --switch-to, the texts it showed before the
// switch come as "@before" lines.
struct ShownWindow
{
    QHash<QString, QString> texts;
    QHash<QString, QString> textsBefore;
    QHash<QString, QRectF> boxes;
    QHash<QString, QRectF> painted;
    // "ltr" or "rtl".
    QString direction;
    // The layout check's findings, one line each; layoutChecks is the count the example
    // gave, -1 when it ran no check.
    QStringList findings;
    qsizetype layoutChecks = -1;
    // Other "@" lines, by their first field.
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
            } else if (fields[0] == QLatin1String("@finding")) {
                report.findings.append(fields.mid(1).join(QLatin1Char('\t')));
            } else if (fields[0] == QLatin1String("@layoutcheck")) {
                report.layoutChecks = fields[1].toLongLong();
            } else if (fields[0] == QLatin1String("@direction")) {
                report.direction = fields[1];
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

    // Whether the window is laid out in the direction: the application's direction, and
    // the item first before the item then in reading order (on its right right to left).
    bool isLaidOut(bool rightToLeft, const QString &first, const QString &then) const
    {
        const QRectF a = boxes.value(first);
        const QRectF b = boxes.value(then);
        if (a.isEmpty() || b.isEmpty())
            return false;
        if (rightToLeft)
            return direction == QLatin1String("rtl") && a.left() >= b.right();
        return direction == QLatin1String("ltr") && a.right() <= b.left();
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
// what it reported and in its picture, and what the layout check found in the window
// (where the examples are built with it). Empty when the window is sound.
inline QStringList shownWindowFaults(const ShownWindow &shown, const QImage &picture)
{
    QStringList faults = shown.layoutFaults(picture.size());
#ifdef LYTEST_HAVE_LAYOUTCHECK
    if (shown.layoutChecks < 0)
        faults << QStringLiteral("the example ran no layout check");
    else if (shown.layoutChecks != shown.findings.size())
        faults << QStringLiteral("the example counted %1 findings and listed %2").arg(shown.layoutChecks).arg(shown.findings.size());
#endif
    return faults << shown.findings;
}

// Runs an example on the display with --screenshot <dir>/<name>.png and the arguments,
// with the variables of extra added to its environment, reads what it reports and checks
// the shown window (shownWindowFaults()). Empty error text on success.
inline QString runShown(const LyTest::XvfbServer &display, const QString &program, QStringList arguments,
                        const QString &picture, ShownWindow *report, const QProcessEnvironment &extra = QProcessEnvironment())
{
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QFile::remove(picture);
    QProcess app;
    QProcessEnvironment env = shownEnvironment(display);
    env.insert(extra);
    // Under AddressSanitizer (whose leak check the display's environment turns off)
    // full unwinding, which a test may ask for, is off for the example: on every
    // allocation of a GL program it takes minutes.
    const QString sanitizerOptions = env.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizerOptions.isEmpty())
        env.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions + QStringLiteral(":fast_unwind_on_malloc=1"));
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
