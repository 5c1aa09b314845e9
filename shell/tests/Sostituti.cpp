/*
 * Records which windows the program opens, and with which field values, by putting small dialogs
 * in place of the real ones. An opener sets properties, which scrivi notes; exec() or the first
 * show then turns the notes into an Apertura in the shared list that tests read through Aperture()
 * or ApertureTesto(). The list, the creation counts and the choice for frmBolle are static and
 * outlive a test, so SostitutiReset has to run before each use. The rest catches URLs and the
 * arguments of started programs.
 */
#include "shell/tests/Sostituti.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QTest>

#include "core/WindowRegistry.h"
#include "tests/support/Tubo.h"

namespace {
QHash<QString, int>& creazioni()
{
    static QHash<QString, int> c;
    return c;
}

QString testo(const QVariant& v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// Looks the main window up without creating it, so the result is null when a test has none.
QWidget* principale()
{
    return WindowRegistry::existing(QStringLiteral("frmNevariMain"));
}
}  // namespace

QList<Apertura>& Aperture()
{
    static QList<Apertura> a;
    return a;
}

QString ApertureTesto()
{
    QStringList out;
    for (const Apertura& a : Aperture())
        out << a.finestra + QLatin1Char('{') + a.campi.join(QLatin1Char(',')) + QLatin1Char('}') +
                   (a.modale ? QString() : QStringLiteral("(non modale)"));
    return out.join(QLatin1Char(' '));
}

// Starts hidden: an opener that wants the box has to show it, and registra records whether it did.
Sostituto::Sostituto(QWidget* parent) : QDialog(parent)
{
    CheckOrdine = new QCheckBox(QStringLiteral("Ordine"), this);
    CheckOrdine->setObjectName(QStringLiteral("CheckOrdine"));
    CheckOrdine->hide();
}

void Sostituto::Initialize(const QString& tipo)
{
    // The party list keeps its type, as the real one does.
    valori.insert(QStringLiteral("IDTipoSoggetto"), tipo);
    scritti << QStringLiteral("Initialize=") + tipo;
}

// Unlike the overload above, this one stores no value and just records the call, as
// "Initialize=5,DL" for 5 and "DL".
void Sostituto::Initialize(int id, const QString& tipo)
{
    scritti << QStringLiteral("Initialize=%1,%2").arg(id).arg(tipo);
}

// valori keeps the last value, scritti each write in order, so a field set twice appears twice in
// the record.
void Sostituto::scrivi(const QString& nome, const QVariant& v)
{
    valori.insert(nome, v);
    scritti << nome + QLatin1Char('=') + testo(v);
}

void Sostituto::registra(bool modale)
{
    Apertura a;
    a.finestra = objectName();
    a.campi = scritti;
    a.modale = modale;
    a.owner = parentWidget();
    if (QWidget* main = principale())
        a.cursore = main->cursor().shape();
    // isHidden() reflects the box's own state, so it works even though the dialog isn't on screen
    // yet.
    a.checkOrdine = !CheckOrdine->isHidden();
    Aperture().append(a);
    // The next record starts from nothing, while valori stays readable for the opener.
    scritti.clear();
}

int Sostituto::exec()
{
    // Recorded before the callbacks act, so this record holds what the opener set and not what the
    // "user" answers. No event loop is started: exec returns at once, and openers read the answer
    // from the properties.
    registra(true);
    if (objectName() == QLatin1String("frmBolle") && SceltaBolla())
        SceltaBolla()(this);
    if (azione)
        azione(this);
    return 0;
}

void Sostituto::setVisible(bool visible)
{
    // show() ends up here. Testing isVisible() before the base call makes a second show() of an
    // open window add no record.
    if (visible && !isVisible())
        registra(false);
    QDialog::setVisible(visible);
}

int SostitutoSenzaCampi::exec()
{
    Apertura a;
    a.finestra = objectName();
    Aperture().append(a);
    return 0;
}

void SostitutiRegistra(const QStringList& nomi)
{
    for (const QString& nome : nomi)
        WindowRegistry::add(nome, [nome] {
            // The name is captured by copy because this runs later, when the window is first
            // requested.
            ++creazioni()[nome];
            return new Sostituto;
        });
}

int SostitutoCreazioni(const QString& nome)
{
    // value() gives 0 for a name not created, without adding it to the hash.
    return creazioni().value(nome);
}

std::function<void(Sostituto*)>& SceltaBolla()
{
    static std::function<void(Sostituto*)> f;
    return f;
}

void SostitutiReset()
{
    Aperture().clear();
    creazioni().clear();
    SceltaBolla() = [](Sostituto* w) {
        // Written straight into valori, bypassing the setters, so the choice doesn't show up among
        // the fields set by the opener.
        w->valori.insert(QStringLiteral("ret"), true);
        w->valori.insert(QStringLiteral("IDBolla"), 7);
        w->valori.insert(QStringLiteral("IDDL"), 3);
        w->valori.insert(QStringLiteral("DescrizioneBolla"), QStringLiteral("Bolla 7"));
    };
}

UrlAperti::UrlAperti(const QStringList& schemi) : schemi_(schemi)
{
    // Qt calls the handler by its name, so "apri" must remain a slot with that spelling.
    for (const QString& s : schemi_)
        QDesktopServices::setUrlHandler(s, this, "apri");
}

UrlAperti::~UrlAperti()
{
    for (const QString& s : schemi_)
        QDesktopServices::unsetUrlHandler(s);
}

void UrlAperti::apri(const QUrl& url)
{
    urls << url;
}

void ScriptMarcatoreScrivi(const QString& path, const QString& marcatore)
{
    // The marker is a pipe: the program writes it with one open, and MarcatoreAttendi waits for it.
    TuboCrea(marcatore);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // printf repeats its format for each argument: folder /tmp/x with arguments a and b gives
    // "/tmp/x|a|b|". An empty argument still leaves its bar.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$(pwd)\" \"$@\" > '%1'\n").arg(marcatore).toUtf8());
    // The file must be complete and closed before it is run, since a script still open for writing
    // can't be started.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString MarcatoreAttendi(const QString& path)
{
    return QString::fromUtf8(TuboLeggi(path));
}
