/*
 * Puts Qt's own texts, and the default locale, into Italian for the running application.
 * TraduzioneQtCarica sets the locale, loads Qt's translation and installs three helpers' worth of
 * work in one pass: the loaded translator, TestiMancanti for the texts it lacks, and the
 * DialoghiFile event filter. The filter waits for a file dialog to be shown and gives its detail
 * view a ColonneFile delegate, which rewrites sizes and dates through the default locale set
 * earlier.
 */
#include "core/Traduzione.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTranslator>
#include <QTreeView>

#include "core/Logs.h"

namespace {

// The texts that Qt's Italian translation lacks, by their context.
class TestiMancanti : public QTranslator {
public:
    using QTranslator::QTranslator;

    // A linear search on the exact context and source text; the disambiguation and the plural
    // number are ignored.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        struct Testo {
            const char* contesto;
            const char* inglese;
            const char* italiano;
        };
        static const Testo testi[] = {
            {"QAbstractFileIconProvider", "Folder", "Cartella"},
            {"QAbstractFileIconProvider", "Drive", "Unità"},
            {"QAbstractFileIconProvider", "Shortcut", "Collegamento"},
        };
        if (!context || !sourceText)
            return QString();
        for (const Testo& t : testi)
            if (qstrcmp(context, t.contesto) == 0 && qstrcmp(sourceText, t.inglese) == 0)
                return QString::fromUtf8(t.italiano);
        // A null string tells Qt that this translator has no answer, so the search goes on to the
        // next one.
        return QString();
    }
    // A QTranslator with no file loaded counts as empty; this one has its texts in code, so it
    // must say otherwise.
    bool isEmpty() const override { return false; }
};

// The size and date columns of a file dialog's detail view, in the program's language: the
// file model writes them in the system's.
class ColonneFile : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the whole option first, so what is not replaced below keeps its
        // usual text.
        QStyledItemDelegate::initStyleOption(option, index);
        // The view may show the files through proxy models, while size and date can be asked only
        // of the file model with its own index: the index is mapped back one proxy at a time.
        QModelIndex sorgente = index;
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(sorgente.model()))
            sorgente = proxy->mapToSource(sorgente);
        const auto* file = qobject_cast<const QFileSystemModel*>(sorgente.model());
        if (!file)
            return;
        // A folder's size cell keeps the base text.
        if (sorgente.column() == 1 && !file->isDir(sorgente))
            option->text = QLocale().formattedDataSize(file->size(sorgente));
        else if (sorgente.column() == 3)
            option->text = QLocale().toString(file->lastModified(sorgente), QStringLiteral("dd/MM/yyyy HH:mm"));
    }
};

// Gives the detail view of every file dialog its columns in Italian as it is first shown.
class DialoghiFile : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees the events of all its objects, so it drops
        // out early on the common case. It returns false in any case: the event must still reach
        // its receiver.
        if (event->type() != QEvent::Show)
            return false;
        auto* dialogo = qobject_cast<QFileDialog*>(watched);
        auto* vista = dialogo ? dialogo->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        // The delegate on column 3 doubles as the mark that this view is done, so a dialog shown
        // again does not get a second one.
        if (vista && !dynamic_cast<ColonneFile*>(vista->itemDelegateForColumn(3))) {
            // The view does not take ownership of a column delegate; as its child the delegate is
            // destroyed with it.
            auto* colonne = new ColonneFile(vista);
            vista->setItemDelegateForColumn(1, colonne);
            vista->setItemDelegateForColumn(3, colonne);
        }
        return false;
    }
};

}  // namespace

bool TraduzioneQtCarica()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Set only after a complete installation: a later call then returns true at once, while a call
    // after a failure tries again.
    static QTranslator* qt = nullptr;
    if (qt)
        return true;
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    // Done before the load, so numbers and dates follow the Italian locale even when the
    // translation is not found.
    QLocale::setDefault(italiano);
    auto* t = new QTranslator(app);
    const QString cartella = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"), cartella)) {
        delete t;
        ErrorReport(QStringLiteral("TraduzioneQtCarica"), QStringLiteral("Traduzione italiana di Qt non trovata in ") + cartella);
        return false;
    }
    app->installTranslator(t);
    // Qt asks the translator installed last first, so these texts are looked up before the loaded
    // file.
    app->installTranslator(new TestiMancanti(app));
    // File dialogs need a QApplication; a program without widgets gets the translators alone.
    if (qobject_cast<QApplication*>(app))
        app->installEventFilter(new DialoghiFile(app));
    qt = t;
    return true;
}
