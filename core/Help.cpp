/*
 * Turns a window's help number into a page of the HELP folder and opens it with the desktop's
 * program. On F1 an application-wide filter reads the number stored on the window and passes it to
 * HelpTopicMostra, which calls HelpTopic and shows a message when that fails. HelpTopic finds the
 * page through the index summary.xml, and FileLocaleApri checks the file before opening it. The
 * history file goes through the same check.
 */
#include "core/Help.h"

#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>
#include <QXmlStreamReader>

#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

// HelpContextSet and HelpContextGet share this dynamic property, so any widget can carry a number
// without a class of its own.
const char* const kHelpContextProperty = "HelpContextID";

class HelpF1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        // The key reaches the window's QWindow first and then the focused widget: only the
        // widget is answered, so each press opens one page.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // A held key repeats: the repeats are swallowed without opening the page again.
        if (!key->isAutoRepeat())
            HelpTopicMostra(HelpContextGet(widget->window()));
        // True ends the delivery here, so the focused widget never sees the F1 press.
        return true;
    }
};

}  // namespace

QString HelpPathGet()
{
    return ProgramFolder() + QStringLiteral("/HELP");
}

QString HelpMainPathGet()
{
    return ProgramFolder() + QStringLiteral("/HELP/") + QStringLiteral("main.htm");
}

QString HistoryPathGet()
{
    return ProgramFolder() + QStringLiteral("/") + QStringLiteral("HISTORY.TXT");
}

// Reads the index as a stream and builds the page's path, relative to the HELP folder, from the
// topic and the elements around it. Empty when the topic is not listed.
QString HelpTopicFilePathGet(int topic)
{
    return Procedura("HelpTopicFilePathGet", QString(), [&] {
        QFile file(HelpPathGet() + QStringLiteral("/summary.xml"));
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("53"), QStringLiteral("Impossibile aprire ") + file.fileName(), QStringLiteral("summary.xml"));

        // Ids are compared as text: topic 7 matches "7" but not "07".
        const QString wanted = QString::number(topic);
        // The path attribute of each open element, outermost first (none when it has no path).
        std::vector<std::optional<QString>> ancestors;
        std::optional<QString> found;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Each start element pushes one entry, even without a path, so this pop always has
                // its match.
                ancestors.pop_back();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // The first matching topic wins; reading still goes on to the end, so that a later
            // parse error is noticed.
            if (!found && xml.name() == QLatin1String("topic") && attributes.value(QLatin1String("idtopic")) == wanted) {
                if (!attributes.hasAttribute(QLatin1String("path")) || !attributes.hasAttribute(QLatin1String("filename")))
                    throw Failure(QStringLiteral("91"), QStringLiteral("Topic senza path o filename: ") + wanted,
                                  QStringLiteral("summary.xml"));
                QString result = attributes.value(QLatin1String("path")).toString() + QLatin1Char('/') +
                                 attributes.value(QLatin1String("filename")).toString();
                // Climbs from the nearest parent outwards and stops at the first one without a
                // path. Parents "a" and "b" around path "c", file "d.htm" give "a/b/c/d.htm"; if
                // the inner parent has no path, the result is "c/d.htm", although "a" lies further
                // out.
                for (auto it = ancestors.crbegin(); it != ancestors.crend() && it->has_value(); ++it)
                    result = **it + QLatin1Char('/') + result;
                found = result;
            }
            // Pushed after the topic test, so an element's own path is not counted among its
            // ancestors.
            if (attributes.hasAttribute(QLatin1String("path")))
                ancestors.emplace_back(attributes.value(QLatin1String("path")).toString());
            else
                ancestors.emplace_back(std::nullopt);
        }
        // An index that does not parse is unreadable as a whole, as when it fails to load.
        if (xml.hasError())
            throw Failure(QString::number(int(xml.error())), xml.errorString(), QStringLiteral("summary.xml"));
        return found.value_or(QString());
    });
}

bool FileLocaleApri(const QString& path, const QString& cartella, const QString& procedura, QString* motivo)
{
    // Logs the line, gives the user's wording to motivo when the caller wants it, and returns
    // false so that each check can return its result directly.
    auto fallito = [&](const QString& riga, const QString& perche) {
        ErrorReport(procedura, riga);
        if (motivo)
            *motivo = perche;
        return false;
    };
    const QFileInfo info(path);
    // The canonical path has links and ".." resolved and is empty when the file does not exist.
    const QString file = info.canonicalFilePath();
    // Resolved in the same way, so the two can be compared as text. The slash added in the
    // comparison keeps a sibling such as "HELPOLD" from passing as "HELP".
    const QString root = QFileInfo(cartella).canonicalFilePath();
    if (file.isEmpty() || !info.isFile())
        return fallito(QStringLiteral("File non trovato: ") + path, QStringLiteral("Il file non esiste: ") + path);
    // Whatever the names say, the file must really lie inside its folder (no "..", no link out).
    if (root.isEmpty() || !file.startsWith(root + QLatin1Char('/')))
        return fallito(QStringLiteral("File fuori dalla cartella ") + cartella + QStringLiteral(": ") + path,
                       QStringLiteral("Il file non si trova nella cartella ") + cartella + QStringLiteral(": ") + path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return fallito(QStringLiteral("Nessun programma per aprire ") + file,
                       QStringLiteral("Su questo computer nessun programma apre il file ") + file);
    return true;
}

bool HelpTopic(int topic, QString* motivo)
{
    // A negative number means no help: nothing opens, and true keeps HelpTopicMostra from showing
    // a message.
    if (topic < 0)
        return true;
    // Zero is also what HelpContextGet gives for a window without a number, so F1 there opens the
    // main page.
    if (topic == 0)
        return FileLocaleApri(HelpMainPathGet(), HelpPathGet(), QStringLiteral("HelpTopic"), motivo);
    const QString page = HelpTopicFilePathGet(topic);
    // A topic missing from the index opens nothing.
    if (page.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("La guida non ha ancora una pagina per questa finestra.");
        return false;
    }
    return FileLocaleApri(HelpPathGet() + QLatin1Char('/') + page, HelpPathGet(), QStringLiteral("HelpTopic"), motivo);
}

void HelpTopicMostra(int topic)
{
    QString motivo;
    if (!HelpTopic(topic, &motivo))
        MsgBox(QStringLiteral("Impossibile aprire la guida.\n") + motivo, vbExclamation, ProgramTitle());
}

bool HistoryShow(QString* motivo)
{
    return FileLocaleApri(HistoryPathGet(), ProgramFolder(), QStringLiteral("HistoryShow"), motivo);
}

void HelpContextSet(QWidget* window, int topic)
{
    if (window)
        window->setProperty(kHelpContextProperty, topic);
}

// A property never set converts to 0, the same answer as for a null window.
int HelpContextGet(const QWidget* window)
{
    return window ? window->property(kHelpContextProperty).toInt() : 0;
}

// Needs the application object to exist and does nothing before that. The filter is a child of the
// application, which deletes it; its object name marks it as installed, so a second call does not
// add another and open each page twice.
void HelpF1Install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const QString name = QStringLiteral("nevariHelpF1");
    if (app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new HelpF1Filter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
