// The layout check from the installed package (component LayoutCheck): a label too
// narrow for its text is found.
#include <LyLayoutCheck>

#include <QApplication>
#include <QLabel>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    auto *label = new QLabel(QStringLiteral("A text much wider than its label"), &window);
    label->setObjectName(QStringLiteral("narrow"));
    label->setGeometry(10, 10, 40, 20);
    window.show();
    QApplication::processEvents();
    const QList<LyLayoutFinding> findings = LyLayoutCheck::check(&window);
    std::printf("layout check: %lld finding(s), %s\n", static_cast<long long>(findings.size()),
                findings.isEmpty() ? "" : qPrintable(findings.first().toString().section(QLatin1Char(' '), 0, 3)));
    return 0;
}
