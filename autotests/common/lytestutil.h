#ifndef LYTESTUTIL_H
#define LYTESTUTIL_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace LyTest
{
// The logging categories the libraries warn on, as LogCapture::texts() takes them.
inline constexpr char coreCategory[] = "oru.i18n";
inline constexpr char lyuitCategory[] = "oru.i18n.lyuit";
inline constexpr char localeDataCategory[] = "oru.i18n.localeData";
// What LogCapture records for a message logged without a category (qWarning()).
inline constexpr char defaultCategory[] = "default";

// The whole file, or an empty array when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes content to path, creating the directories above it; false when any step fails.
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
}

// Collects the messages logged while it lives, so a test can compare category,
// level and text exactly (QTest::ignoreMessage cannot see the category).
class LogCapture
{
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    Q_DISABLE_COPY(LogCapture)

    QList<Entry> entries() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries;
    }
    QStringList texts() const
    {
        QStringList result;
        const QList<Entry> all = entries();
        for (const Entry &e : all)
            result.append(e.text);
        return result;
    }
    // Texts logged in one category at one level.
    QStringList texts(const char *category, QtMsgType type = QtWarningMsg) const
    {
        QStringList result;
        const QList<Entry> all = entries();
        for (const Entry &e : all) {
            if (e.type == type && e.category == QLatin1String(category))
                result.append(e.text);
        }
        return result;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_entries.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (LogCapture *self = s_current) {
            QMutexLocker locker(&self->m_mutex);
            self->m_entries.append(
                {type, QString::fromLatin1(context.category ? context.category : "default"), text});
        }
    }

    inline static LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

#endif
