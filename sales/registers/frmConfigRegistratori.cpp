/*
 * Builds the dialog that edits the cash register's stored settings and hands them to the running
 * sale. Loading fills the fields from the saved rows, then two enabling steps decide what can be
 * edited: one follows the on/off box, the other the chosen model, since receipt-file models show a
 * folder and the rest use a serial port. The label under the models carries the stored model name
 * and is what a save writes, so a change of model must also set the label. A save commits first,
 * then reloads the register's values and passes the result to the sale panel.
 */
#include "sales/registers/frmConfigRegistratori.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/Registratori.h"
#include "core/WindowRegistry.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/VenditaPanel.h"
#include "sales/registers/RegistratoriConfig.h"
#include "sales/registers/ScontrinoTesti.h"

namespace {

// The model options: caption as shown, model name as stored.
const struct {
    // Shown on the radio button only; it may differ from the stored name, as " DATAPROCES" does
    // from "DATAPROCESS".
    const char* caption;
    // Must match the names ModelloDi compares, case included, because it goes through the label
    // into the saved row.
    const char* nome;
} kModelli[] = {
    {"OLIVETTI", "OLIVETTI"}, {"SAREMA", "SAREMA"},   {" DATAPROCES", "DATAPROCESS"},     {"RCH", "RCH"},
    {"CUSTOM", "CUSTOM"},     {"CUSTOM su File", "CUSTOMFILE"}, {" FASY", "FASY"}, {"OLIVETTI ELA EXUTE", "OLIVETTIELA"},
};
// The position in this list is the stored flow value, so RTS is saved as 2; reordering would
// change the meaning of rows already saved.
const char* const kFlussi[] = {"None", "XonXoff", "RTS", "RTSXonXoff"};
// The receipt-file models in the order the label is chosen by.
const int kModelliAFile[] = {0, 5, 6, 7, 2};
// An index into kModelli, to be kept in step with that table.
constexpr int kDataProcess = 2;

// The object name ends in the option's index, as in "Option1_4", so a button can be found by name
// with the same number the code uses.
QRadioButton* opzione(QWidget* owner, const QString& testo, const QString& nome)
{
    auto* b = new QRadioButton(testo, owner);
    b->setObjectName(nome);
    return b;
}

}  // namespace

