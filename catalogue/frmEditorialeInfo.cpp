/*
 * Shows the shop's own notes on one issue and its title, and saves them when editing is allowed.
 * The opener sets IDUscita and Modify before showing the window; Caricamento then adjusts the
 * controls and loads the texts. The member functions move data between the boxes and an
 * EditorialeInfo, and the free functions of the same names do the reading and writing.
 */
#include "catalogue/frmEditorialeInfo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/EditorialeInfo.h"
#include "core/CampiControllo.h"

frmEditorialeInfo::frmEditorialeInfo(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEditorialeInfo"));
    setWindowTitle(QStringLiteral("Informazioni Aggiuntive Edicola"));
    setModal(true);
    auto etichetta = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto casella = [this](const char* nome, int limite) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        LimiteDigitazioneSet(t, limite);
        return t;
    };
    lblTitolo = etichetta("lblTitolo");
    lblSottotitolo = etichetta("lblSottotitolo");
    txtDescrizioneAgg = casella("txtDescrizioneAgg", 80);
    txtLocazione = casella("txtLocazione", 30);
    txtNoteEdicola = casella("txtNoteEdicola", 50);
    auto* modulo = new QFormLayout;
    modulo->addRow(QStringLiteral("Titolo selezionato :"), lblTitolo);
    modulo->addRow(QStringLiteral("Sottotitolo uscita (DL)"), lblSottotitolo);
    modulo->addRow(QStringLiteral("Descrizione aggiuntiva titolo:"), txtDescrizioneAgg);
    modulo->addRow(QStringLiteral("Locazione:"), txtLocazione);
    modulo->addRow(QStringLiteral("Sottotitolo uscita (Edicola)"), txtNoteEdicola);
    setTabOrder(txtDescrizioneAgg, txtLocazione);
    setTabOrder(txtLocazione, txtNoteEdicola);

    cmdSalva = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSalva->setObjectName(QStringLiteral("cmdSalva"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // With autoDefault off, Qt does not turn Enter in a text box into a click on either button, so
    // a note is not saved or abandoned by accident.
    for (QPushButton* b : {cmdSalva, cmdChiudi})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(modulo);
    v->addLayout(pulsanti);
    resize(560, 220);

    connect(cmdSalva, &QPushButton::clicked, this, [this] {
        // The window closes only after a successful save. On a failure it stays open with the
        // typed texts still in the boxes.
        if (InfoSave(IDUscita))
            QDialog::accept();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEditorialeInfo::Caricamento()
{
    SetControls();
    UscitaInfoLoad(IDUscita);
}

bool frmEditorialeInfo::SetControls()
{
    // This runs at each load and not in the constructor, because Modify is set once the window
    // already exists.
    for (QLineEdit* t : {txtDescrizioneAgg, txtLocazione, txtNoteEdicola})
        t->setEnabled(Modify);
    cmdSalva->setVisible(Modify);
    return true;
}

bool frmEditorialeInfo::UscitaInfoLoad(int uscita)
{
    // All fields are emptied before reading, so a failed load leaves them blank and not filled
    // with the notes of the issue shown before.
    for (QLabel* l : {lblTitolo, lblSottotitolo})
        l->clear();
    for (QLineEdit* t : {txtDescrizioneAgg, txtLocazione, txtNoteEdicola})
        t->clear();
    EditorialeInfo info;
    // The leading :: is needed: inside the class the plain name finds the one-argument member and
    // hides the free function.
    if (!::UscitaInfoLoad(uscita, info))
        return false;
    lblTitolo->setText(info.Testata);
    lblSottotitolo->setText(info.Sottotitolo);
    txtDescrizioneAgg->setText(info.DescrizioneAggEdicola);
    txtLocazione->setText(info.LocazioneScaffale);
    txtNoteEdicola->setText(info.NoteNumeroEdicola);
    return true;
}

bool frmEditorialeInfo::InfoSave(int uscita)
{
    // Only the three editable texts are filled in. The title and subtitle are shown for reference
    // and keep their defaults here.
    EditorialeInfo info;
    info.DescrizioneAggEdicola = txtDescrizioneAgg->text();
    info.LocazioneScaffale = txtLocazione->text();
    info.NoteNumeroEdicola = txtNoteEdicola->text();
    return ::InfoSave(uscita, info);
}
