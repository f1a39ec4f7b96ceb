#ifndef NOTEWINDOW_H
#define NOTEWINDOW_H

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The main window: its labels come from the creation functions, its title and the
// search button from Qt's tr(), answered by the LyLocalizedTranslator that main()
// installs for the context "NoteWindow".
class NoteWindow : public QWidget
{
    Q_OBJECT
public:
    explicit NoteWindow(int notes, QWidget *parent = nullptr);

    // Every text of the window, one a line, for --selftest.
    QStringList texts() const;

    // Shows the texts of the QML part, one label each, below the window's own.
    void addPageTexts(const QStringList &texts);

private:
    QLabel *m_count;
    QLabel *m_author;
    QLabel *m_status;
    QPushButton *m_save;
    QPushButton *m_quit;
    QPushButton *m_search;
    QVBoxLayout *m_layout;
};

#endif