frmConfigRegistratori::frmConfigRegistratori(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Configura Registratori di Cassa"));
    auto* layout = new QVBoxLayout(this);
    chkRegistratore = new QCheckBox(QStringLiteral("Abilitato"), this);
    chkRegistratore->setObjectName(QStringLiteral("chkRegistratore"));
    layout->addWidget(chkRegistratore);

    auto* modelli = new QGroupBox(QStringLiteral("Registratore"), this);
    auto* gm = new QGridLayout(modelli);
    // The group's ids are the kModelli indexes, and the buttons enter Option1 in the same order,
    // so one number serves the table, the list and the group.
    modelli_ = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kModelli)); ++i) {
        QRadioButton* b = opzione(modelli, QString::fromLatin1(kModelli[i].caption), QStringLiteral("Option1_%1").arg(i));
        Option1 << b;
        modelli_->addButton(b, i);
        gm->addWidget(b, i / 2, i % 2);
    }
    lblRegistratore = new QLabel(modelli);
    lblRegistratore->setObjectName(QStringLiteral("lblRegistratore"));
    // The eight models fill rows 0 to 3 in two columns, which leaves row 4 for the label.
    gm->addWidget(lblRegistratore, 4, 0, 1, 2);
    layout->addWidget(modelli);

    auto* seriale = new QGridLayout;
    Label3 = new QLabel(QStringLiteral("Porta seriale:"), this);
    txtSerialPort = new QLineEdit(this);
    txtSerialPort->setObjectName(QStringLiteral("txtSerialPort"));
    Label2 = new QLabel(QStringLiteral("Configurazione:"), this);
    txtSerialConfig = new QLineEdit(QStringLiteral("9600,n,8,1"), this);
    txtSerialConfig->setObjectName(QStringLiteral("txtSerialConfig"));
    Label1 = new QLabel(QStringLiteral("Controllo di Flusso:"), this);
    seriale->addWidget(Label3, 0, 0);
    seriale->addWidget(txtSerialPort, 0, 1);
    seriale->addWidget(Label2, 1, 0);
    seriale->addWidget(txtSerialConfig, 1, 1);
    seriale->addWidget(Label1, 2, 0);
    auto* flussi = new QHBoxLayout;
    // These buttons sit directly on the dialog; their own group makes them exclude one another.
    flussi_ = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kFlussi)); ++i) {
        QRadioButton* b = opzione(this, QString::fromLatin1(kFlussi[i]), QStringLiteral("optHandShaking_%1").arg(i));
        optHandShaking << b;
        flussi_->addButton(b, i);
        flussi->addWidget(b);
    }
    seriale->addLayout(flussi, 2, 1);
    layout->addLayout(seriale);

    Frame2 = new QGroupBox(QStringLiteral("Cartella salva File"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* cartella = new QHBoxLayout(Frame2);
    txtRegCassaPath = new QLineEdit(Frame2);
    txtRegCassaPath->setObjectName(QStringLiteral("txtRegCassaPath"));
    cmdRegCassaFilePathName = new QPushButton(QStringLiteral("..."), Frame2);
    cmdRegCassaFilePathName->setObjectName(QStringLiteral("cmdRegCassaFilePathName"));
    cartella->addWidget(txtRegCassaPath, 1);
    cartella->addWidget(cmdRegCassaFilePathName);
    layout->addWidget(Frame2);

    auto* comandi = new QHBoxLayout;
    CmdTestReg = new QPushButton(QStringLiteral("Test"), this);
    CmdTestReg->setObjectName(QStringLiteral("CmdTestReg"));
    cmdReparti = new QPushButton(QStringLiteral("&Reparti"), this);
    cmdReparti->setObjectName(QStringLiteral("cmdReparti"));
    cmdSalva = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    for (QPushButton* b : {CmdTestReg, cmdReparti, cmdSalva, cmdChiudi}) {
        // Without this, Enter in a text field of the dialog could press one of these buttons.
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    layout->addLayout(comandi);

    // The clicked signals answer the user only. Setting a button from code does not raise them, so
    // the load has to call the enabling methods itself.
    connect(chkRegistratore, &QCheckBox::clicked, this, [this] { Abilita(); });
    connect(modelli_, &QButtonGroup::idClicked, this, [this] { AbilitaRegistratore(); });
    connect(cmdRegCassaFilePathName, &QPushButton::clicked, this, [this] {
        const QString c = BrowseForFolder(this, QStringLiteral("Selezionare una cartella"), txtRegCassaPath->text());
        // A cancelled choice gives an empty text and keeps the folder already shown.
        if (!c.isEmpty())
            txtRegCassaPath->setText(c);
    });
    connect(cmdReparti, &QPushButton::clicked, this, [] {
        Finestre::ModaleRet(Finestre::PreparaSegnalando("cmdReparti_Click", QStringLiteral("frmRepartiRegistratore")));
    });
    connect(cmdSalva, &QPushButton::clicked, this, [this] {
        // The window closes only after a completed save; a refused port or a failed write leaves
        // it open with what was typed.
        if (cmdSalva_Click())
            close();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { Procedura("cmdChiudi_Click", [&] { close(); }); });
}

// The order matters: both enabling steps read the options the load has just set.
// AbilitaRegistratore comes last and so has the final word on the label, which reads RCH when no
// model is selected.
void frmConfigRegistratori::Caricamento()
{
    LoadParametriRegistratore();
    Abilita();
    AbilitaRegistratore();
}

// Gives the index of the checked option, or -1 when none is checked; the callers treat -1 as
// "nothing chosen".
int frmConfigRegistratori::scelto(const QList<QRadioButton*>& opzioni) const
{
    for (int i = 0; i < opzioni.size(); ++i)
        if (opzioni[i]->isChecked())
            return i;
    return -1;
}

// Checks the option at indice and clears the others; -1 matches no position and so clears them
// all.
void frmConfigRegistratori::sceltaImposta(const QList<QRadioButton*>& opzioni, int indice)
{
    QButtonGroup* gruppo = opzioni.isEmpty() ? nullptr : opzioni.first()->group();
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted for
    // the loop and restored after it.
    if (gruppo)
        gruppo->setExclusive(false);
    for (int i = 0; i < opzioni.size(); ++i)
        opzioni[i]->setChecked(i == indice);
    if (gruppo)
        gruppo->setExclusive(true);
}

// Resets every field first, so nothing from an earlier opening stays, then applies the rows in
// order as far as Righe says they were read. With Righe at 2, for instance, port and configuration
// are shown while the flow options and the on/off box stay cleared.
void frmConfigRegistratori::LoadParametriRegistratore()
{
    chkRegistratore->setChecked(false);
    sceltaImposta(Option1, -1);
    sceltaImposta(optHandShaking, -1);
    txtSerialPort->clear();
    txtSerialConfig->setText(QStringLiteral("9600,n,8,1"));
    txtRegCassaPath->clear();
    lblRegistratore->clear();
    ParametriRegistratoreValori v;
    // A failure stops the load where it happened: what was read before is shown.
    const bool letti = Procedura("LoadParametriRegistratore", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ParametriRegistratoreLeggi(cn, &v);
        return true;
    });
    if (v.Righe >= 1)
        txtSerialPort->setText(v.Porta);
    if (v.Righe >= 2)
        txtSerialConfig->setText(v.Impostazioni);
    // A save with no flow option chosen passes -1, hence the check for a negative value.
    if (v.Righe >= 3 && v.Flusso >= 0)
        sceltaImposta(optHandShaking, v.Flusso);
    // The on/off state and the model belong to the fourth row, so a shorter or failed read leaves
    // the register shown as off.
    if (!letti || v.Righe < 4)
        return;
    chkRegistratore->setChecked(v.Attivo);
    Abilita();
    int modello = -1;
    // The comparison is exact; a stored name that is not in the table leaves modello at -1 and no
    // option selected.
    for (int i = 0; i < int(std::size(kModelli)); ++i)
        if (v.Modello == QLatin1String(kModelli[i].nome))
            modello = i;
    sceltaImposta(Option1, modello);
    AbilitaRegistratore();
}

// Follows the on/off box. Switching off empties the label but leaves the chosen option checked,
// and since the save takes the model from the label, a register saved as off is stored without a
// model.
void frmConfigRegistratori::Abilita()
{
    Procedura("Abilita Registratore", [&] {
        const bool attivo = chkRegistratore->isChecked();
        Frame2->setVisible(attivo);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, txtSerialConfig, txtSerialPort})
            w->setEnabled(attivo);
        for (QRadioButton* b : Option1)
            b->setEnabled(attivo);
        for (QRadioButton* b : optHandShaking)
            b->setEnabled(attivo);
        if (!attivo)
            lblRegistratore->clear();
    });
}

