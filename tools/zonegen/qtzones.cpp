// Reports, for each zone name on standard input (one a line), whether this
// machine's Qt knows it and which territory Qt gives it, as
// "name<TAB>0|1<TAB>alpha-2 or empty". The generator uses it to keep the
// country found at a point consistent with the territory of the zone there.
#include <QByteArray>
#include <QLocale>
#include <QTextStream>
#include <QTimeZone>

#include <cstdio>

int main()
{
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        const QByteArray id = line.trimmed().toUtf8();
        if (id.isEmpty())
            continue;
        const bool known = QTimeZone::isTimeZoneIdAvailable(id);
        QString territory;
        if (known) {
            const QLocale::Territory t = QTimeZone(id).territory();
            if (t != QLocale::AnyTerritory)
                territory = QLocale::territoryToCode(t);
        }
        out << line.trimmed() << '\t' << (known ? 1 : 0) << '\t' << territory << '\n';
    }
    return 0;
}
