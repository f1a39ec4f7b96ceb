#ifndef NOTEWINDOW_H
#define NOTEWINDOW_H

#include <QWidget>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;

// The main window: its labels come from the creation functions, its title and the
// search button from Qt's tr(), answered by the LyLocalizedTranslator that main()
// installs for the context "NoteWindow". The Language menu switches the language while
// the window is shown: one LyLocalizedString::setLanguages() call, after which the
// window sets its texts again on QEvent::LanguageChange, as a Qt Designer form does.
class NoteWindow : public QWidget
{
    Q_OBJECT
public:
    explicit NoteWindow(int notes, QWidget *parent = nullptr);

    // Every text of the window, one a line, for --selftest.
    QStringList texts() const;

    // Shows the texts of the QML part (its property "texts"), one label each, below the
    // window's own, and again whenever the part's texts change.
    void setPage(QObject *page);

    // The entry of the Language menu that switches to the language code; null if none.
    QAction *languageAction(const QString &code) const;

    // Lays the application out right to left where the languages ask for it (the
    // pseudo-language ar_XB), left to right otherwise: at start and after each switch.
    static void followLayoutDirection();

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void showPageTexts();

private:
    void retranslateUi();
    void checkCurrentLanguage();

    int m_notes;
    QMenuBar *m_menuBar;
    QMenu *m_languageMenu;
    QActionGroup *m_languages;
    QLabel *m_count;
    QLabel *m_author;
    QLabel *m_status;
    QPushButton *m_save;
    QPushButton *m_quit;
    QPushButton *m_search;
    QVBoxLayout *m_layout;
    QObject *m_page = nullptr;
    QList<QLabel *> m_pageLabels;
};

#endif