// Runs as soon as a file model is chosen, before any save, and can already add the folder row to
// the database. If it fails, the folder field keeps its text.
void frmConfigRegistratori::cartellaCarica()
{
    Procedura("AbilitaRegistratore", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        txtRegCassaPath->setText(RegCassaPathAssicura(cn, RegistratoreCartellaBase()));
    });
}

// Follows the chosen model: file models get the folder frame and lose the serial fields, the
// others the reverse. It also writes the model's stored name into the label, from which the save
// reads it.
void frmConfigRegistratori::AbilitaRegistratore()
{
    const int modello = scelto(Option1);
    QFont grassetto = lblRegistratore->font();
    grassetto.setBold(true);
    lblRegistratore->setFont(grassetto);
    // The test for a negative index must come first, since -1 would read outside the table.
    if (modello >= 0 && ModelloAFile(ModelloDi(QString::fromLatin1(kModelli[modello].nome)))) {
        Frame2->setVisible(true);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, txtSerialConfig, txtSerialPort})
            w->setEnabled(false);
        for (QRadioButton* b : optHandShaking)
            b->setEnabled(false);
        for (int i : kModelliAFile) {
            if (i != modello)
                continue;
            lblRegistratore->setText(QString::fromLatin1(kModelli[i].nome));
            // The data-process file has a fixed place: the folder stays as it is.
            if (i != kDataProcess)
                cartellaCarica();
            break;
        }
        return;
    }
    Frame2->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, txtSerialConfig, txtSerialPort})
        w->setEnabled(true);
    for (QRadioButton* b : optHandShaking)
        b->setEnabled(true);
    // The three serial models end here. RCH is the fallback, so it is also the label when no model
    // is chosen.
    lblRegistratore->setText(modello == 1 ? QStringLiteral("SAREMA") : modello == 4 ? QStringLiteral("CUSTOM") : QStringLiteral("RCH"));
}

// Checks the port, collects the fields, writes them in one transaction and then applies them.
// Returns true only when the rows were committed, which is what lets the caller close the window.
bool frmConfigRegistratori::cmdSalva_Click()
{
    // The port is the number the text starts with ("2x" is 2); a text with no number at all
    // ("abc", "COM2") would be stored as 0, no port, without a word: it is refused.
    const QString porta = txtSerialPort->text().trimmed();
    const bool numero = !porta.isEmpty() && porta.front().isDigit();
    // An empty port is accepted only while the register is off. A port that is typed must start
    // with a digit in either case, so "COM2" is refused even for a register that is off.
    if ((chkRegistratore->isChecked() || !porta.isEmpty()) && !numero) {
        MsgBox(QStringLiteral("La porta seriale deve essere un numero."), vbExclamation, windowTitle());
        txtSerialPort->setFocus();
        return false;
    }
    ParametriRegistratoreValori v;
    // The text goes on as typed; "2x" becomes 2 further on, when the row is saved.
    v.Porta = txtSerialPort->text();
    v.Impostazioni = txtSerialConfig->text();
    v.Flusso = scelto(optHandShaking);
    v.Attivo = chkRegistratore->isChecked();
    // Taken from the label and not from the options, because the label holds the stored name and
    // is empty for a register that is off.
    v.Modello = lblRegistratore->text();
    v.Cartella = txtRegCassaPath->text();
    // One transaction: a failed save changes no row and leaves the register's values as they were.
    const bool salvati = Procedura("cmdSalva_Click", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        ParametriRegistratoreSalva(cn, v);
        // The commit has to be the last step, so that an exception in the save skips it and
        // Procedura returns false.
        cn.commitOrThrow();
        return true;
    });
    if (!salvati)
        return false;
    // Must follow the commit, because it reads the saved rows again. Its answer tells the sale
    // panel, if there is one, whether a register is in use.
    const bool inUso = ControlloRegistratori();
    if (VenditaPanel* vendita = VenditaPanel::Principale())
        vendita->RegistratoreImposta(inUso);
    return true;
}
