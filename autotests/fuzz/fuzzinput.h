#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// Fuzz inputs are fields separated by the byte 0x1F (unit separator), so that a seed
// file stays readable and a mutation can move bytes between fields. Missing fields
// read as empty.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_fields(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\x1f'))
    {
    }

    qsizetype count() const { return m_fields.size(); }
    // A deep copy: the raw data is the fuzzer's and must not outlive the call.
    QByteArray bytes(qsizetype index) const { return index < m_fields.size() ? QByteArray(m_fields.at(index).constData(), m_fields.at(index).size()) : QByteArray(); }
    QString text(qsizetype index) const { return QString::fromUtf8(bytes(index)); }
    // The first byte of a field as a small number, for choices such as a format.
    int choice(qsizetype index, int options) const
    {
        const QByteArray field = bytes(index);
        return field.isEmpty() ? 0 : uchar(field.at(0)) % options;
    }

private:
    QList<QByteArray> m_fields;
};

// Quiet: markup errors and the like are logged on every other input, and writing
// them out would cost more than the code under test.
inline void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

#endif
