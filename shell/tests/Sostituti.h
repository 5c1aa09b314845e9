#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QCheckBox;

// Windows that later subsystems build, stood in by small dialogs registered under their real
// names: they declare the public fields the openers set and record each showing.
struct Apertura {
    QString finestra;
    QStringList campi;       // "Campo=valore", in the order they were set since the last showing
    bool modale = true;
    QWidget* owner = nullptr;
    Qt::CursorShape cursore = Qt::ArrowCursor;  // the main window's pointer while shown
    bool checkOrdine = false;                   // frmBolle: its check box was visible
};

QList<Apertura>& Aperture();
// "frmBolle{TipoBolla=1} frmControlloBolla{IDBolla=7,DescBolla=Bolla 7}"
QString ApertureTesto();

class Sostituto : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QVariant Mode READ getMode WRITE setMode)
    Q_PROPERTY(QVariant IDTipoSoggetto READ getIDTipoSoggetto WRITE setIDTipoSoggetto)
    Q_PROPERTY(QVariant IDOperatore READ getIDOperatore WRITE setIDOperatore)
    Q_PROPERTY(QVariant ValorizzazioneMagazzino READ getValorizzazioneMagazzino WRITE setValorizzazioneMagazzino)
    Q_PROPERTY(QVariant TipoBolla READ getTipoBolla WRITE setTipoBolla)
    Q_PROPERTY(QVariant ret READ getret WRITE setret)
    Q_PROPERTY(QVariant IDDL READ getIDDL WRITE setIDDL)
    Q_PROPERTY(QVariant IDBolla READ getIDBolla WRITE setIDBolla)
    Q_PROPERTY(QVariant DescrizioneBolla READ getDescrizioneBolla WRITE setDescrizioneBolla)
    Q_PROPERTY(QVariant DescBolla READ getDescBolla WRITE setDescBolla)
    Q_PROPERTY(QVariant IDDocumento READ getIDDocumento WRITE setIDDocumento)
    Q_PROPERTY(QVariant flgInteractive READ getflgInteractive WRITE setflgInteractive)
    Q_PROPERTY(QVariant flgBackUp READ getflgBackUp WRITE setflgBackUp)
    Q_PROPERTY(QVariant ResetNevari READ getResetNevari WRITE setResetNevari)
    Q_PROPERTY(QVariant primavolta READ getprimavolta WRITE setprimavolta)
    Q_PROPERTY(QVariant ConfigSaved READ getConfigSaved WRITE setConfigSaved)

public:
    explicit Sostituto(QWidget* parent = nullptr);

    // What the user does while the window is shown (frmBolle: picks a note).
    std::function<void(Sostituto*)> azione;
    QHash<QString, QVariant> valori;
    QStringList scritti;
    QCheckBox* CheckOrdine;

    Q_INVOKABLE void Initialize(const QString& tipo);
    Q_INVOKABLE void Initialize(int id, const QString& tipo);

    int exec() override;
    void setVisible(bool visible) override;

#define NEVARI_CAMPO(N) \
    QVariant get##N() const { return valori.value(QStringLiteral(#N)); } \
    void set##N(const QVariant& v) { scrivi(QStringLiteral(#N), v); }
    NEVARI_CAMPO(Mode)
    NEVARI_CAMPO(IDTipoSoggetto)
    NEVARI_CAMPO(IDOperatore)
    NEVARI_CAMPO(ValorizzazioneMagazzino)
    NEVARI_CAMPO(TipoBolla)
    NEVARI_CAMPO(ret)
    NEVARI_CAMPO(IDDL)
    NEVARI_CAMPO(IDBolla)
    NEVARI_CAMPO(DescrizioneBolla)
    NEVARI_CAMPO(DescBolla)
    NEVARI_CAMPO(IDDocumento)
    NEVARI_CAMPO(flgInteractive)
    NEVARI_CAMPO(flgBackUp)
    NEVARI_CAMPO(ResetNevari)
    NEVARI_CAMPO(primavolta)
    NEVARI_CAMPO(ConfigSaved)
#undef NEVARI_CAMPO

private:
    void scrivi(const QString& nome, const QVariant& v);
    void registra(bool modale);
    bool inExec_ = false;
};

// A window without any public field.
class SostitutoSenzaCampi : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    int exec() override;
};

// Registers a stand-in under each name; counts the instances created.
void SostitutiRegistra(const QStringList& nomi);
int SostitutoCreazioni(const QString& nome);
// The choice frmBolle makes when shown (default: note 7 of distributor 3, "Bolla 7").
std::function<void(Sostituto*)>& SceltaBolla();
void SostitutiReset();

// What the desktop was asked to open, per scheme, instead of opening it.
class UrlAperti : public QObject {
    Q_OBJECT
public:
    explicit UrlAperti(const QStringList& schemi = {QStringLiteral("file"), QStringLiteral("http"),
                                                    QStringLiteral("https"), QStringLiteral("ftp"),
                                                    QStringLiteral("javascript")});
    ~UrlAperti() override;
    QList<QUrl> urls;

public slots:
    void apri(const QUrl& url);

private:
    QStringList schemi_;
};

// Writes an executable shell script that records its arguments and folder into the marker file.
void ScriptMarcatoreScrivi(const QString& path, const QString& marcatore);
// Waits for the started program to write its marker (a pipe made by ScriptMarcatoreScrivi, which
// stays for the next start) and returns its text.
QString MarcatoreAttendi(const QString& path);
