#ifndef LYTESTDISPLAY_H
#define LYTESTDISPLAY_H

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace LyTest
{
// An X server of the test's own (Xvfb), on a display number it picks itself
// (-displayfd), so that tests running in parallel never share a display. Stopped when
// the object goes.
class XvfbServer
{
public:
    XvfbServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            m_error = QStringLiteral("Xvfb is not installed (scripts/setup-deps.sh installs the package xvfb)");
            return;
        }
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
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
            m_error = QStringLiteral("Xvfb gave no display: ")
                + QString::fromLocal8Bit(m_server.readAllStandardError()).trimmed();
            stop();
            return;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number);
    }
    ~XvfbServer() { stop(); }
    Q_DISABLE_COPY(XvfbServer)

    // ":N", empty when the server could not start (error() says why).
    QString display() const { return m_display; }
    QString error() const { return m_error; }

    // base with what a program needs to show its windows on this display only.
    QProcessEnvironment environment(QProcessEnvironment base) const
    {
        base.insert(QStringLiteral("DISPLAY"), m_display);
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        base.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Frames drawn on the program's own thread: a frame shown means the items are
        // polished, and a program can tell when its window has settled.
        base.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("basic"));
        // Under AddressSanitizer the leak check stays off in a real window: Mesa's GL
        // driver is unloaded before the check runs, so its allocations belong to no
        // module any more, and libdbus keeps process-wide data that nothing frees. Runs
        // offscreen keep the check.
        const QString sanitizerOptions = base.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizerOptions.isEmpty())
            base.insert(QStringLiteral("ASAN_OPTIONS"), sanitizerOptions + QStringLiteral(":detect_leaks=0"));
        return base;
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

// Whether this process runs on the display rerunOnOwnDisplay() made for it.
inline bool onOwnDisplay()
{
    return qEnvironmentVariableIsSet("LYTEST_ON_DISPLAY");
}

/*
    For a test that shows real windows: runs this executable again, with the same
    arguments, on a display of its own (Qt's xcb platform) and returns its exit code, its
    output passed on. main() calls it, in a QCoreApplication, unless onOwnDisplay(); the
    process started then makes its QApplication and runs the tests.
*/
inline int rerunOnOwnDisplay()
{
    XvfbServer server;
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    QProcessEnvironment env = server.environment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("LYTEST_ON_DISPLAY"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return 1;
    return child.exitCode();
}
}

#endif
